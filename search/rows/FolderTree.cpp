#include "FolderTree.h"

namespace lumbrix {

namespace {

// Turns each folder's count, kept one place to its right, into the offset where its ids begin.
void countsToOffsets(std::vector<std::uint32_t>& start) {
    for (std::size_t f = 1; f < start.size(); ++f) start[f] += start[f - 1];
}

}  // namespace

FolderTree::FolderTree(const ResultStore& store) {
    // Rows first: a folder is stored before the rows in it, so every row counted here has its
    // folder below the folder count read next, even while a run left behind still appends.
    const std::size_t rows = store.rowCount();
    const std::size_t folders = store.folderCount();
    mFolderStart.assign(folders + 1, 0);
    mRowStart.assign(folders + 1, 0);
    for (FolderId f = 0; f < folders; ++f) {
        const FolderId parent = store.parentFolder(f);
        if (parent == kNoFolder)
            mRoots.push_back(f);
        else
            ++mFolderStart[parent + 1];
    }
    for (RowId r = 0; r < rows; ++r) ++mRowStart[store.folder(r) + 1];
    countsToOffsets(mFolderStart);
    countsToOffsets(mRowStart);

    mFolderChildren.resize(folders - mRoots.size());
    mRows.resize(rows);
    std::vector<std::uint32_t> fill(mFolderStart.begin(), mFolderStart.end() - 1);
    for (FolderId f = 0; f < folders; ++f) {
        const FolderId parent = store.parentFolder(f);
        if (parent != kNoFolder) mFolderChildren[fill[parent]++] = f;
    }
    fill.assign(mRowStart.begin(), mRowStart.end() - 1);
    for (RowId r = 0; r < rows; ++r) mRows[fill[store.folder(r)]++] = r;
}

}  // namespace lumbrix
