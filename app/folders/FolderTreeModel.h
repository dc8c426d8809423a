#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ResultStore.h"
#include "ShareBarDelegate.h"
#include "SizeFormat.h"
#include "ShownResults.h"

namespace lumbrix {

class FolderComparison;

// The folders of a store with their totals as a tree for a QTreeView: one top entry per starting
// folder (per searched volume for the whole computer), each folder's subfolders below it. Columns:
// name, total size, size on disk, share of the parent, files, the newest file's modification time,
// location, and the growth while compared with earlier results. Every level is sorted by the same
// column and order, largest total first at the start; a level is sorted when it is first shown and
// again when the sort changes, so a tree of a million folders costs only the levels opened. The
// folders and their totals are those of a value of results (its folder tree built once, shared with
// the other pages): a folder removed leaves the tree, and the totals above it are what is left.
class FolderTreeModel : public QAbstractItemModel {
public:
    enum Column { Name, Size, DiskSize, Share, Files, Newest, Location, GrowthColumn };
    // The share of the parent as a fraction from 0 to 1, for the bar's delegate.
    static constexpr int ShareRole = ShareBarDelegate::ShareRole;
    // The mark beside a folder's name: the name of the rule a reclaimable folder matched, or
    // "読めません" for a folder that could not be read; none for other folders.
    static constexpr int MarkRole = Qt::UserRole + 2;

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // Shows the folders of `shown` (nullptr: nothing), which must have a folder tree, sorted as
    // before.
    void setResults(std::shared_ptr<const ShownResults> shown);
    // Follows `shown`, the shown value with something removed: removed folders leave the levels
    // shown, every other row stays where it is with its totals as they are now.
    void followResults(std::shared_ptr<const ShownResults> shown);
    // Adds the growth column for an active `comparison` (which must outlive its use), or takes it
    // away for nullptr. The comparison's folder ids are those of the shown store; a folder's
    // growth follows its total as shown.
    void setComparison(const FolderComparison* comparison);
    // Writes the sizes and the growth as `format` says, from now on.
    void setSizeFormat(SizeFormat format);
    SizeFormat sizeFormat() const { return mSizeFormat; }
    // The comparison shown; null while none is.
    const FolderComparison* comparison() const { return mComparison; }
    FolderId folderAt(const QModelIndex& index) const;
    QModelIndex indexOf(FolderId folder, int column = 0) const;
    std::string folderPath(FolderId folder) const;
    const ResultStore* store() const;
    // The folder's totals as shown.
    FolderTotals totals(FolderId folder) const { return mShown->totals(folder); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The cell text of `folder` in `column`, as shown.
    QString text(FolderId folder, int column) const;

private:
    // The subfolders of `folder` (kNoFolder: the roots) in the current order, sorting them first
    // when this level has not been sorted yet.
    const std::vector<FolderId>& children(FolderId folder) const;
    void sortLevel(std::vector<FolderId>& level) const;
    bool before(FolderId a, FolderId b) const;
    // The size the share of `folder` is taken of: its parent's total, or all roots' for a root.
    std::uint64_t shareBase(FolderId folder) const;
    FolderId parentOf(FolderId folder) const;
    // The text of MarkRole, and the tooltip of a cell.
    QString mark(FolderId folder) const;
    QVariant toolTip(FolderId folder, int column) const;

    std::shared_ptr<const ShownResults> mShown;
    // The folders with totals whose parent has none: the starting folders.
    std::vector<FolderId> mRoots;
    const FolderComparison* mComparison = nullptr;
    SizeFormat mSizeFormat;
    int mSortColumn = Size;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
    std::uint64_t mRootsSize = 0;
    // The levels shown so far, sorted, and each folder's row in its level; filled as levels open.
    mutable std::unordered_map<FolderId, std::vector<FolderId>> mLevels;
    mutable std::vector<std::uint32_t> mRow;
};

}  // namespace lumbrix
