/*
 * Translates a window's Qt drag events into calls on an OLE drop target and the target's answers
 * back into Qt drop actions. A drag enter picks the data object and keeps it in mData; moves ask
 * the target for an effect, and a leave or a drop ends the use of that object. Each call passes
 * the offered effects in a variable that the target overwrites with its choice. Handled events
 * stop at the filter, so the window's own handlers do not see them.
 */
#include "DragBridgeDropSite.h"

#include <QDropEvent>

#include "DragBridgeDataObject.h"
#include "DragBridgeMimeData.h"

namespace lumbrix {

namespace {

DWORD keyState(const QDropEvent& event) {
    DWORD keys = 0;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= MK_ALT;
    return keys;
}

// A drag that allows copy and move gives DROPEFFECT_COPY | DROPEFFECT_MOVE; with no known action
// the result stays DROPEFFECT_NONE.
DWORD offeredEffects(Qt::DropActions actions) {
    DWORD effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
    return effects;
}

// Copy before move before link, for an effect that names several.
Qt::DropAction dropAction(DWORD effect) {
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Only S_OK counts as consent: with another success code such as S_FALSE the event is ignored,
// whatever the effect says.
void answer(QDropEvent& event, HRESULT result, DWORD effect) {
    const Qt::DropAction action = result == S_OK ? dropAction(effect) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    // The target's choice may differ from the action Qt proposed, so it is set explicitly before
    // the event is accepted.
    event.setDropAction(action);
    event.accept();
}

}  // namespace

// The window becomes the QObject parent, which deletes the site along with it. The target is used
// at once and must not be null.
DragBridgeDropSite::DragBridgeDropSite(QObject* window, IDropTarget* target, ScreenMapper toScreen)
    : QObject(window), mWindow(window), mTarget(target), mToScreen(std::move(toScreen)) {
    mTarget->AddRef();
    mWindow->installEventFilter(this);
}

DragBridgeDropSite::~DragBridgeDropSite() {
    mWindow->removeEventFilter(this);
    releaseData();
    mTarget->Release();
}

// Clearing the pointer makes a second call harmless and tells the Drop case that no drag is under
// way.
void DragBridgeDropSite::releaseData() {
    if (mData) mData->Release();
    mData = nullptr;
}

POINTL DragBridgeDropSite::screenPoint(const QDropEvent& event) const {
    const QPoint local = event.position().toPoint();
    // Without a mapper the window's own coordinates are passed on unchanged.
    const QPoint screen = mToScreen ? mToScreen(local) : local;
    return POINTL{screen.x(), screen.y()};
}

bool DragBridgeDropSite::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mWindow) return false;
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto& enter = static_cast<QDragEnterEvent&>(*event);
            // Gives up an object still held from an earlier drag that ended here without a leave
            // or a drop.
            releaseData();
            // Within the process the target gets the drag's own data object, as OLE gives it.
            if (const auto* own = dynamic_cast<const DragBridgeMimeData*>(enter.mimeData()))
                mData = own->dataObject();
            else
                mData = new DragBridgeDataObject(enter.mimeData());
            // Taken for both branches, so that releaseData can give back one reference without
            // knowing where the object came from.
            mData->AddRef();
            DWORD effect = offeredEffects(enter.possibleActions());
            // The result and the effect are not used: acceptance is settled by the moves and the
            // drop.
            mTarget->DragEnter(mData, keyState(enter), screenPoint(enter), &effect);
            enter.accept();
            return true;
        }
        case QEvent::DragMove: {
            auto& move = static_cast<QDragMoveEvent&>(*event);
            DWORD effect = offeredEffects(move.possibleActions());
            const HRESULT result = mTarget->DragOver(keyState(move), screenPoint(move), &effect);
            answer(move, result, effect);
            return true;
        }
        case QEvent::DragLeave:
            mTarget->DragLeave();
            releaseData();
            return true;
        case QEvent::Drop: {
            auto& drop = static_cast<QDropEvent&>(*event);
            // mData is set on enter and cleared on leave, so a drop without a preceding enter has
            // nothing to hand over and is refused.
            if (!mData) {
                drop.ignore();
                return true;
            }
            DWORD effect = offeredEffects(drop.possibleActions());
            const HRESULT result = mTarget->Drop(mData, keyState(drop), screenPoint(drop), &effect);
            answer(drop, result, effect);
            // Comes after the call because the target reads the object during Drop; a target that
            // wants it for longer needs its own reference.
            releaseData();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace lumbrix
