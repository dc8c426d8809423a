#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "FileExtension.h"
#include "FolderKinds.h"
#include "ShownResults.h"
#include "SizeFormat.h"

namespace lumbrix {

class KindComparison;

// The kinds of file of a value of results as a list for a view: one row per kind that has files,
// with its extension ("(拡張子なし)" for the files without one), how many files, their size and
// size on disk, their share of all the files' bytes, the modification time of their newest file,
// and their growth while compared with earlier results. Sorted by any column, largest size first at
// the start; equal rows by extension, so the order never depends on the walk's. After a removal the
// rows are those left, each with what it has left, in the same order.
class KindTableModel : public QAbstractTableModel {
public:
    enum Column { Extension, Files, Size, DiskSize, Share, Newest, GrowthColumn };

    explicit KindTableModel(QObject* parent = nullptr);

    // Shows the kinds of `shown` (nullptr, or kinds that are not known: none), sorted as before,
    // without a growth column.
    void setResults(std::shared_ptr<const ShownResults> shown);
    // Follows `shown`, the shown value with something removed: a kind without a file left leaves.
    void followResults(std::shared_ptr<const ShownResults> shown);
    // Adds the growth column for an active `comparison` (which must outlive its use), or takes it
    // away for nullptr.
    void setComparison(const KindComparison* comparison);
    const KindComparison* comparison() const { return mComparison; }
    // Writes the sizes and the growth as `format` says, from now on.
    void setSizeFormat(SizeFormat format);

    // The kind on `row`, and the row of the kind of `extension` (-1 when it has none).
    const ShownKinds::Kind& kindAt(int row) const;
    // The kinds in the order shown.
    const std::vector<KindId>& kindIds() const { return mRows; }
    int rowOf(const FileExtension& extension) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The kinds with files, in the current order.
    void fill();
    bool before(KindId a, KindId b) const;
    double share(const ShownKinds::Kind& kind) const;

    std::shared_ptr<const ShownResults> mShown;
    std::vector<KindId> mRows;
    // All the files' bytes, which the shares divide.
    double mWhole = 0;
    const KindComparison* mComparison = nullptr;
    SizeFormat mSizeFormat;
    int mSortColumn = Size;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
};

}  // namespace lumbrix
