#pragma once

#include <QObject>

#include "ComInterfaces.h"
#include "DragBridge.h"

class QDropEvent;

namespace lumbrix {

// The registration of one window as a drop target: it watches the window's Qt drag events and
// hands each to the drop target, with the drag's buttons and modifiers as key state, the source's
// actions as the offered effects and the cursor in screen coordinates. A Qt drag enter is always
// taken, so that the moves that follow reach the target; each move and the drop are accepted only
// with an effect other than none. The site is a child of the window and holds one reference on
// the target; both end with the window or with RevokeDragDrop.
class DragBridgeDropSite : public QObject {
public:
    DragBridgeDropSite(QObject* window, IDropTarget* target, ScreenMapper toScreen);
    ~DragBridgeDropSite() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Drops the data object of the drag under way, if any.
    void releaseData();
    POINTL screenPoint(const QDropEvent& event) const;

    QObject* mWindow;
    IDropTarget* mTarget;
    ScreenMapper mToScreen;
    IDataObject* mData = nullptr;
};

}  // namespace lumbrix
