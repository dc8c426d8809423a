#pragma once

class QApplication;

namespace lumbrix {

// What the whole program shares, set once before its first window is made: its name and icon,
// Qt's own texts (standard buttons, Qt's dialogs, the edit boxes' context menus) in the user's
// language, and the window font for what Qt opens apart from the windows (drop-down and context
// menus, message boxes, Qt's dialogs), which would otherwise take the desktop's font.
class ApplicationSetup {
public:
    static void apply(QApplication& application);
};

}  // namespace lumbrix
