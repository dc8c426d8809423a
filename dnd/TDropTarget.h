#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ComObject.h"
#include "TDragMessage.h"

namespace lumbrix {

// The drop target of one control. It refuses data that lacks its format, picks the effect from
// the modifier keys, scrolls the control while the cursor rests near an edge (zone width -1:
// never), and passes the drag on to the control as drag messages (TDragMessage), whose answer
// decides whether a drop is accepted. The control's "client area" is its viewport for a scroll
// area, else the whole widget; points are in screen coordinates.
//
// Choices where the drag protocol leaves one: with no modifier and no move offered the effect is a
// copy when a copy is offered, else none; the right button gives DRAGDROP_S_CANCEL with effect
// none; Drop reports the effect the last enter or move chose (none if the control refused).
class TDropTarget : public ComObject<IDropTarget> {
public:
    // The clock the auto-scroll timer reads, in milliseconds.
    using TickSource = std::function<DWORD()>;

    TDropTarget(QWidget* control, LONG zoneWidth, const FORMATETC& format);

    HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                      DWORD* pdwEffect) override;
    HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

    // The effect for the keys held: Ctrl+Shift link, Ctrl copy, Shift move, else move when offered.
    DWORD GetNewEffect(DWORD keyState, DWORD offered) const;
    // True when the screen point lies in the control's client area.
    bool IsInClient(POINTL pt) const;
    // Sends the control a drag message for pt; true when it accepts. False without a control.
    bool DoDragOver(TDragMessage::Code code, QPoint pt);
    // True when the point is in a scroll zone and the timer says scroll now; `vertical` and
    // `forward` name the zone (top: vertical, not forward). The timer arms on entering a zone and
    // fires more than 200 ms after arming or after the last scroll; leaving every zone disarms it.
    bool IsNeedScrool(POINTL pt, bool& vertical, bool& forward);
    void ClearScrollCount() { ScrollCount = 0; }

    // The data of the drag under way, or null; not counted.
    IDataObject* currentData() const { return CurrentData; }
    QWidget* control() const { return Control; }
    void setTickSource(TickSource ticks) { mTicks = std::move(ticks); }

private:
    ~TDropTarget() override;
    // The control's client area and its size inside the control.
    QWidget* clientWidget() const;
    void scroll(bool vertical, bool forward);
    DWORD offeredOf(DWORD effects) const;

    QPointer<QWidget> Control;
    QObject DragObject;
    DWORD ScrollCount = 0;
    LONG ZoneWidth;
    FORMATETC AcceptFormat;
    IDataObject* CurrentData = nullptr;
    DWORD mLastEffect = DROPEFFECT_NONE;
    TickSource mTicks;
};

}  // namespace lumbrix
