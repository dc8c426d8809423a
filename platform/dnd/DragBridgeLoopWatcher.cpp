/*
 * Filters the application's events during a drag and turns them into calls on the drop source. Key
 * and button changes become an escape flag and a key-state mask for QueryContinueDrag, while mouse
 * moves lead to GiveFeedback with the effect last set. Nothing is watched before start(), and the
 * destructor ends the watching.
 */
#include "DragBridgeLoopWatcher.h"

#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace lumbrix {

DragBridgeLoopWatcher::DragBridgeLoopWatcher(IDropSource* source) : mSource(source) {}

DragBridgeLoopWatcher::~DragBridgeLoopWatcher() {
    if (mStarted) QCoreApplication::instance()->removeEventFilter(this);
}

void DragBridgeLoopWatcher::start() {
    if (mStarted) return;
    mStarted = true;
    // Qt calls the filter installed last first, so the moment of this call decides whether the
    // watcher sees events ahead of the drag's own filter.
    QCoreApplication::instance()->installEventFilter(this);
}

bool DragBridgeLoopWatcher::eventFilter(QObject*, QEvent* event) {
    bool escape = false;
    // Starting values for whatever the event does not carry: a key event brings modifiers but no
    // buttons. Pressing Ctrl with the left button held thus gives MK_LBUTTON | MK_CONTROL.
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            escape = event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape;
            modifiers = key->modifiers();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            buttons = mouse->buttons();
            modifiers = mouse->modifiers();
            break;
        }
        case QEvent::MouseMove:
            mSource->GiveFeedback(mEffect);
            return false;
        default:
            return false;
    }
    DWORD keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= MK_ALT;
    // Other answers, DRAGDROP_S_DROP among them, have no effect here.
    if (mSource->QueryContinueDrag(escape, keys) == DRAGDROP_S_CANCEL) QDrag::cancel();
    return false;
}

}  // namespace lumbrix
