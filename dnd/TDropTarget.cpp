/*
 * Turns the drop calls on one control into drag messages and an effect for the drag source.
 * DragEnter keeps the data object only if it offers the accepted format, and the later calls take
 * a null CurrentData as a refused drag. DragOver works out the effect afresh, scrolls if the
 * cursor has rested in an edge zone, and lets the control's answer overrule the effect.
 * mLastEffect carries that outcome to Drop, which reports it without computing a new one.
 */
#include "TDropTarget.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

#include "DragBridge.h"

namespace lumbrix {

TDropTarget::TDropTarget(QWidget* control, LONG zoneWidth, const FORMATETC& format)
    : Control(control), ZoneWidth(zoneWidth), AcceptFormat(format), mTicks(&GetTickCount) {}

TDropTarget::~TDropTarget() = default;

DWORD TDropTarget::offeredOf(DWORD effects) const {
    // An offer containing link is reduced to copy alone, so link with move gives copy when no
    // modifier is held.
    return (effects & DROPEFFECT_LINK) ? DROPEFFECT_COPY : effects;
}

DWORD TDropTarget::GetNewEffect(DWORD keyState, DWORD offered) const {
    const bool control = keyState & MK_CONTROL;
    const bool shift = keyState & MK_SHIFT;
    if (control && shift) return DROPEFFECT_LINK;
    if (control) return DROPEFFECT_COPY;
    if (shift) return DROPEFFECT_MOVE;
    if (offered & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
    return (offered & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

QWidget* TDropTarget::clientWidget() const {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control.data())) return area->viewport();
    return Control.data();
}

bool TDropTarget::IsInClient(POINTL pt) const {
    const QWidget* client = clientWidget();
    if (!client) return false;
    const QPoint local = client->mapFromGlobal(QPoint(pt.x, pt.y));
    return local.x() >= 0 && local.x() < client->width() && local.y() >= 0 &&
           local.y() < client->height();
}

bool TDropTarget::DoDragOver(TDragMessage::Code code, QPoint pt) {
    // Control is a QPointer and turns null once the widget is destroyed, so a drag can outlive its
    // control.
    if (!Control) return false;
    TDragMessage message(code, pt, &DragObject, Control.data());
    QCoreApplication::sendEvent(Control.data(), &message);
    return message.result() != 0;
}

bool TDropTarget::IsNeedScrool(POINTL pt, bool& vertical, bool& forward) {
    const QWidget* client = clientWidget();
    if (!client) return false;
    const QPoint local = client->mapFromGlobal(QPoint(pt.x, pt.y));
    const int x = local.x(), y = local.y();
    // Equal outer and client sizes mean nothing, such as a scroll bar, takes room on that axis, so
    // it has no zones. With ZoneWidth 20, CH 200 and H 220, y from 1 to 20 scrolls back and y from
    // 180 to 199 scrolls forward. A width of -1 makes every range empty. The vertical tests come
    // first, so they win in a corner.
    const int W = Control->width(), H = Control->height();
    const int CW = client->width(), CH = client->height();
    const int Z = ZoneWidth;
    if (0 < y && y <= Z && CH != H) {
        vertical = true, forward = false;
    } else if (CH - Z <= y && y < CH && CH != H) {
        vertical = true, forward = true;
    } else if (0 < x && x <= Z && CW != W) {
        vertical = false, forward = false;
    } else if (CW - Z <= x && x < CW && CW != W) {
        vertical = false, forward = true;
    } else {
        ScrollCount = 0;
        return false;
    }
    const DWORD now = mTicks();
    // Zero stands for a disarmed timer, so the first call in a zone only notes the time.
    if (ScrollCount == 0) {
        ScrollCount = now;
        return false;
    }
    // Armed at 1000, the timer is still silent at 1200 and fires at 1201, then counts from there.
    // The unsigned difference stays right when the tick counter wraps.
    if (now - ScrollCount > 200) {
        ScrollCount = now;
        return true;
    }
    return false;
}

void TDropTarget::scroll(bool vertical, bool forward) {
    auto* area = qobject_cast<QAbstractScrollArea*>(Control.data());
    if (!area) return;
    QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
    bar->triggerAction(QAbstractSlider::SliderNoAction);
}

HRESULT TDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                               DWORD* pdwEffect) {
    const DWORD offered = offeredOf(*pdwEffect);
    CurrentData = nullptr;
    mLastEffect = DROPEFFECT_NONE;
    if (!pDataObj || pDataObj->QueryGetData(&AcceptFormat) != S_OK) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Borrowed without a reference; DragLeave, Drop and the next DragEnter clear it.
    CurrentData = pDataObj;
    *pdwEffect = GetNewEffect(grfKeyState, offered);
    // The control is asked only if the point is in its client area. A refusal here leaves
    // CurrentData set, so a later move can still be accepted.
    if (!IsInClient(pt) || !DoDragOver(TDragMessage::dmDragEnter, QPoint(pt.x, pt.y)))
        *pdwEffect = DROPEFFECT_NONE;
    mLastEffect = *pdwEffect;
    return S_OK;
}

HRESULT TDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    const DWORD incoming = *pdwEffect;
    const DWORD offered = offeredOf(incoming);
    if (!CurrentData) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (grfKeyState & MK_RBUTTON) {
        *pdwEffect = mLastEffect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
    }
    if (!IsInClient(pt)) {
        // Disarms the timer, so coming back into a zone starts a new wait. CurrentData stays,
        // which lets the drag return to the client area.
        ScrollCount = 0;
        if (incoming != DROPEFFECT_NONE) {
            DoDragOver(TDragMessage::dmDragLeave, QPoint(0, 0));
            DoDragOver(TDragMessage::dmDragCancel, QPoint(0, 0));
        }
        *pdwEffect = mLastEffect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
    *pdwEffect = GetNewEffect(grfKeyState, offered);
    bool vertical = false, forward = false;
    if (IsNeedScrool(pt, vertical, forward)) {
        scroll(vertical, forward);
        *pdwEffect |= DROPEFFECT_SCROLL;
    }
    // A refusal replaces the whole effect, the scroll flag included, even when the control has
    // just scrolled.
    if (!DoDragOver(TDragMessage::dmDragMove, QPoint(pt.x, pt.y))) *pdwEffect = DROPEFFECT_NONE;
    // The scroll flag describes this move only and must not reach the effect Drop reports.
    mLastEffect = *pdwEffect & ~DROPEFFECT_SCROLL;
    return S_OK;
}

HRESULT TDropTarget::DragLeave() {
    if (!CurrentData) return S_OK;
    DoDragOver(TDragMessage::dmDragLeave, QPoint(0, 0));
    DoDragOver(TDragMessage::dmDragCancel, QPoint(0, 0));
    CurrentData = nullptr;
    return S_OK;
}

HRESULT TDropTarget::Drop(IDataObject*, DWORD, POINTL pt, DWORD* pdwEffect) {
    if (!CurrentData) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Both messages go out while CurrentData is still set, because the control reads the dropped
    // data during dmDragDrop.
    DoDragOver(TDragMessage::dmDragLeave, QPoint(pt.x, pt.y));
    DoDragOver(TDragMessage::dmDragDrop, QPoint(pt.x, pt.y));
    CurrentData = nullptr;
    *pdwEffect = mLastEffect;
    return S_OK;
}

}  // namespace lumbrix
