/*
 * Fills a ResultStore by hand, then builds a FolderTree from it and compares the ids the tree
 * lists with those the store returned. The comparisons are ordered, so the right ids in another
 * order fail too.
 */
#include "FolderTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumbrix {
namespace {

// std::span has no operator==, so the ids are copied into a vector that EXPECT_EQ can compare.
template <typename Id>
std::vector<Id> ids(std::span<const Id> span) {
    return {span.begin(), span.end()};
}

// Two volumes; folders and rows added in a walk's interleaved order, a folder without rows, and a
// root without children.
TEST(FolderTreeTest, ListsEveryFoldersSubfoldersAndRowsInStoreOrder) {
    ResultStore store;
    const FolderId home = store.addFolder(kNoFolder, "/home");
    const FolderId a = store.addFolder(home, "a");
    const RowId r0 = store.addRow(a, "x", 1, 1);
    const FolderId b = store.addFolder(home, "b");
    const FolderId c = store.addFolder(a, "c");
    const RowId r1 = store.addRow(home, "y", 2, 2);
    // Folder a's rows r0 and r2 have home's r1 between them, so its list cannot be one unbroken
    // run of the store's rows.
    const RowId r2 = store.addRow(a, "z", 3, 3);
    const FolderId data = store.addFolder(kNoFolder, "/data");

    const FolderTree tree(store);
    EXPECT_EQ(ids(tree.roots()), (std::vector<FolderId>{home, data}));
    EXPECT_EQ(ids(tree.subfolders(home)), (std::vector<FolderId>{a, b}));
    EXPECT_EQ(ids(tree.subfolders(a)), (std::vector<FolderId>{c}));
    EXPECT_TRUE(tree.subfolders(b).empty());
    EXPECT_TRUE(tree.subfolders(data).empty());
    EXPECT_EQ(ids(tree.rows(a)), (std::vector<RowId>{r0, r2}));
    EXPECT_EQ(ids(tree.rows(home)), (std::vector<RowId>{r1}));
    EXPECT_TRUE(tree.rows(c).empty());
}

TEST(FolderTreeTest, AnEmptyStoreHasNoRoots) {
    const ResultStore store;
    // The temporary tree lives until the full expression ends, so the span is still valid for
    // empty().
    EXPECT_TRUE(FolderTree(store).roots().empty());
}

}  // namespace
}  // namespace lumbrix
