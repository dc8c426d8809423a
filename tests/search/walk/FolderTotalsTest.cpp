#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CancelToken.h"
#include "FileSystem.h"
#include "RecordingSink.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;
const std::string kNotUtf8 = "\xff\xfe-name";

// Fails every read of a folder named "unreadable", as a folder without the read right does for a
// user that is not root.
long refusingUnreadable(int fd, char* buffer, std::size_t size) {
    std::string path;
    if (FileSystem::folderPath(fd, path) && path.ends_with("/unreadable")) {
        errno = EACCES;
        return -1;
    }
    return DirectoryStream::readKernel(fd, buffer, size);
}

std::uint64_t diskSize(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return std::uint64_t(status.st_blocks) * 512;
}

std::uint64_t entrySize(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return std::uint64_t(status.st_size);
}

// Whether `first` comes before `second` in the folder's own order, which the walk follows: a
// file linked from both is counted in the folder met first.
bool listedBefore(const std::string& folder, const std::string& first, const std::string& second) {
    DIR* dir = opendir(folder.c_str());
    bool before = false;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name == first) {
            before = true;
            break;
        }
        if (entry->d_name == second) break;
    }
    closedir(dir);
    return before;
}

struct Expected {
    std::uint64_t size;                // of the files, without the folders' own entries
    std::vector<std::string> counted;  // the files whose blocks make the size on disk
    std::vector<std::string> entries;  // the folders whose own entries count, as with du
    std::uint64_t files;
    std::uint64_t folders;
    bool incomplete;
};

// Every awkward case at once, against totals worked out by hand: files on both sides of the limit
// (all counted), hard links inside one folder and across two (counted once, in the folder met
// first), a sparse file, a folder that cannot be read (its own entry counts, as du counts it), a
// mount point (not counted, as with du -x) and a name that is not UTF-8. Every total holds the
// entries of its folder and of the folders below. One thread and four give the same.
TEST(FolderTotals, EveryFolderGetsItsTotalsWhateverTheLimit) {
    TestTree tree;
    tree.file("top/a.bin", 2 * kMB);
    tree.file("top/small", 1000);
    tree.file("top/same1", 3000);
    link((tree / "top/same1").c_str(), (tree / "top/same2").c_str());
    tree.file("top/x/big", 2 * kMB);
    link((tree / "top/x/big").c_str(), (tree / "top/x/big-link").c_str());
    tree.file("top/x/cross", 5000);
    tree.folder("top/y");
    link((tree / "top/x/cross").c_str(), (tree / "top/y/cross").c_str());
    tree.sparse("top/sparse/hole", 5 * kMB);
    tree.file("top/unreadable/lost", 100);
    tree.file("top/mnt/unseen", 700);
    tree.file("top/" + kNotUtf8 + "/w", 10);
    const bool xFirst = listedBefore(tree / "top", "x", "y");
    const std::uint64_t cross = 5000;

    const std::map<std::string, Expected> expected{
        {"top",
         {9 * kMB + 9010,
          {"a.bin", "small", "same1", "x/big", "x/cross", "sparse/hole", kNotUtf8 + "/w"},
          {".", "x", "y", "sparse", "unreadable", kNotUtf8},
          7,
          6,
          true}},
        {"top/x",
         {2 * kMB + (xFirst ? cross : 0),
          {"x/big", xFirst ? "x/cross" : ""},
          {"x"},
          xFirst ? 2u : 1u,
          0,
          false}},
        {"top/y",
         {xFirst ? 0 : cross, {xFirst ? "" : "x/cross"}, {"y"}, xFirst ? 0u : 1u, 0, false}},
        {"top/sparse", {5 * kMB, {"sparse/hole"}, {"sparse"}, 1, 0, false}},
        {"top/unreadable", {0, {}, {"unreadable"}, 0, 0, true}},
        {"top/mnt", {0, {}, {}, 0, 0, false}},
        {"top/" + kNotUtf8, {10, {kNotUtf8 + "/w"}, {kNotUtf8}, 1, 0, false}},
    };

    for (const int workers : {1, 4}) {
        RunOptions options;
        options.LimitBytes = kMB;
        options.workers = workers;
        options.readBatch = refusingUnreadable;
        options.mountPoints = MountPoints({tree / "top/mnt"});
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        RecordingSink sink;
        SearchWalk(options, progress, token, store, sink).SearchFolder(tree / "top");

        ASSERT_TRUE(store.hasFolderTotals());
        std::map<std::string, FolderTotals> found;
        for (FolderId f = 0; f < store.folderCount(); ++f)
            found[store.folderPath(f).substr(tree.path().size() + 1)] = store.folderTotals(f);
        ASSERT_EQ(found.size(), expected.size()) << "every folder entered, and the mount point";
        EXPECT_EQ(found["top/mnt"].skipped, FolderTotals::Skipped::OtherMount);
        EXPECT_EQ(found["top/x"].skipped, FolderTotals::Skipped::No);
        for (const auto& [folder, want] : expected) {
            const std::string label = folder + ", " + std::to_string(workers) + " workers";
            ASSERT_TRUE(found.contains(folder)) << label;
            const FolderTotals& totals = found[folder];
            std::uint64_t size = want.size;
            std::uint64_t disk = 0;
            for (const std::string& file : want.counted)
                if (!file.empty()) disk += diskSize(tree / "top" + '/' + file);
            for (const std::string& entry : want.entries) {
                size += entrySize(tree / "top" + '/' + entry);
                disk += diskSize(tree / "top" + '/' + entry);
            }
            EXPECT_EQ(totals.size, size) << label;
            EXPECT_EQ(totals.diskSize, disk) << label;
            EXPECT_EQ(totals.files, want.files) << label;
            EXPECT_EQ(totals.folders, want.folders) << label;
            EXPECT_EQ(totals.incomplete, want.incomplete) << label;
        }
        EXPECT_LT(found["top/sparse"].diskSize - diskSize(tree / "top/sparse"),
                  found["top/sparse"].size - entrySize(tree / "top/sparse"));
        // Rows are unchanged: every name of a large file is listed (the sparse one too).
        EXPECT_EQ(store.rowCount(), 4u);
    }
}

// A row keeps the space its file takes on disk whether or not the compressed-size list is wanted:
// the totals count those blocks, and a removal must take the same blocks out of them (a sparse
// file takes far less than its size).
TEST(FolderTotals, ARowKeepsItsSpaceOnDiskWithoutTheCompressedList) {
    TestTree tree;
    tree.sparse("top/hole", 5 * kMB);
    tree.file("top/full", 3 * kMB);
    for (const bool compressed : {false, true}) {
        RunOptions options;
        options.LimitBytes = kMB;
        options.WantCompressed = compressed;
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        RecordingSink sink;
        SearchWalk(options, progress, token, store, sink).SearchFolder(tree / "top");
        ASSERT_EQ(store.rowCount(), 2u);
        std::uint64_t rows = 0;
        for (RowId row = 0; row < store.rowCount(); ++row) {
            EXPECT_EQ(store.diskSize(row), diskSize(store.filePath(row))) << compressed;
            rows += store.diskSize(row);
        }
        EXPECT_EQ(store.folderTotals(0).diskSize - rows, diskSize(tree / "top")) << compressed;
    }
}

// A folder that cannot be opened is counted by its parent and gets a place of its own, marked, its
// totals its own entry as `du` names it, so that a page can show it where its parent's count says
// it is.
TEST(FolderTotals, AFolderThatCannotBeOpenedHasItsPlace) {
    TestTree tree;
    tree.file("top/closed/lost", 100);
    tree.file("top/open/seen", 10);
    chmod((tree / "top/closed").c_str(), 0);
    const std::string found = runUnprivileged([&] {
        RunOptions options;
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        RecordingSink sink;
        SearchWalk(options, progress, token, store, sink).SearchFolder(tree / "top");
        std::vector<std::string> lines;
        for (FolderId f = 0; f < store.folderCount(); ++f) {
            const FolderTotals totals = store.folderTotals(f);
            const bool unreadable = totals.skipped == FolderTotals::Skipped::Unreadable;
            lines.push_back(store.folderPath(f).substr(tree.path().size()) +
                            (totals.files == 0 ? " empty" : "") +
                            (totals.incomplete ? " incomplete" : "") +
                            (unreadable ? " unreadable " + std::to_string(totals.size) + ' ' +
                                              std::to_string(totals.diskSize)
                                        : ""));
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines) out += line + '\n';
        return out;
    });
    const std::string closed = tree / "top/closed";
    EXPECT_EQ(found, "/top incomplete\n/top/closed empty incomplete unreadable " +
                         std::to_string(entrySize(closed)) + ' ' +
                         std::to_string(diskSize(closed)) + "\n/top/open\n");
}

}  // namespace
}  // namespace lumbrix::test
