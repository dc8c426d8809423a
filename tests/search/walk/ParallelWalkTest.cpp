#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CancelToken.h"
#include "ChildProcess.h"
#include "FolderPrefetcher.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchReport.h"
#include "SearchSink.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;

// Everything a walk tells its sink, each event with the rows stored by then, so that a row stored
// before its folder's error line instead of after shows as a difference.
class EventLog : public SearchSink {
public:
    explicit EventLog(const ResultStore& store) : mStore(store) {}

    void folderEntered(std::string_view path) override {
        text.append("enter ").append(path) += rowsSoFar();
        if (onEnter) onEnter();
    }
    void reportLine(const QString& line) override {
        text += "line " + line.toStdString() + rowsSoFar();
    }

    std::string text;
    std::function<void()> onEnter;

private:
    std::string rowsSoFar() const {
        return " rows " + std::to_string(mStore.rowCount()) + " second " +
               std::to_string(mStore.secondListCount()) + '\n';
    }

    const ResultStore& mStore;
};

// A few thousand entries with what the walk treats specially: files on both sides of the limit,
// dense and sparse; symbolic links to folders, to their own folder's parent and to nothing; folders
// that cannot be opened, listed or searched; a chain deeper than the descriptor budget; and a comb
// whose levels each keep subfolders for later, so that the budget closes folders with subfolders
// still queued to be read ahead.
void buildMixedTree(const TestTree& tree) {
    std::uint32_t seed = 20240917;
    const auto below = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::vector<std::string> folders{"mixed"};
    for (std::uint32_t i = 1; i < 400; ++i)
        folders.push_back(folders[below(i)] + "/f" + std::to_string(i));
    for (const std::string& folder : folders) tree.folder(folder);

    constexpr std::uint64_t kSizes[] = {0, 1, 1000, kMB - 1, kMB, kMB + 1, 3 * kMB, 5ull << 30};
    for (int i = 0; i < 2500; ++i) {
        const std::string file = folders[below(400)] + "/file-" + std::to_string(i);
        if (i % 500 == 0)
            tree.file(file, 2 * kMB);
        else
            tree.sparse(file, kSizes[below(std::size(kSizes))]);
    }
    // Hard links to files on both sides of the limit, in the same folder and across folders: which
    // folder counts each file depends on the walk's order alone.
    for (int i = 0; i < 60; ++i) {
        const std::string file = folders[below(400)] + "/file-" + std::to_string(below(2500));
        const std::string name = folders[below(400)] + "/link-" + std::to_string(i);
        link((tree / file).c_str(), (tree / name).c_str());
    }
    for (int i = 0; i < 30; ++i) {
        const std::string& folder = folders[below(400)];
        tree.symlink(folder + "/up-" + std::to_string(i), "..");
        tree.symlink(folder + "/dangling-" + std::to_string(i), "missing");
        tree.symlink(folder + "/to-folder-" + std::to_string(i), "/tmp");
    }

    close(tree.chain(folders[3], "deep", 300));
    tree.sparse(folders[3] + "/deep/deep/found", 3 * kMB);
    std::string level = folders[7] + "/comb";
    for (std::size_t i = 0; i < 2 * SearchWalk::kMaxOpenFolders + 10; ++i) {
        for (int leaf = 0; leaf < 3; ++leaf)
            tree.sparse(level + "/leaf-" + std::to_string(leaf) + "/big", 2 * kMB);
        level += "/a";
    }
    tree.folder(level);

    // Rights last, once everything below is made.
    chmod((tree / folders[50]).c_str(), 0);      // cannot be opened
    chmod((tree / folders[120]).c_str(), 0111);  // can be entered but not listed
    chmod((tree / folders[200]).c_str(), 0444);  // listed, but nothing in it looked at
    chmod((tree / folders[333]).c_str(), 0);
}

struct Walk {
    const char* label;
    bool skipSmall;
    int cancelAtFolder;  // 0: not cancelled
};

// The walk's whole account of `folder` as text: every sink event, the store row by row with both
// lists, every folder with its totals, the counters, and how many descriptors it left open.
// How many threads read, and whether the disk workers join in (a cold cache) or sleep (a warm one).
struct Threads {
    int workers;
    int diskWorkers;
    bool cold;
};

std::string record(const std::string& folder, const Walk& walk, const Threads& threads) {
    RunOptions options;
    options.WantCompressed = true;
    options.SkipSmall = walk.skipSmall;
    options.LimitBytes = kMB;
    options.workers = threads.workers;
    options.diskWorkers = threads.diskWorkers;
    options.takeCacheAsCold = threads.cold;
    RunProgress progress;
    CancelToken token;
    ResultStore store;
    EventLog log(store);
    int entered = 0;
    log.onEnter = [&] {
        if (++entered == walk.cancelAtFolder) token.cancel();
    };
    const int before = openDescriptorCount();
    SearchWalk(options, progress, token, store, log).SearchFolder(folder);
    std::string text = log.text;
    for (RowId row = 0; row < store.rowCount(); ++row)
        text += "store " + std::string(store.name(row)) + ' ' + std::to_string(store.size(row)) +
                ' ' + std::to_string(store.diskSize(row)) + ' ' +
                store.folderPath(store.folder(row)) + '\n';
    for (std::size_t i = 0; i < store.secondListCount(); ++i)
        text += "second " + std::to_string(store.secondListRow(i)) + '\n';
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        const FolderTotals totals = store.folderTotals(f);
        text += "folder " + store.folderPath(f) + ' ' + std::to_string(totals.size) + ' ' +
                std::to_string(totals.diskSize) + ' ' + std::to_string(totals.files) + ' ' +
                std::to_string(totals.folders) + ' ' + std::to_string(totals.incomplete) + '\n';
    }
    text += "files " + std::to_string(progress.FileCount.value()) + " folders " +
            std::to_string(progress.FolderCount.value()) + " running " +
            std::to_string(progress.Running) + " descriptors left " +
            std::to_string(openDescriptorCount() - before) + '\n';
    return text;
}

TEST(ParallelWalk, ReportsExactlyWhatOneThreadReports) {
    TestTree tree;
    buildMixedTree(tree);
    const std::vector<Walk> walks = {{"over the limit", true, 0},
                                     {"every file", false, 0},
                                     {"cancelled at the start", true, 1},
                                     {"cancelled early", true, 9},
                                     {"cancelled in the middle", false, 150},
                                     {"cancelled in the comb", true, 520}};
    const std::vector<Threads> workerCounts = {{1, 0, false}, {2, 0, false}, {4, 0, false},
                                               {1, 2, true},  {2, 2, true},  {4, 0, true}};
    constexpr char kSeparator = '\f';
    const std::string all = runUnprivileged([&] {
        std::string out;
        for (const Walk& walk : walks)
            for (const Threads& threads : workerCounts)
                out += record(tree / "mixed", walk, threads) + kSeparator;
        return out;
    });
    std::vector<std::string> records;
    for (std::size_t start = 0, end; (end = all.find(kSeparator, start)) != std::string::npos;
         start = end + 1)
        records.push_back(all.substr(start, end - start));
    ASSERT_EQ(records.size(), walks.size() * workerCounts.size()) << all;

    const std::string errorLine = SearchReport::searchErrorLine(tree / "mixed").toStdString();
    const std::string errorMark = errorLine.substr(0, errorLine.find('/'));
    const std::string cancelLine = SearchReport::cancelLine().toStdString();
    for (std::size_t w = 0; w < walks.size(); ++w) {
        const std::string& single = records[w * workerCounts.size()];
        EXPECT_NE(single.find("descriptors left 0\n"), std::string::npos) << walks[w].label;
        if (walks[w].cancelAtFolder == 0) {
            EXPECT_NE(single.find(errorMark), std::string::npos) << "the tree has error folders";
            EXPECT_NE(single.find("/comb/a/a/"), std::string::npos) << "the comb is walked";
        } else {
            EXPECT_NE(single.find(cancelLine), std::string::npos) << walks[w].label;
        }
        for (std::size_t k = 1; k < workerCounts.size(); ++k)
            EXPECT_EQ(records[w * workerCounts.size() + k], single)
                << walks[w].label << ", " << workerCounts[k].workers << " workers, "
                << workerCounts[k].diskWorkers << " disk workers, "
                << (workerCounts[k].cold ? "cold" : "warm");
    }
}

// A folder "wide" of `each` folders without subfolders and `each` with one, each holding a file
// over the limit.
void buildWideTree(const TestTree& tree, int each) {
    for (int i = 0; i < each; ++i) {
        tree.sparse("wide/leaf-" + std::to_string(i) + "/big", 3 * kMB);
        tree.sparse("wide/branch-" + std::to_string(i) + "/inner/big", 3 * kMB);
    }
}

// Workers reading ahead keep a folder open only while it has subfolders still to be opened from it,
// and never more than the prefetcher's descriptor budget: a wide tree of folders with and without
// subfolders must not raise the process's open descriptors beyond that, while the walk, paused in
// its first subfolder, gives the workers time to read as far ahead as they may. Reading ahead as on
// a cold cache goes below folders the walk has not entered, within the same budget.
TEST(ParallelWalk, ReadingAheadKeepsFewFoldersOpen) {
    TestTree tree;
    constexpr int kEach = 2 * int(FolderPrefetcher::kDescriptorBudget) + 100;
    buildWideTree(tree, kEach);
    for (const bool cold : {false, true}) {
        RunOptions options;
        options.SkipSmall = true;
        options.LimitBytes = kMB;
        options.workers = 2;
        options.diskWorkers = 2;
        options.takeCacheAsCold = cold;
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        EventLog log(store);
        const int before = openDescriptorCount();
        int most = before;
        int entered = 0;
        log.onEnter = [&] {
            if (++entered == 2) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            most = std::max(most, openDescriptorCount());
        };
        SearchWalk(options, progress, token, store, log).SearchFolder(tree / "wide");

        EXPECT_EQ(store.rowCount(), RowId(2 * kEach)) << (cold ? "cold" : "warm");
        // The walk's own folders (three levels deep here), the one it is opening, and the budget.
        EXPECT_LE(most - before, 4 + int(FolderPrefetcher::kDescriptorBudget))
            << (cold ? "cold" : "warm");
        EXPECT_EQ(openDescriptorCount(), before) << (cold ? "cold" : "warm");
    }
}

// The descriptors are the whole process's: under a limit too low for the walk's budget and reading
// ahead together, the workers must leave them to the walk rather than make folders fail to open.
TEST(ParallelWalk, ALowDescriptorLimitChangesNothing) {
    TestTree tree;
    buildWideTree(tree, 300);
    const Walk walk{"over the limit", true, 0};
    const std::string all = inChild([&] {
        const rlimit low{rlim_t(openDescriptorCount() + 40), rlim_t(openDescriptorCount() + 40)};
        if (setrlimit(RLIMIT_NOFILE, &low) != 0) return std::string("setrlimit failed");
        return record(tree / "wide", walk, {1, 0, false}) + '\f' +
               record(tree / "wide", walk, {4, 0, false}) + '\f' +
               record(tree / "wide", walk, {2, 2, true});
    });
    const std::size_t split = all.find('\f');
    ASSERT_NE(split, std::string::npos) << all;
    const std::string errorLine = SearchReport::searchErrorLine(tree / "wide").toStdString();
    EXPECT_EQ(all.find(errorLine.substr(0, errorLine.find('/'))), std::string::npos) << all;
    const std::string single = all.substr(0, split);
    EXPECT_EQ(all.substr(split + 1), single + '\f' + single);
}

}  // namespace
}  // namespace lumbrix::test
