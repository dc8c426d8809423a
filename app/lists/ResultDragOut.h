#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

#include "ResultStore.h"

class QWidget;

namespace lumbrix {

class ResultListView;
class TFileDnDrop;

// Drags the selected rows of one result list out as files. A press of any button in the list
// records where it was; moving with the left button held, one pixel or more from there, drags the
// full path of every selected row (visited from the first selected row downward). When the drag
// ends in a drop, the rows are settled (GoneRows): the dragged rows whose files are gone are handed
// to `gone`, which takes them out of every page, while one that only cannot be examined stays. A
// cancelled or refused drag changes nothing.
// The list is also registered as a drop target that refuses every drop.
//
// It is a child of the list and owns the list's file drag component.
class ResultDragOut : public QObject {
public:
    using Gone = std::function<void(std::vector<RowId> rows)>;
    ResultDragOut(ResultListView* list, Gone gone);

    TFileDnDrop* fileDnDrop() const { return mFileDnDrop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Drags the selected rows and, after a drop, hands on those whose files are gone. False when
    // no row is selected or the rows were listed on another computer, and nothing happened.
    bool dragSelectedRows();

    ResultListView* mList;
    Gone mGone;
    QWidget* mViewport;
    TFileDnDrop* mFileDnDrop;
    QPoint mDown;
};

}  // namespace lumbrix
