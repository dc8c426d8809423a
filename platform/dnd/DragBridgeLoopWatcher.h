#pragma once

#include <QObject>

#include "ComInterfaces.h"

namespace lumbrix {

// Watches the application's input while a Qt drag runs and puts the drop source's questions to it:
// at every key or button change QueryContinueDrag (a DRAGDROP_S_CANCEL from the source cancels the
// drag; releasing the button is left to the drag itself), at every cursor move GiveFeedback. It
// only looks: every event goes on to the drag. Borrows the source for its own lifetime.
class DragBridgeLoopWatcher : public QObject {
public:
    explicit DragBridgeLoopWatcher(IDropSource* source);
    ~DragBridgeLoopWatcher() override;

    // Starts watching; called once the drag's own loop runs, so that this filter sees each event
    // before the drag does.
    void start();
    void setEffect(DWORD effect) { mEffect = effect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IDropSource* mSource;
    DWORD mEffect = DROPEFFECT_NONE;
    bool mStarted = false;
};

}  // namespace lumbrix
