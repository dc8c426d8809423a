#include "ResultDragOut.h"

#include <QMouseEvent>

#include "GoneRows.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "TFileDnDrop.h"

namespace lumbrix {

ResultDragOut::ResultDragOut(ResultListView* list, Gone gone)
    : QObject(list),
      mList(list),
      mGone(std::move(gone)),
      mViewport(list->viewport()),
      mFileDnDrop(new TFileDnDrop(this)) {
    mFileDnDrop->SetControl(list);
    // Without this a press on a row of a larger selection would select that row alone before
    // the move that starts the drag; the view never starts a drag of its own, as the moves that
    // would are taken here.
    mList->setDragEnabled(true);
    mViewport->installEventFilter(this);
}

bool ResultDragOut::eventFilter(QObject* watched, QEvent* event) {
    // The viewport as it was at the start: the list may be half destroyed when its last events
    // come.
    if (watched != mViewport) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        mDown = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    }
    if (event->type() != QEvent::MouseMove) return false;
    const auto* move = static_cast<QMouseEvent*>(event);
    if (!(move->buttons() & Qt::LeftButton)) return false;
    if (move->position().toPoint() == mDown) return false;
    return dragSelectedRows();
}

bool ResultDragOut::dragSelectedRows() {
    const int selected = mList->selectedCount();
    const ResultListModel* model = mList->resultModel();
    if (selected == 0 || model->fromOtherComputer()) return false;
    std::vector<std::string>& lines = mFileDnDrop->GetList();
    lines.clear();
    int row = mList->firstSelected();
    for (int i = 0; i < selected && row >= 0; ++i) {
        lines.push_back(model->filePath(row));
        row = mList->nextSelectedBelow(row);
    }
    DWORD effect = DROPEFFECT_NONE;
    // The target reads the dragged paths from us after the drop (an X selection is served by our
    // event loop), which the settle lets it do.
    if (mFileDnDrop->StartDrag(effect) != S_OK) return true;
    if (std::optional<std::vector<RowId>> gone = GoneRows::settle(*mList); gone && !gone->empty())
        mGone(std::move(*gone));
    return true;
}

}  // namespace lumbrix
