/*
 * Builds drag events and registers their shared type with Qt once, when messageType() is first
 * called.
 */
#include "TDragMessage.h"

namespace lumbrix {

TDragMessage::TDragMessage(Code code, QPoint pos, QObject* source, QWidget* target)
    : QEvent(messageType()), mCode(code), mPos(pos), mSource(source), mTarget(target) {}

QEvent::Type TDragMessage::messageType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace lumbrix
