#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CancelToken.h"
#include "FileSystem.h"
#include "QtPrinting.h"
#include "RecordingSink.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchHarness.h"
#include "SearchReport.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint64_t kMB = 1 << 20;
constexpr char kCacheTag[] = "Signature: 8a477f597d28d172789f06886806bc55\n";

void writeText(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every folder a directory read was made in, from any of the run's threads; with `untyped`, the
// reads say of no entry what it is, as some file systems do, so that the walk has to ask.
struct ReadLog {
    static inline std::mutex mutex;
    static inline std::set<std::string> folders;
    static inline bool untyped = false;

    static long read(int fd, char* buffer, std::size_t size) {
        std::string path;
        if (FileSystem::folderPath(fd, path)) {
            std::lock_guard lock(mutex);
            folders.insert(path);
        }
        const long filled = DirectoryStream::readKernel(fd, buffer, size);
        for (long at = 0; untyped && at < filled;) {
            auto* record = reinterpret_cast<dirent*>(buffer + at);
            record->d_type = DT_UNKNOWN;
            at += record->d_reclen;
        }
        return filled;
    }
};

// A tree with what the patterns below leave out, and beside each, what they must keep:
//   node_modules (a name at any depth), *.o (files), build/ (folders only: a file "build" stays),
//   the anchored TOP/var/tmp (not TOP/var), a folder tagged as a cache (not one whose tag lacks the
//   signature), and a mount point the patterns match.
struct Fixture {
    TestTree tree;
    std::string top = tree / "top";
    std::vector<std::string> keptFolders{"", "/keep", "/src", "/fakecache", "/var"};
    std::vector<std::string> keptFiles{"/keep/big",  "/keep/small",    "/src/main.c",
                                       "/src/build", "/fakecache/big", "/fakecache/CACHEDIR.TAG",
                                       "/var/log"};

    Fixture() {
        tree.sparse("top/keep/big", 2 * kMB);
        tree.file("top/keep/small", 10);
        tree.file("top/keep/b.o", 10);
        tree.sparse("top/node_modules/pkg/big", 2 * kMB);
        tree.sparse("top/src/node_modules/deep/x", 2 * kMB);
        tree.sparse("top/src/main.c", 2 * kMB);
        tree.sparse("top/src/a.o", 2 * kMB);
        tree.file("top/src/build", 10);
        tree.sparse("top/build/out/big", 2 * kMB);
        tree.sparse("top/cache/big", 2 * kMB);
        writeText(tree / "top/cache/CACHEDIR.TAG", kCacheTag);
        tree.sparse("top/fakecache/big", 2 * kMB);
        writeText(tree / "top/fakecache/CACHEDIR.TAG", "Signature: not this one\n");
        tree.file("top/var/log", 10);
        tree.sparse("top/var/tmp/big", 2 * kMB);
        tree.folder("top/mnt/inside");
    }

    RunOptions options(int workers, int diskWorkers, bool cold) const {
        RunOptions options;
        options.SkipSmall = false;
        options.LimitBytes = kMB;
        options.workers = workers;
        options.diskWorkers = diskWorkers;
        options.takeCacheAsCold = cold;
        options.readBatch = ReadLog::read;
        options.mountPoints = MountPoints({top + "/mnt"});
        options.reportMounts = true;
        options.excludeCaches = true;
        std::string error;
        for (const std::string& pattern :
             {std::string("node_modules"), std::string("*.o"), std::string("build/"),
              top + "/var/tmp", std::string("mnt")})
            EXPECT_TRUE(options.exclusions.add(pattern, error)) << error;
        return options;
    }
};

std::set<std::string> withPrefix(const std::string& prefix, const std::vector<std::string>& list) {
    std::set<std::string> paths;
    for (const std::string& item : list) paths.insert(prefix + item);
    return paths;
}

// Excluded folders are never read, by the walk or by the workers reading ahead of it, whether the
// directory read says what each entry is or not; they and the files excluded count nowhere and have
// no place in the store; the report names each folder in the walk's order, the same for every way
// of reading.
TEST(ExcludedFolders, AreNeverReadNorCountedAndTheReportNamesThem) {
    const Fixture fixture;
    const std::string& top = fixture.top;
    std::uint64_t keptSize = 0;
    for (const auto& list : {fixture.keptFolders, fixture.keptFiles})
        for (const std::string& path : withPrefix(top, list)) {
            struct stat info {};
            ASSERT_EQ(lstat(path.c_str(), &info), 0) << path;
            keptSize += std::uint64_t(info.st_size);
        }
    const struct {
        int workers;
        int diskWorkers;
        bool cold;
    } threads[] = {{1, 0, false}, {4, 0, false}, {2, 2, true}};
    QStringList firstReport;
    for (const bool untyped : {false, true})
        for (const auto& [workers, diskWorkers, cold] : threads) {
            const std::string label = std::to_string(workers) + " workers" +
                                      (cold ? ", cold" : "") + (untyped ? ", untyped" : "");
            ReadLog::folders.clear();
            ReadLog::untyped = untyped;
            const RunOptions options = fixture.options(workers, diskWorkers, cold);
            RunProgress progress;
            CancelToken token;
            ResultStore store;
            RecordingSink sink;
            SearchWalk(options, progress, token, store, sink).SearchFolder(top);

            EXPECT_EQ(ReadLog::folders, withPrefix(top, fixture.keptFolders)) << label;
            std::set<std::string> rows, folders;
            for (RowId row = 0; row < store.rowCount(); ++row)
                rows.insert(store.folderPath(store.folder(row)) + '/' +
                            std::string(store.name(row)));
            for (FolderId folder = 0; folder < store.folderCount(); ++folder)
                folders.insert(store.folderPath(folder));
            EXPECT_EQ(rows, withPrefix(top, fixture.keptFiles)) << label;
            EXPECT_EQ(folders, withPrefix(top, fixture.keptFolders)) << label;
            const FolderTotals totals = store.folderTotals(0);
            EXPECT_EQ(totals.files, fixture.keptFiles.size()) << label;
            EXPECT_EQ(totals.folders, fixture.keptFolders.size() - 1) << label;
            EXPECT_EQ(totals.size, keptSize) << label;
            EXPECT_FALSE(totals.incomplete) << label;
            EXPECT_EQ(progress.FolderCount.value(), std::int64_t(fixture.keptFolders.size() - 1));
            EXPECT_EQ(progress.FileCount.value(), std::int64_t(fixture.keptFiles.size()));

            const std::set<QString> lines(sink.lines.begin(), sink.lines.end());
            std::set<QString> expected;
            for (const char* folder :
                 {"/node_modules", "/src/node_modules", "/build", "/cache", "/var/tmp", "/mnt"})
                expected.insert(SearchReport::exclusionSkipLine(top + folder));
            EXPECT_EQ(lines, expected) << label;
            EXPECT_EQ(sink.lines.size(), qsizetype(expected.size())) << label;
            if (firstReport.isEmpty()) firstReport = sink.lines;
            EXPECT_EQ(sink.lines, firstReport) << label;
        }
    ReadLog::untyped = false;
}

// A starting folder the patterns match, or tagged as a cache, is named and not walked (for a
// pattern, before its volume is asked); in a whole-computer run, so is a volume whose root they
// match, while the walk of the volume above it passes over its mount point without a line of its
// own.
TEST(ExcludedFolders, StartingFoldersAndVolumesTheyMatchAreNotSearched) {
    TestTree tree;
    tree.sparse("first/big", 2 * kMB);
    tree.sparse("first/skipped/big", 2 * kMB);
    tree.sparse("skipped/big", 2 * kMB);
    {
        SearchHarness search;
        SearchSettings settings = SearchHarness::folderSettings(tree / "skipped");
        std::string error;
        ASSERT_TRUE(settings.exclusions.add("skipped/", error));
        search.search(settings);
        EXPECT_THAT(search.sink.lines.filter(QStringLiteral("ｽｷｯﾌﾟ")),
                    ElementsAre(SearchReport::exclusionSkipLine(tree / "skipped")));
        EXPECT_THAT(search.sink.entered, ElementsAre(tree / "skipped"));
        EXPECT_EQ(search.store.rowCount(), 0u);
    }
    {
        // A starting folder tagged as a cache is opened for its tag, and no further.
        writeText(tree / "first/CACHEDIR.TAG", kCacheTag);
        SearchHarness search;
        SearchSettings settings = SearchHarness::folderSettings(tree / "first");
        settings.excludeCaches = true;
        search.search(settings);
        EXPECT_THAT(search.sink.lines.filter(QStringLiteral("ｽｷｯﾌﾟ")),
                    ElementsAre(SearchReport::exclusionSkipLine(tree / "first")));
        EXPECT_EQ(search.store.rowCount(), 0u);
        EXPECT_EQ(search.store.folderCount(), 0u);
        std::remove((tree / "first/CACHEDIR.TAG").c_str());
    }
    SearchHarness search;
    search.volumes.add(tree / "first", VolumeInfo{"ext4", VolumeType::Fixed});
    search.volumes.add(tree / "first/skipped", VolumeInfo{"ext4", VolumeType::Fixed}, false);
    search.volumes.points = {tree / "first/skipped"};
    SearchSettings settings;
    settings.target = SearchSettings::Computer{"\\\\PC01"};
    settings.limitMegabytes = 1;
    std::string error;
    ASSERT_TRUE(settings.exclusions.add("skipped", error));
    search.search(settings);
    EXPECT_EQ(search.volumes.asked, std::set<std::string>{tree / "first"});
    EXPECT_THAT(search.sink.lines.filter(QStringLiteral("ｽｷｯﾌﾟ")),
                ElementsAre(SearchReport::exclusionSkipLine(tree / "first/skipped")));
    EXPECT_EQ(search.store.rowCount(), 1u);
    EXPECT_EQ(search.store.folderCount(), 1u) << "the excluded mount point has no place";
    EXPECT_THAT(search.sink.lines.filter(QStringLiteral("検索ｴﾗｰ")), IsEmpty());
}

}  // namespace
}  // namespace lumbrix::test
