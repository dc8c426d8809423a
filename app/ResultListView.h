#pragma once

#include <QPoint>
#include <QTreeView>
#include <span>

#include "ResultColumns.h"
#include "ResultStore.h"

namespace lumbrix {

class ResultListModel;

// One result list as the main window shows it: a report-style list of rows with the list's
// columns, several rows selectable at once, nothing editable, clickable column headers. It owns
// its model and offers the list operations the window's commands use. Rows are addressed by their
// 0-based place in the list, which changes when rows above are removed or the list is sorted.
class ResultListView : public QTreeView {
    Q_OBJECT

public:
    // The view reads `store`, which must outlive it.
    ResultListView(const ResultStore& store, ResultList list, QWidget* parent = nullptr);

    ResultListModel* resultModel() const { return mModel; }

    // Appends a batch of the store's rows at the end; they stay there until the list is sorted.
    void appendRows(std::span<const RowId> rows);
    int rowCount() const;
    // The number of selected rows; costs one step per selected run of rows, not per row.
    int selectedCount() const;
    // The selected row nearest the top, or -1 when none is selected.
    int firstSelected() const;
    // The first selected row below `row`, or -1 when there is none.
    int nextSelectedBelow(int row) const;
    // Adds a row to the selection, leaving the other rows' selection as it is.
    void selectRow(int row);
    // Takes a row out of the list; the rows below it move up by one.
    void removeRow(int row);
    // The row at a point of the viewport (the area below the header), or -1 for empty space.
    int rowAt(const QPoint& point) const;
    // Stop and restart drawing, for changes to many rows at once. Calls nest: drawing restarts,
    // once, when every suspend has been matched by a resume.
    void suspendUpdates();
    void resumeUpdates();

Q_SIGNALS:
    // A column header was clicked; `column` is its 0-based place.
    void columnClicked(int column);

private:
    ResultListModel* mModel;
    int mSuspended = 0;
};

}  // namespace lumbrix
