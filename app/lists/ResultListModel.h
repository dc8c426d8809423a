#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ResultColumns.h"
#include "ResultStore.h"
#include "RowSorter.h"
#include "ShownResults.h"
#include "SizeFormat.h"

namespace lumbrix {

class ResultComparison;

// The rows of one result list: row ids of the engine's store in display order, 4 bytes a row.
// Every cell text is made when a view asks for it, as the walk would have written it: sizes in
// plain decimal bytes, the ratio with one decimal in the locale's separator (or "100"), the
// location as the folder's path. Names and folders are decoded from their bytes for display only;
// the paths handed to file actions are the bytes themselves.
//
// Appended rows stay at the end until the next sort(). The store must outlive the model (or be
// replaced with setStore() first), and it may go on growing on another thread: the model reads
// only the rows it was given.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ResultListModel(const ResultStore& store, ResultList list, QObject* parent = nullptr);

    ResultList list() const { return mList; }

    // Shows each row's growth in a column added at the end while `comparison` is active; null or
    // inactive takes the column away. The model does not own it; it must outlive the model or be
    // replaced first.
    void setComparison(const ResultComparison* comparison);
    // Marks the rows as listed on another computer: their paths do not name this computer's
    // files, so nothing may open, trash, delete or drag them.
    void setFromOtherComputer(bool other) { mFromOtherComputer = other; }
    // Writes the sizes as `format` says from now on (the copies page's list may show them in
    // units; the two lists keep whole numbers). Sorting and exports take the numbers.
    void setSizeFormat(SizeFormat format);
    bool fromOtherComputer() const { return mFromOtherComputer; }
    const ResultStore& store() const { return *mStore; }
    // What shows a row's group and kind, for the duplicates page's list.
    using Notes = std::function<QString(ResultColumns::Field, RowId)>;
    void setNotes(Notes notes) { mNotes = std::move(notes); }
    // Empties the list and shows rows of `store` from now on.
    void setStore(const ResultStore& store);
    // The value of results the rows belong to, for what changed since the walk (the names a
    // file has left); null, while a run is under way, shows the rows as the walk found them.
    void setShown(std::shared_ptr<const ShownResults> shown);
    // Takes out the rows `shown` marks as removed, each run of neighbouring rows in one removal;
    // the other rows keep their order and selection.
    void dropRemoved(const ShownResults& shown);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Selectable, never editable, never a parent.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes rows out of the list (the store keeps them). The rows below move up. Returns false,
    // changing nothing, when the range is not inside the list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Orders the rows by a column (0-based), ascending or descending. Rows that compare equal keep
    // their relative order; selected rows stay selected. Does nothing for a column the list lacks.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Appends rows of the store after the last one, with one insertion for the whole batch. Rows
    // that would take the list past the largest row count a view can show are left out.
    void appendRows(std::span<const RowId> rows);
    // Empties the list.
    void clear();
    // Puts `rows` in place of the list's rows (the same rows in another order, in practice). Views
    // start afresh: selection and current row are dropped.
    void setRows(std::vector<RowId> rows);

    RowId rowId(int row) const { return mRows[std::size_t(row)]; }
    // The bytes of the row's location (its folder's path) and of its file's full path.
    std::string folderPath(int row) const;
    std::string filePath(int row) const;
    // -1, 0 or +1 as row `a` sorts before, with or after row `b` by `column` (0-based), ascending;
    // 0 for a column the list lacks.
    int compare(int column, RowId a, RowId b) const;
    // The text of row `row` of the store in `column` (0-based), as the list shows it.
    QString text(int column, RowId row) const;
    // What follows the name of a row whose file has `links` names (more than one), as shown.
    static QString linkMark(std::uint32_t links);
    // The columns shown now: the list's own, and the growth column while a comparison is shown.
    const std::vector<ResultColumns::Column>& columns() const { return mColumns; }

    // Bytes the model holds beside the store, for measuring.
    std::size_t memoryBytes() const;

private:
    const ResultStore* mStore;
    ResultList mList;
    std::vector<ResultColumns::Column> mColumns;
    const ResultComparison* mComparison = nullptr;
    bool mFromOtherComputer = false;
    SizeFormat mSizeFormat;
    RowSorter mSorter;
    Notes mNotes;
    std::vector<RowId> mRows;
    std::shared_ptr<const ShownResults> mShown;
};

}  // namespace lumbrix
