#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// The store's folders seen from the top: each folder's subfolders and rows, which the store (that
// keeps only parents) cannot list. Built in time linear in folders and rows, off the GUI thread,
// once a run or a results file is complete; it holds ids only (8 bytes a folder and 4 a row), and
// the store it was built from must outlive it. Subfolders and rows stand in the store's order.
class FolderTree {
public:
    explicit FolderTree(const ResultStore& store);

    // The starting folders: one for a folder target, one per searched volume for the computer.
    std::span<const FolderId> roots() const { return mRoots; }
    std::span<const FolderId> subfolders(FolderId folder) const {
        return span(mFolderChildren, mFolderStart, folder);
    }
    std::span<const RowId> rows(FolderId folder) const { return span(mRows, mRowStart, folder); }

private:
    template <typename Id>
    static std::span<const Id> span(const std::vector<Id>& ids,
                                    const std::vector<std::uint32_t>& start, FolderId folder) {
        return {ids.data() + start[folder], ids.data() + start[folder + 1]};
    }

    std::vector<FolderId> mRoots;
    std::vector<std::uint32_t> mFolderStart;  // folderCount + 1 offsets into mFolderChildren
    std::vector<FolderId> mFolderChildren;
    std::vector<std::uint32_t> mRowStart;  // folderCount + 1 offsets into mRows
    std::vector<RowId> mRows;
};

}  // namespace lumbrix
