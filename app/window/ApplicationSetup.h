#pragma once

class QApplication;

namespace lumbrix {

// What the whole program shares, set once before its first window is made: its name, Qt's own
// texts (standard buttons, Qt's dialogs, the edit boxes' context menus) in the user's language,
// and the window font for what Qt opens apart from the windows (drop-down and context menus,
// message boxes, Qt's dialogs), which would otherwise take the desktop's font. The program's icon
// comes apart, once the main window's first frame is drawn: drawing it in every size the window
// manager takes would hold that frame up, and a window made before it takes it when it is set.
class ApplicationSetup {
public:
    static void apply(QApplication& application);
    // Gives every window of the program, made before or after, the program's icon.
    static void applyIcon();
};

}  // namespace lumbrix
