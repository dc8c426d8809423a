/*
 * Centres a copy of the frame in the screen's available area and returns its top-left corner.
 */
#include "ScreenCentre.h"

#include <QScreen>

namespace lumbrix {

QPoint ScreenCentre::framePosition(const QRect& frame, const QScreen* screen) {
    if (!screen) return frame.topLeft();
    QRect centred = frame;
    centred.moveCenter(screen->availableGeometry().center());
    return centred.topLeft();
}

}  // namespace lumbrix
