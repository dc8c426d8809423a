#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

namespace lumbrix {

// The program's dialogs open in the middle of the screen, not over their parent as Qt places them.
class ScreenCentre {
public:
    // Where a window whose frame (title bar and borders included) is `frame` goes to stand in the
    // middle of the part of `screen` that windows may use; where it is when there is no screen.
    static QPoint framePosition(const QRect& frame, const QScreen* screen);
};

}  // namespace lumbrix
