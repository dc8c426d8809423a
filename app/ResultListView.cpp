/*
 * Sets up a tree view as a flat list over its own ResultListModel and answers questions about the
 * selection by ranges instead of rows. Row changes go straight to the model, while header clicks
 * are passed on as columnClicked, leaving the sorting to whoever receives the signal.
 */
#include "ResultListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

#include "ResultListModel.h"

namespace lumbrix {

ResultListView::ResultListView(const ResultStore& store, ResultList list, QWidget* parent)
    : QTreeView(parent), mModel(new ResultListModel(store, list, this)) {
    setModel(mModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Spares the view from measuring each row, which holds only while all rows are equally high.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);

    QHeaderView* columns = header();
    columns->setSectionsClickable(true);
    columns->setSectionsMovable(false);
    columns->setStretchLastSection(false);
    // Header sections exist only once the model is set, so the widths come after setModel.
    const auto table = ResultColumns::of(list);
    for (std::size_t i = 0; i < table.size(); ++i)
        columns->resizeSection(static_cast<int>(i), table[i].width);
    connect(columns, &QHeaderView::sectionClicked, this, &ResultListView::columnClicked);
}

void ResultListView::appendRows(std::span<const RowId> rows) { mModel->appendRows(rows); }

int ResultListView::rowCount() const { return mModel->rowCount(); }

// Rows are selected whole, so each row of a selection range is counted at its first column only.

int ResultListView::selectedCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.left() == 0) count += range.height();
    return count;
}

int ResultListView::firstSelected() const { return nextSelectedBelow(-1); }

int ResultListView::nextSelectedBelow(int row) const {
    // Ranges come in no promised order, so the smallest candidate is kept. With 2 to 4 and 7 to 9
    // selected, row 3 gives candidates 4 and 7, hence 4; row 4 skips the first range and gives 7.
    int next = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.left() != 0 || range.bottom() <= row) continue;
        const int candidate = std::max(range.top(), row + 1);
        if (next < 0 || candidate < next) next = candidate;
    }
    return next;
}

void ResultListView::selectRow(int row) {
    // Rows widens the single cell to the whole row, the shape the counting above expects.
    selectionModel()->select(mModel->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ResultListView::removeRow(int row) { mModel->removeRows(row, 1); }

int ResultListView::rowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void ResultListView::suspendUpdates() {
    if (mSuspended++ == 0) setUpdatesEnabled(false);
}

void ResultListView::resumeUpdates() {
    // A resume without a suspend is ignored, so the depth never falls below zero.
    if (mSuspended > 0 && --mSuspended == 0) setUpdatesEnabled(true);
}

}  // namespace lumbrix
