/*
 * Presents a vector of store row ids to Qt's views as a table, reading and formatting each value
 * only when it is asked for. A column's field decides both what text() formats and what the sorter
 * compares. Rows, columns and store change only between Qt's begin and end calls, or between the
 * layout signals when sorting, which keeps views and selection in step. setRows() and appendRows()
 * cap the list at the largest int, so every row number fits Qt's indexes.
 */
#include "ResultListModel.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <limits>

#include "ResultComparison.h"
#include "RowText.h"

namespace lumbrix {

// The columns are copied because setComparison() adds to and removes from them. Both calls of of()
// give the same static table, so the two iterators form one range.
ResultListModel::ResultListModel(const ResultStore& store, ResultList list, QObject* parent)
    : QAbstractTableModel(parent),
      mStore(&store),
      mList(list),
      mColumns(ResultColumns::of(list).begin(), ResultColumns::of(list).end()),
      mSorter(store) {}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mColumns.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    // Also turns away indexes of another model or past the last row, since rowId() and the column
    // lookup below don't check their ranges.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ResultColumns::Column& column = mColumns[std::size_t(index.column())];
    if (role == Qt::TextAlignmentRole) return column.alignment.toInt();
    const RowId row = rowId(index.row());
    if (role == Qt::ToolTipRole) {
        if (column.field == ResultColumns::Field::Size)
            return mSizeFormat.toolTip(mStore->size(row));
        if (column.field == ResultColumns::Field::DiskSize)
            return mSizeFormat.toolTip(mStore->diskSize(row));
        // An invalid value tells ResultListView::viewportEvent() that there is no exact size to
        // show, so it goes on to the tooltip for shortened names and locations.
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    // A file with several names frees nothing when one name goes; the list says so by the name.
    // Only shown: exports and sorting take the name alone.
    if (column.field == ResultColumns::Field::Name) {
        const std::uint32_t links = mShown ? mShown->links(row) : mStore->identity(row).links;
        if (links > 1) return RowText::name(mStore->name(row)) + linkMark(links);
    }
    return text(index.column(), row);
}

QString ResultListModel::linkMark(std::uint32_t links) {
    return QStringLiteral(" [ﾘﾝｸ%1]").arg(links);
}

// `row` is an id in the store, not a position in the list; callers holding a position convert it
// with rowId() first.
QString ResultListModel::text(int column, RowId row) const {
    if (column < 0 || column >= columnCount()) return {};
    switch (mColumns[std::size_t(column)].field) {
        case ResultColumns::Field::Name:
            return RowText::name(mStore->name(row));
        case ResultColumns::Field::Size:
            return mSizeFormat.text(mStore->size(row));
        case ResultColumns::Field::DiskSize:
            return mSizeFormat.text(mStore->diskSize(row));
        case ResultColumns::Field::Ratio:
            return RowText::ratio(mStore->diskSize(row), mStore->size(row));
        case ResultColumns::Field::Location:
            return RowText::name(mStore->folderPath(mStore->folder(row)));
        case ResultColumns::Field::Modified:
            return RowText::time(mStore->modified(row));
        case ResultColumns::Field::Growth: {
            return RowText::growth(mComparison ? mComparison->growth(row) : Growth{});
        }
        case ResultColumns::Field::Group:
        case ResultColumns::Field::Kind:
            // Group and kind come from the callback given to setNotes(); until one is set these
            // cells are empty.
            return mNotes ? mNotes(mColumns[std::size_t(column)].field, row) : QString();
    }
    return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const ResultColumns::Column& column = mColumns[std::size_t(section)];
    if (role == Qt::DisplayRole) return column.caption.toString();
    if (role == Qt::TextAlignmentRole) return column.alignment.toInt();
    return {};
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ResultListModel::setSizeFormat(SizeFormat format) {
    if (format == mSizeFormat) return;
    mSizeFormat = format;
    // With no rows the last index would be row -1, which is no valid range to announce.
    if (!mRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole, Qt::ToolTipRole});
}

void ResultListModel::setShown(std::shared_ptr<const ShownResults> shown) {
    mShown = std::move(shown);
    if (!mRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void ResultListModel::dropRemoved(const ShownResults& shown) {
    // From the bottom up, so that the rows still to be visited keep their places.
    for (int bottom = rowCount() - 1; bottom >= 0; --bottom) {
        if (!shown.rowRemoved(rowId(bottom))) continue;
        int top = bottom;
        while (top > 0 && shown.rowRemoved(rowId(top - 1))) --top;
        // With rows 2, 3 and 5 of 0 to 5 removed, the first call takes out row 5 alone and the
        // second takes rows 2 and 3 together.
        removeRows(top, bottom - top + 1);
        bottom = top;
    }
}

bool ResultListModel::removeRows(int row, int count, const QModelIndex& parent) {
    // Comparing with the rows left avoids overflow in row + count. With 10 rows, row 8 and count 3
    // fail because only 2 are left; a row past the end leaves a negative number, which any
    // positive count exceeds.
    if (parent.isValid() || row < 0 || count <= 0 || count > rowCount() - row) return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const auto first = mRows.begin() + row;
    mRows.erase(first, first + count);
    endRemoveRows();
    return true;
}

void ResultListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    // The order is worked out before anything is announced, so a failure leaves the list as it was.
    const std::vector<std::uint32_t> places =
        mSorter.sortedOrder(mRows, mColumns[std::size_t(column)].field, order);
    // places[i] is the present position of the row that moves to position i: rows 7, 4, 9 with
    // places 1, 0, 2 become 4, 7, 9.
    std::vector<RowId> sorted(mRows.size());
    for (std::size_t i = 0; i < places.size(); ++i) sorted[i] = mRows[places[i]];

    // Views may save their state as persistent indexes on this signal, so the list of those
    // indexes is read only after it.
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    mRows.swap(sorted);
    // The selection and the current row are persistent indexes; they follow their rows.
    const QModelIndexList from = persistentIndexList();
    if (!from.isEmpty()) {
        std::vector<int> newRow(places.size());
        // Inverts places, giving each old position its new one. Places 2, 0, 1 make newRow 1, 2,
        // 0, so a selected row 0 ends up at row 1.
        for (std::size_t i = 0; i < places.size(); ++i) newRow[places[i]] = static_cast<int>(i);
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& old : from)
            to.append(index(newRow[std::size_t(old.row())], old.column()));
        changePersistentIndexList(from, to);
    }
    Q_EMIT layoutChanged({}, VerticalSortHint);
}

void ResultListModel::setRows(std::vector<RowId> rows) {
    rows.resize(std::min(rows.size(), std::size_t(std::numeric_limits<int>::max())));
    beginResetModel();
    mRows = std::move(rows);
    endResetModel();
}

void ResultListModel::appendRows(std::span<const RowId> rows) {
    // Cannot wrap below zero, as setRows() applies the same limit.
    const std::size_t room = std::size_t(std::numeric_limits<int>::max()) - mRows.size();
    rows = rows.first(std::min(rows.size(), room));
    if (rows.empty()) return;
    const int first = rowCount();
    // Qt takes the last row inclusively, so an empty batch would give a last row before the first;
    // the return above prevents that.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    mRows.insert(mRows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void ResultListModel::clear() {
    beginResetModel();
    mRows = {};
    endResetModel();
}

void ResultListModel::setStore(const ResultStore& store) {
    beginResetModel();
    // The old ids mean nothing in another store, so rows, shown results and the sorter's store all
    // change within one reset, before a view can ask for a cell.
    mRows = {};
    mStore = &store;
    mShown.reset();
    mSorter.setStore(store);
    endResetModel();
}

void ResultListModel::setComparison(const ResultComparison* comparison) {
    if (comparison && !comparison->active()) comparison = nullptr;
    // The growth column is only ever added at the end, so the last column tells whether it is
    // shown. Every list has columns of its own, so back() has one to look at.
    const bool shown = mColumns.back().field == ResultColumns::Field::Growth;
    // Passed on in every case, so the next sort by growth uses the new figures; the present order
    // stays until then.
    mSorter.setComparison(comparison);
    if (comparison && !shown) {
        // The new column's index is the old count, for instance 3 in the Sizes list.
        // ResultListView refits its columns when the insertion ends, so the column must be in
        // mColumns by then.
        beginInsertColumns(QModelIndex(), columnCount(), columnCount());
        mComparison = comparison;
        mColumns.push_back(ResultColumns::growth());
        endInsertColumns();
    } else if (!comparison && shown) {
        beginRemoveColumns(QModelIndex(), columnCount() - 1, columnCount() - 1);
        mComparison = nullptr;
        mColumns.pop_back();
        endRemoveColumns();
    } else {
        mComparison = comparison;
        // One comparison has replaced another: the column stays and only its cells are announced
        // as changed.
        if (shown && rowCount() > 0)
            Q_EMIT dataChanged(index(0, columnCount() - 1),
                               index(rowCount() - 1, columnCount() - 1));
    }
}

std::string ResultListModel::folderPath(int row) const {
    return mStore->folderPath(mStore->folder(rowId(row)));
}

std::string ResultListModel::filePath(int row) const { return mStore->filePath(rowId(row)); }

// Takes store ids, so rows can be compared wherever they stand in the list;
// ResultListView::appendRows() finds a batch's largest number this way.
int ResultListModel::compare(int column, RowId a, RowId b) const {
    if (column < 0 || column >= columnCount()) return 0;
    return mSorter.compare(mColumns[std::size_t(column)].field, a, b);
}

std::size_t ResultListModel::memoryBytes() const {
    // Counts the capacity reserved for rows, not just the rows in use, and leaves out what the
    // other members allocate.
    return sizeof(*this) + mRows.capacity() * sizeof(RowId);
}

}  // namespace lumbrix
