#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "ResultStore.h"
#include "ShownResults.h"
#include "SizeFormat.h"

namespace lumbrix {

// The reclaimable folders of a value of results as a flat list for a view: each with its name,
// its rule, its totals as they are now (total size, size on disk, files) and its location, largest
// total first at the start and sorted by any column after. Only the outermost folders are
// candidates, so the totals add up without counting a byte twice; sum() is that sum. A removal
// takes the removed candidates out of the list and leaves the others where they are.
class CleanupListModel : public QAbstractTableModel {
public:
    enum Column { Name, Rule, Size, DiskSize, Files, Location };

    explicit CleanupListModel(QObject* parent = nullptr);

    // Lists the candidates of `shown` (nullptr: none), sorted as before.
    void setResults(std::shared_ptr<const ShownResults> shown);
    // Follows `shown`, the shown value with something removed: removed candidates leave the
    // list, the others show their totals as they are now.
    void followResults(std::shared_ptr<const ShownResults> shown);

    FolderId folderAt(int row) const;
    // The row of `folder`, or -1 when it is not listed.
    int rowOf(FolderId folder) const;
    CleanupRule ruleAt(int row) const;
    std::string folderPath(int row) const;
    FolderTotals totals(int row) const;
    // Writes the sizes as `format` says, from now on.
    void setSizeFormat(SizeFormat format);
    // The total size of the candidates listed.
    std::uint64_t sum() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The cell text of row `row` in `column`.
    QString text(int row, int column) const;

private:
    void sortRows();
    bool before(const CleanupCandidate& a, const CleanupCandidate& b) const;

    std::shared_ptr<const ShownResults> mShown;
    std::vector<CleanupCandidate> mRows;
    SizeFormat mSizeFormat;
    int mSortColumn = Size;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
};

}  // namespace lumbrix
