/*
 * Builds real folder trees, runs searches over them and checks the stored rows, the progress
 * counters and the report lines. All tests but the last go through SearchHarness, which holds the
 * store, the run and the sink; the last wires those parts to a SearchWalk by hand so that it can
 * supply its own directory reader. Rows are compared as text made of name, size in bytes and
 * folder. Tests that look for leaked descriptors count the open ones before the search and compare
 * again while the harness is still alive.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "CancelToken.h"
#include "FileSystem.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchHarness.h"
#include "SearchReport.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

// The limit passed to folderSettings counts in this unit, so a limit of 1 is compared with 1048576
// bytes.
constexpr std::uint64_t kMB = 1 << 20;

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

bool contains(const QStringList& lines, const QString& line) { return lines.contains(line); }

// The limit itself is not enough: with a limit of 1, a file of 1048576 bytes is left out and one
// of 1048577 is listed.
TEST(SearchWalk, SizeFilterJudgesEachFileAgainstTheLimit) {
    TestTree tree;
    tree.file("limit", kMB);
    tree.file("above", kMB + 1);
    tree.file("sub/deeper/below", kMB - 1);
    tree.file("sub/empty", 0);
    tree.folder("sub/only-dots");

    SearchHarness skip;
    skip.search(SearchHarness::folderSettings(tree.path(), 1));
    EXPECT_THAT(skip.sizeRows(),
                ElementsAre("above " + std::to_string(kMB + 1) + ' ' + tree.path()));
    // The counters cover what was walked, not what was listed. Four files count although three are
    // too small, and the folders are sub, sub/deeper and sub/only-dots; the start folder is not
    // among them.
    EXPECT_EQ(skip.run.progress().FileCount.value(), 4);
    EXPECT_EQ(skip.run.progress().FolderCount.value(), 3);

    SearchHarness all;
    SearchSettings settings = SearchHarness::folderSettings(tree.path(), 1);
    // With the filter off, the limit of 1 has no effect and even the empty file gets a row.
    settings.skipSmall = false;
    all.search(settings);
    // The order in which a folder lists its entries is up to the file system, so rows are matched
    // in no fixed order wherever there are several.
    EXPECT_THAT(all.sizeRows(),
                UnorderedElementsAre("limit 1048576 " + tree.path(), "above 1048577 " + tree.path(),
                                     "below 1048575 " + (tree / "sub/deeper"),
                                     "empty 0 " + (tree / "sub")));
    EXPECT_TRUE(all.secondRows().empty()) << "the second list stays empty unless asked for";
}

// List 1 goes by the file's length alone. List 2 also wants the space taken on disk to be above
// the limit, here 2 MB, which the sparse file misses.
TEST(SearchWalk, SecondListHoldsSizeOnDiskAndNeedsBothSizesAboveTheLimit) {
    TestTree tree;
    tree.sparse("sparse", 10 * kMB);  // big, but hardly anything on disk
    tree.file("dense", 3 * kMB);

    SearchHarness skip;
    SearchSettings settings = SearchHarness::folderSettings(tree.path(), 2);
    settings.wantCompressed = true;
    skip.search(settings);
    EXPECT_EQ(skip.store.rowCount(), 2u);
    ASSERT_EQ(skip.store.secondListCount(), 1u)
        << "a file that takes little disk space is in list 1 only";
    const RowId dense = skip.store.secondListRow(0);
    EXPECT_EQ(skip.store.name(dense), "dense");
    // Disk space is handed out in blocks, so the value may lie above the 3 MB written; an exact
    // match would depend on the file system.
    EXPECT_GE(skip.store.diskSize(dense), 3 * kMB);
    EXPECT_TRUE(contains(skip.sink.lines, SearchReport::compressedCountLine(1)));

    SearchHarness all;
    // wantCompressed is still set from the first run. Without the filter the sparse file joins
    // list 2 as well.
    settings.skipSmall = false;
    all.search(settings);
    ASSERT_EQ(all.store.secondListCount(), 2u);
    // The position of a file in list 2 is not fixed, so the sparse one is looked up by name.
    for (std::size_t i = 0; i < 2; ++i) {
        const RowId row = all.store.secondListRow(i);
        if (all.store.name(row) == "sparse") {
            EXPECT_LT(all.store.diskSize(row), kMB);
        }
    }
}

// Cut to 32 bits, 5 GiB would become 1073741824, still above the limit of 99 MB but with a wrong
// size, and 4 GiB plus 10 would become 10 and drop out of the list. The two files therefore catch
// both kinds of damage.
TEST(SearchWalk, SizesAreSixtyFourBit) {
    TestTree tree;
    tree.sparse("five-gib", 5ull << 30);
    tree.sparse("four-gib-and-ten", (4ull << 30) + 10);
    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree.path(), 99));
    EXPECT_THAT(search.sizeRows(),
                UnorderedElementsAre("five-gib 5368709120 " + tree.path(),
                                     "four-gib-and-ten 4294967306 " + tree.path()));
}

// The size of a link is the length of its target text: ".." gives 2, "big" gives 3 and "missing"
// gives 7. All are far below the limit, so the filter has to be off for them to show.
TEST(SearchWalk, SymbolicLinksAreFilesOfTheirOwnSizeAndNeverFollowed) {
    TestTree tree;
    tree.file("a/big", 2 * kMB);
    tree.symlink("a/up", "..");            // a loop if it were followed
    tree.symlink("a/to-big", "big");       // 3 bytes of its own
    tree.symlink("a/nowhere", "missing");  // dangling
    SearchHarness search;
    SearchSettings settings = SearchHarness::folderSettings(tree.path());
    settings.skipSmall = false;
    search.search(settings);
    const std::string folder = tree / "a";
    EXPECT_THAT(search.sizeRows(),
                UnorderedElementsAre("big 2097152 " + folder, "up 2 " + folder,
                                     "to-big 3 " + folder, "nowhere 7 " + folder));
    // Only "a" counts as a folder; the link "up" leads to one but is counted as a file.
    EXPECT_EQ(search.run.progress().FolderCount.value(), 1);
}

TEST(SearchWalk, NamesKeepTheirBytes) {
    TestTree tree;
    // The bytes ff and fe cannot occur in UTF-8, and e9 before a dot is an unfinished sequence, so
    // a round trip through QString would change the name. A hex escape swallows every hex digit
    // that follows it, which is why a space or a dot has to come after each of these runs.
    const std::string odd = "line\nbreak\ttab\\ \xff\xfe latin1-\xe9.bin";
    // c3 starts a two-byte UTF-8 character, but 28 is a plain "(" and cannot complete it, so the
    // folder name is invalid too.
    tree.folder("\xc3\x28-folder");
    tree.file("\xc3\x28-folder/" + odd, 5);
    SearchHarness search;
    SearchSettings settings = SearchHarness::folderSettings(tree.path());
    settings.skipSmall = false;
    search.search(settings);
    ASSERT_EQ(search.store.rowCount(), 1u);
    EXPECT_EQ(search.store.name(0), odd);
    EXPECT_EQ(search.store.filePath(0), tree.path() + "/\xc3\x28-folder/" + odd);
}

TEST(SearchWalk, DeepTreesAndLongPathsAreWalkedWithoutLimit) {
    TestTree tree;
    // Taken before the chain is made. The descriptor of the bottom folder is closed again before
    // the search, so any difference at the end comes from the walk.
    const int before = openDescriptorCount();
    constexpr int kDepth = 10000;
    const int bottom = tree.chain("deep", "level-name", kDepth);  // paths reach 110,000 bytes
    // The path is far longer than the 4096 bytes Linux accepts in one call, so the file has to be
    // created relative to the descriptor of the bottom folder.
    const int found = openat(bottom, "found", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(ftruncate(found, 3 * kMB), 0);
    close(found);
    close(bottom);

    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree.path()));
    ASSERT_EQ(search.store.rowCount(), 1u);
    const std::string folder = search.store.folderPath(search.store.folder(0));
    // "/level-name" has 11 bytes, so 10000 levels add 110000 bytes to the path of "deep". A path
    // cut short anywhere would fail here.
    EXPECT_EQ(folder.size(), (tree / "deep").size() + kDepth * std::strlen("/level-name"));
    // The extra one is "deep" itself, which sits above the 10000 levels.
    EXPECT_EQ(search.run.progress().FolderCount.value(), kDepth + 1);
    // QStringList::contains compares whole lines. Joining them first lets the error mark be found
    // inside any line.
    EXPECT_FALSE(search.sink.lines.join(u'\n').contains(QStringLiteral("検索ｴﾗｰ")));
    EXPECT_EQ(openDescriptorCount(), before);
}

// Many levels that each keep a subfolder for later make the walk hold more folders open than its
// budget; the folders it closes must be reopened, and must still be the ones it walked.
TEST(SearchWalk, FoldersClosedForTheDescriptorBudgetAreReopened) {
    TestTree tree;
    // Twice the budget, so the walk cannot keep every level open on its way down.
    constexpr int kDepth = 2 * int(SearchWalk::kMaxOpenFolders);
    constexpr int kLeaves = 4;  // at most levels list all their leaves before "a"
    std::string level = "comb";
    for (int i = 0; i < kDepth; ++i) {
        // Each level holds four leaf folders with one large file apiece, and "a", which holds the
        // next level.
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            tree.sparse(level + "/leaf-" + std::to_string(i) + '-' + std::to_string(leaf) + "/big",
                        2 * kMB);
        level += "/a";
    }
    tree.folder(level);
    const int before = openDescriptorCount();
    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree.path()));
    EXPECT_EQ(search.store.rowCount(), std::size_t(kDepth * kLeaves));
    // Every level adds its four leaves and one "a"; the last one added is "comb". A reopened
    // folder that was read from the start again would raise this count and the row count.
    EXPECT_EQ(search.run.progress().FolderCount.value(), (kLeaves + 1) * kDepth + 1);
    EXPECT_FALSE(search.sink.lines.join(u'\n').contains(QStringLiteral("検索ｴﾗｰ")));
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(SearchWalk, CancelDeepInTheTreeClosesEveryFolderAndAddsNothingMore) {
    TestTree tree;
    std::string level;
    for (int i = 0; i < 8; ++i) {
        // The leading slash keeps the joining simple and is dropped by substr(1), since paths
        // given to the tree are relative. The result is d0/big, d0/d1/big and so on, eight levels
        // deep.
        level += "/d" + std::to_string(i);
        tree.sparse(level.substr(1) + "/big", 2 * kMB);
    }
    const int before = openDescriptorCount();
    SearchHarness search;
    std::size_t rowsAtCancel = 0;
    // The cancel comes from inside the walk, at the moment it enters d4, so the test needs no
    // timing. The row count is noted just before it; the file in d4 and everything below must not
    // add to it.
    search.sink.onEnter = [&](std::string_view path) {
        if (path.ends_with("/d4")) {
            rowsAtCancel = search.store.rowCount();
            search.run.token().cancel();
        }
    };
    search.search(SearchHarness::folderSettings(tree.path()));
    EXPECT_EQ(search.store.rowCount(), rowsAtCancel);
    EXPECT_EQ(search.sink.entered.back(), tree.path() + "/d0/d1/d2/d3/d4");
    EXPECT_EQ(search.run.progress().Running, false);
    EXPECT_TRUE(search.sink.cancelled);
    // A cancelled run ends with exactly one cancel line, in place of the finish line and not in
    // addition to it.
    EXPECT_EQ(search.sink.lines.count(SearchReport::cancelLine()), 1);
    EXPECT_FALSE(contains(search.sink.lines, SearchReport::finishLine()));
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(SearchWalk, FolderThatCannotBeListedIsReportedAndTheWalkGoesOn) {
    TestTree tree;
    tree.sparse("a-closed/hidden", 2 * kMB);
    tree.sparse("a-closed/inner/hidden", 2 * kMB);
    tree.sparse("b-open/seen", 2 * kMB);
    tree.sparse("c-no-search-right/unseen", 2 * kMB);
    // Rights are taken away only after the files exist. Mode 0 keeps the folder from being opened;
    // 0444 lets its names be read, but nothing inside can be reached, and that has to be reported
    // as well.
    chmod((tree / "a-closed").c_str(), 0);
    chmod((tree / "c-no-search-right").c_str(), 0444);
    // Root ignores these permission bits, so the search has to run without privileges. Error lines
    // and rows come back as one text, and the checks are made on that text outside the lambda.
    const std::string result = runUnprivileged([&] {
        SearchHarness search;
        search.search(SearchHarness::folderSettings(tree.path()));
        std::string out;
        for (const QString& line : search.sink.lines)
            if (line.contains(QStringLiteral("検索ｴﾗｰ"))) out += line.toStdString() + '\n';
        for (const std::string& row : search.sizeRows()) out += row + '\n';
        return out;
    });
    for (const char* folder : {"a-closed", "c-no-search-right"}) {
        // The newline is part of the text looked for, so the reported line has to end there.
        const std::string error = SearchReport::searchErrorLine(tree / folder).toStdString() + '\n';
        EXPECT_NE(result.find(error), std::string::npos) << result;
    }
    // The folder is included because "seen" alone would also match a row for "unseen".
    EXPECT_NE(result.find("seen 2097152 " + (tree / "b-open")), std::string::npos) << result;
    EXPECT_EQ(result.find("hidden"), std::string::npos) << result;
    EXPECT_EQ(result.find("unseen"), std::string::npos) << result;
}

// Where the test may mount: a folder bound inside itself, and a file system mounted below the
// start.
TEST(SearchWalk, StaysOnItsMountAndNeverLoopsThroughABindMount) {
    TestTree tree;
    tree.sparse("top/big", 2 * kMB);
    tree.folder("top/sub/loop");
    tree.folder("top/ram");
    // Undoes the mount on every way out, including the early return of GTEST_SKIP. The mounts are
    // declared after the tree, so they are released before it is destroyed; MNT_DETACH works even
    // while something below is still in use.
    struct Mounted {
        std::string target;
        bool ok;
        ~Mounted() {
            if (ok) umount2(target.c_str(), MNT_DETACH);
        }
    };
    // Makes "top" appear again inside itself. A bind mount has the same device number as its
    // source, so comparing device numbers cannot reveal it.
    const Mounted loop{tree / "top/sub/loop",
                       mount((tree / "top").c_str(), (tree / "top/sub/loop").c_str(), nullptr,
                             MS_BIND, nullptr) == 0};
    if (!loop.ok) GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    const Mounted ram{tree / "top/ram",
                      mount("none", (tree / "top/ram").c_str(), "tmpfs", 0, "size=16m") == 0};
    // Created after the mount, so the file lies on the tmpfs. If that mount failed, the test still
    // covers the loop.
    if (ram.ok) tree.sparse("top/ram/elsewhere", 2 * kMB);

    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree / "top"));
    // A second "big" would have come through the loop, and "elsewhere" from the tmpfs.
    EXPECT_THAT(search.sizeRows(), ElementsAre("big 2097152 " + (tree / "top")));
    // Mounted after the mount table was read, as a run sees a mount made while it searches.
    EXPECT_TRUE(search.sink.lines.contains(QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) ") +
                                           QString::fromStdString(tree / "top/sub/loop")))
        << search.sink.lines.join(u'\n').toStdString();
}

// A folder whose path is in the mount table is passed over by its path alone, by the walk and by
// the workers reading ahead, also when the walk starts from a link to the tree. The folder here is
// no mount at all: only the path rule can keep the walk out of it.
TEST(SearchWalk, MountPointsAreKnownByPathAndNeverEntered) {
    TestTree tree;
    tree.sparse("top/big", 2 * kMB);
    tree.sparse("top/sub/big", 2 * kMB);
    for (int i = 0; i < 6; ++i) tree.sparse("top/many/f" + std::to_string(i) + "/big", 2 * kMB);
    tree.sparse("top/pretend/unseen", 2 * kMB);
    tree.sparse("top/many/f3/pretend/unseen", 2 * kMB);
    tree.symlink("link", tree / "top");
    for (const auto& [start, workers] : std::vector<std::pair<std::string, int>>{
             {tree / "top", 1}, {tree / "top", 4}, {tree / "link", 1}, {tree / "link", 4}}) {
        SearchHarness search;
        // The points name the real folders even when the walk starts at "link", so paths below the
        // link must be resolved before they are compared.
        search.volumes.points = {tree / "top/pretend", tree / "top/many/f3/pretend", "/proc"};
        SearchSettings settings = SearchHarness::folderSettings(start, 1);
        settings.workers = workers;
        search.search(settings);
        const std::string label = start + ", " + std::to_string(workers) + " workers";
        // One file each in top and top/sub, and one in each of the six folders below top/many.
        EXPECT_EQ(search.store.rowCount(), 8u) << label;
        for (const std::string& row : search.sizeRows())
            EXPECT_EQ(row.find("unseen"), std::string::npos) << label;
        for (const std::string& entered : search.sink.entered)
            EXPECT_FALSE(entered.ends_with("/pretend")) << label;
        // Passed-over folders still count: sub, many, f0 to f5 and the two named "pretend" make
        // 10.
        EXPECT_EQ(search.run.progress().FolderCount.value(), 10) << label;
        // The report says why those folders show nothing, each once, in the order met.
        const QStringList skipped = search.sink.lines.filter(QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) "));
        EXPECT_EQ(std::set<QString>(skipped.begin(), skipped.end()),
                  (std::set<QString>{QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) ") +
                                         QString::fromStdString(start + "/pretend"),
                                     QStringLiteral("  ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) ") +
                                         QString::fromStdString(start + "/many/f3/pretend")}))
            << label;
        // The set above would hide a line reported twice, so the number of lines is checked
        // separately.
        EXPECT_EQ(skipped.size(), 2) << label;
    }
}

// Reads the folder "partial" a few entries at a time and fails after the first read; every other
// folder is read as usual.
long failingPartWay(int fd, char* buffer, std::size_t size) {
    // Remembers, from one call to the next, which descriptors have had their first read.
    static std::map<int, int> reads;
    std::string path;
    if (!FileSystem::folderPath(fd, path) || !path.ends_with("/partial"))
        return DirectoryStream::readKernel(fd, buffer, size);
    // The buffer is cut to 200 bytes so that the first read returns some of the twenty entries but
    // not all.
    if (reads[fd]++ == 0) return DirectoryStream::readKernel(fd, buffer, 200);
    // Descriptor numbers are reused. Without this, a later folder with the same number would fail
    // on its first read.
    reads.erase(fd);
    errno = EIO;
    return -1;
}

TEST(SearchWalk, AReadThatFailsPartWayKeepsWhatWasReadAndReportsTheFolder) {
    TestTree tree;
    for (int i = 0; i < 20; ++i) tree.sparse("partial/file-" + std::to_string(i), 2 * kMB);
    tree.sparse("whole/big", 2 * kMB);
    // LimitBytes is in bytes, unlike the megabytes given to folderSettings.
    RunOptions options;
    options.LimitBytes = kMB;
    options.readBatch = failingPartWay;
    RunProgress progress;
    CancelToken token;
    ResultStore store;
    RecordingSink sink;
    SearchWalk(options, progress, token, store, sink).SearchFolder(tree.path());

    EXPECT_THAT(sink.lines, ElementsAre(SearchReport::searchErrorLine(tree / "partial")));
    EXPECT_EQ(progress.SearchErrors.value(), 1);
    std::size_t fromPartial = 0;
    for (RowId row = 0; row < store.rowCount(); ++row)
        if (store.folderPath(store.folder(row)) == tree / "partial") ++fromPartial;
    EXPECT_GT(fromPartial, 0u) << "what was read before the failure is kept";
    EXPECT_LT(fromPartial, 20u);
    // The one further row is whole/big, which shows that the failure ended the reading of
    // "partial" but not the walk.
    EXPECT_EQ(store.rowCount(), fromPartial + 1);
}

}  // namespace
}  // namespace lumbrix::test
