#pragma once

#include <QString>

class QWidget;

namespace lumbrix {

// A small dialog sized for its contents alone is narrower than the window manager's title bar
// needs for its title: the title shows shortened in the middle. This gives such a dialog room for
// its whole title beside the title bar's icon and buttons, as far as the program can know them:
// the window manager draws the bar in a face of its own, so the title is measured in bold, in the
// face Qt reports for title bars and in the desktop's sans serif, the wider of the two, and the
// buttons as the style's title-bar height each.
class WholeTitle {
public:
    // Makes `dialog` at least as wide as its present title needs.
    static void fit(QWidget& dialog);
    // The width a window titled `title` needs for it to show whole.
    static int width(const QString& title, const QWidget& dialog);
};

}  // namespace lumbrix
