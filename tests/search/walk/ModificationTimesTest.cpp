#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "CancelToken.h"
#include "RecordingSink.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;
constexpr FileTime kSecond = 1'000'000'000;

// Each file's modification time comes with its size, to the nanosecond: a row keeps its own, and
// a folder the newest of its files that get no row (below the limit, or another name of a file
// counted as such), so that with its rows and subfolders it knows the newest file below it. One
// thread and four give the same.
TEST(ModificationTimes, RowsAndFoldersGetTheTimesOfTheirFiles) {
    TestTree tree;
    tree.sparse("top/big.bin", 2 * kMB);
    tree.file("top/small.txt", 10);
    tree.file("top/name-a", 10);
    link((tree / "top/name-a").c_str(), (tree / "top/name-b").c_str());
    tree.sparse("top/sub/video.bin", 3 * kMB);
    tree.file("top/sub/tiny", 10);
    tree.folder("top/empty");
    ASSERT_TRUE(tree.setModified("top/big.bin", 1'600'000'000, 123'456'789));
    ASSERT_TRUE(tree.setModified("top/small.txt", 1'700'000'000, 500'000'000));
    ASSERT_TRUE(tree.setModified("top/name-a", 1'750'000'000));
    ASSERT_TRUE(tree.setModified("top/sub/video.bin", -86'400, 1));
    ASSERT_TRUE(tree.setModified("top/sub/tiny", 1'400'000'000));
    // Past what 64 bits of nanoseconds hold (the year 2400), where the file system keeps it.
    tree.sparse("top/future/far.bin", 2 * kMB);
    const bool farKept = tree.setModified("top/future/far.bin", 13'569'465'600);

    for (const int workers : {1, 4}) {
        RunOptions options;
        options.LimitBytes = kMB;
        options.workers = workers;
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        RecordingSink sink;
        SearchWalk(options, progress, token, store, sink).SearchFolder(tree / "top");

        const std::string label = std::to_string(workers) + " workers";
        std::map<std::string, FileTime> rows;
        for (RowId row = 0; row < store.rowCount(); ++row)
            rows[std::string(store.name(row))] = store.modified(row);
        EXPECT_EQ(rows, (std::map<std::string, FileTime>{
                            {"big.bin", 1'600'000'000 * kSecond + 123'456'789},
                            {"video.bin", -86'400 * kSecond + 1},
                            {"far.bin", farKept ? INT64_MAX : rows["far.bin"]}}))
            << label;
        std::map<std::string, FileTime> folders;
        for (FolderId f = 0; f < store.folderCount(); ++f)
            folders[store.folderPath(f).substr(tree.path().size())] = store.unlistedNewest(f);
        EXPECT_EQ(folders, (std::map<std::string, FileTime>{{"/top", 1'750'000'000 * kSecond},
                                                            {"/top/sub", 1'400'000'000 * kSecond},
                                                            {"/top/empty", kUnknownTime},
                                                            {"/top/future", kUnknownTime}}))
            << label;
    }
}

}  // namespace
}  // namespace lumbrix::test
