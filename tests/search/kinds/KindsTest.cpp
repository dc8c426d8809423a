#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CancelToken.h"
#include "FileExtension.h"
#include "FolderKinds.h"
#include "FolderTree.h"
#include "KindTally.h"
#include "RecordingSink.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchWalk.h"
#include "ShownResults.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;

TEST(FileExtension, TheNameAloneTellsTheKind) {
    const std::pair<std::string, std::string> cases[] = {
        {"a.txt", "txt"},
        {"Report.PDF", "pdf"},
        {"backup.TAR.GZ", "tar.gz"},
        {"x.tar.zst", "tar.zst"},
        {"x.tar.Z", "tar.z"},
        {"x.tar.rar", "rar"},  // not a compression tar chooses by suffix
        {"x.tar", "tar"},
        {"x.tgz", "tgz"},
        {".tar.gz", "gz"},  // a hidden file named ".tar", gzipped
        {"..gz", "gz"},
        {"a.b.C", "c"},
        {"noext", ""},
        {".bashrc", ""},
        {"ends.", ""},
        {"twelve.abcdefghijkl", "abcdefghijkl"},
        {"thirteen.abcdefghijklm", ""},
        {"\xc3\x89t\xc3\xa9.\xc3\x89X", "\xc3\x89x"},  // bytes beyond ASCII are kept as they are
        {"tab.a\tB", "a\tb"},
    };
    for (const auto& [name, extension] : cases) {
        EXPECT_EQ(FileExtension::of(name).text(), extension) << name;
        // What a results file holds reads back as the same kind.
        const auto read = FileExtension::fromText(extension);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(*read, FileExtension::of(name)) << name;
    }
    for (const std::string& text : std::vector<std::string>{
             "GZ", "a.b", "tar.rar", "a/b", std::string("a\0b", 3), ".gz", "abcdefghijklm"})
        EXPECT_FALSE(FileExtension::fromText(text)) << text;
    EXPECT_EQ(FileExtension::of("x.tar.gz").lastPart(), "gz");
}

// Past the few kinds a folder holds as a rule, the tally finds them by hash: each kind once,
// however many.
TEST(KindTally, ManyKindsAreEachCountedOnce) {
    KindTally tally;
    for (int round = 0; round < 2; ++round) {
        for (int pass = 0; pass < 3; ++pass)
            for (int kind = 0; kind < 100; ++kind)
                tally.add(FileExtension::of("f.k" + std::to_string(kind)), 10, 4096, kUnknownTime);
        ASSERT_EQ(tally.entries().size(), 100u);
        for (const KindTally::Entry& entry : tally.entries()) {
            EXPECT_EQ(entry.files, 3u);
            EXPECT_EQ(entry.size, 30u);
            EXPECT_EQ(entry.diskSize, 3 * 4096u);
        }
        EXPECT_EQ(tally.entries()[42].extension.text(), "k42") << "in the order met";
        tally.clear();
        EXPECT_TRUE(tally.entries().empty());
    }
}

// A walk's counts are kept as they come and given their kinds at its end: every folder gets back
// its own counts, in the order met, whatever their number, for folders set before and after an
// earlier end alike.
TEST(FolderKinds, EachFolderGetsBackItsOwnCounts) {
    const std::vector<int> kindsOfFolder = {3, 0, 1, 1500, 7, 2100, 2, 1024, 1023};
    FolderKinds kinds;
    KindTally tally;
    auto fill = [&](std::uint32_t folder, int count) {
        tally.clear();
        for (int kind = 0; kind < count; ++kind)
            tally.add(FileExtension::of("f.k" + std::to_string(kind)), std::uint64_t(folder),
                      std::uint64_t(kind), FileTime(folder * 10000 + kind));
        kinds.setFolder(folder, tally);
    };
    std::uint32_t folder = 0;
    for (const int round : {0, 1}) {
        for (const int count : kindsOfFolder) fill(folder++, count + round);
        kinds.resolve();
    }
    ASSERT_TRUE(kinds.known());
    for (std::uint32_t f = 0; f < folder; ++f) {
        const int expected =
            kindsOfFolder[f % kindsOfFolder.size()] + int(f / kindsOfFolder.size());
        int seen = 0;
        kinds.forEach(f, [&](const FolderKinds::Count& count) {
            EXPECT_EQ(kinds.extension(count.kind).text(), "k" + std::to_string(seen)) << f;
            EXPECT_EQ(count.files, 1u) << f;
            EXPECT_EQ(count.size, f) << f;
            EXPECT_EQ(count.diskSize, std::uint64_t(seen)) << f;
            EXPECT_EQ(count.newest, FileTime(f * 10000 + std::uint32_t(seen))) << f;
            ++seen;
        });
        EXPECT_EQ(seen, expected) << "folder " << f;
    }
    EXPECT_EQ(kinds.kindCount(), 2101u);
}

std::uint64_t entrySize(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return std::uint64_t(status.st_size);
}

std::uint64_t diskSize(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return std::uint64_t(status.st_blocks) * 512;
}

// Files, size and size on disk.
using Sums = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;
// By folder path below the walked folder ("" for it) and extension.
using FolderKindMap = std::map<std::pair<std::string, std::string>, Sums>;

std::unique_ptr<ResultStore> walk(const std::string& folder, int workers, bool skipSmall = true,
                                  MountPoints mounts = {}) {
    RunOptions options;
    options.LimitBytes = kMB;
    options.SkipSmall = skipSmall;
    options.workers = workers;
    options.mountPoints = std::move(mounts);
    RunProgress progress;
    CancelToken token;
    auto store = std::make_unique<ResultStore>();
    RecordingSink sink;
    SearchWalk(options, progress, token, *store, sink).SearchFolder(folder);
    return store;
}

std::string relative(const ResultStore& store, FolderId folder, std::size_t rootLength) {
    const std::string path = store.folderPath(folder);
    return path.size() > rootLength ? path.substr(rootLength + 1) : "";
}

// The store's own kinds of each folder, or, with `shown`, those it shows after its removals.
FolderKindMap folderKinds(const ResultStore& store, std::size_t rootLength,
                          const ShownResults* shown = nullptr) {
    FolderKindMap found;
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (shown && shown->folderRemoved(f)) continue;
        std::vector<FolderKinds::Count> counts;
        if (shown)
            counts = shown->kinds().folderCounts(store, f);
        else
            store.kinds().forEach(f, [&](const FolderKinds::Count& c) { counts.push_back(c); });
        for (const FolderKinds::Count& count : counts) {
            const FileExtension& extension = shown ? shown->kinds().kinds()[count.kind].extension
                                                   : store.kinds().extension(count.kind);
            found[{relative(store, f, rootLength), std::string(extension.text())}] = {
                count.files, count.size, count.diskSize};
        }
    }
    return found;
}

// The kinds of the whole, by extension, those without files left out.
std::map<std::string, Sums> wholeKinds(const ShownKinds& kinds) {
    std::map<std::string, Sums> whole;
    for (const ShownKinds::Kind& kind : kinds.kinds())
        if (kind.files > 0)
            whole[std::string(kind.extension.text())] = {kind.files, kind.size, kind.diskSize};
    return whole;
}

// Whether `first` comes before `second` in the folder's own order, which the walk follows.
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

// Every file is counted by its kind in its own folder, whatever the limit (the small ones the
// reader passes over, the large ones the walk lists, a small file of two names), a file of
// several names once, at the first name met and by that name's kind; a mount point counts
// nothing. The kinds add up to the totals less the folders' own entries, and a walk with workers
// reading ahead counts exactly what one alone counts.
TEST(KindsWalk, EachFolderCountsItsOwnFilesOnceByKind) {
    TestTree tree;
    tree.file("top/a.TXT", 100);
    tree.file("top/b.txt", 2 * kMB);
    tree.file("top/noext", 10);
    tree.file("top/.hidden", 5);
    tree.file("top/x.tar.gz", 2 * kMB);
    tree.file("top/sub/same.bin", 3000);
    tree.folder("top/other");
    link((tree / "top/sub/same.bin").c_str(), (tree / "top/other/same.txt").c_str());
    tree.file("top/sub/big.iso", 3 * kMB);
    link((tree / "top/sub/big.iso").c_str(), (tree / "top/sub/big-again.img").c_str());
    for (int kind = 0; kind < 40; ++kind)
        tree.file("top/sub/deep/f.e" + std::to_string(kind), std::uint64_t(kind));
    tree.file("top/mnt/unseen.txt", 700);
    const bool subFirst = listedBefore(tree / "top", "sub", "other");
    const bool isoFirst = listedBefore(tree / "top/sub", "big.iso", "big-again.img");

    FolderKindMap single;
    for (const int workers : {1, 4}) {
        const auto store = walk(tree / "top", workers, true, MountPoints({tree / "top/mnt"}));
        const FolderKindMap found = folderKinds(*store, (tree / "top").size());
        const auto sums = [&](std::uint64_t files, std::uint64_t size,
                              std::vector<std::string> counted) {
            std::uint64_t disk = 0;
            for (const std::string& file : counted) disk += diskSize(tree / "top/" + file);
            return Sums{files, size, disk};
        };
        EXPECT_EQ(found.at({"", "txt"}), sums(2, 2 * kMB + 100, {"a.TXT", "b.txt"}));
        EXPECT_EQ(found.at({"", ""}), sums(2, 15, {"noext", ".hidden"}));
        EXPECT_EQ(found.at({"", "tar.gz"}), sums(1, 2 * kMB, {"x.tar.gz"}));
        if (subFirst) {
            EXPECT_EQ(found.at({"sub", "bin"}), sums(1, 3000, {"sub/same.bin"}));
            EXPECT_FALSE(found.contains({"other", "txt"}));
        } else {
            EXPECT_EQ(found.at({"other", "txt"}), sums(1, 3000, {"other/same.txt"}));
            EXPECT_FALSE(found.contains({"sub", "bin"}));
        }
        EXPECT_EQ(found.at({"sub", isoFirst ? "iso" : "img"}),
                  sums(1, 3 * kMB, {isoFirst ? "sub/big.iso" : "sub/big-again.img"}));
        EXPECT_FALSE(found.contains({"sub", isoFirst ? "img" : "iso"}));
        for (int kind = 0; kind < 40; ++kind)
            EXPECT_EQ(std::get<0>(found.at({"sub/deep", "e" + std::to_string(kind)})), 1u);
        for (const auto& [key, counts] : found) EXPECT_NE(key.first, "mnt");

        Sums all{};
        for (const auto& [key, counts] : found) {
            std::get<0>(all) += std::get<0>(counts);
            std::get<1>(all) += std::get<1>(counts);
            std::get<2>(all) += std::get<2>(counts);
        }
        const FolderTotals root = store->folderTotals(0);
        std::uint64_t entries = 0;
        std::uint64_t entriesOnDisk = 0;
        for (const char* folder : {"", "/sub", "/other", "/sub/deep"}) {
            entries += entrySize(tree / "top" + folder);
            entriesOnDisk += diskSize(tree / "top" + folder);
        }
        EXPECT_EQ(all, (Sums{root.files, root.size - entries, root.diskSize - entriesOnDisk}));
        if (workers == 1)
            single = found;
        else
            EXPECT_EQ(found, single);
    }
}

// A file the reader may list but not look at (a folder without the search right) is counted by
// its name's kind, with no size, as the totals count it.
TEST(KindsWalk, AFileThatCannotBeLookedAtCountsByItsName) {
    TestTree tree;
    tree.file("top/closed/secret.key", 100);
    tree.file("top/closed/notes", 100);
    chmod((tree / "top/closed").c_str(), 0444);
    const std::string found = runUnprivileged([&] {
        const auto store = walk(tree / "top", 1);
        std::ostringstream out;
        for (const auto& [key, sums] : folderKinds(*store, (tree / "top").size()))
            out << key.first << ' ' << key.second << ' ' << std::get<0>(sums) << ' '
                << std::get<1>(sums) << ' ' << std::get<2>(sums) << ';';
        out << store->folderTotals(0).files;
        return out.str();
    });
    chmod((tree / "top/closed").c_str(), 0755);
    EXPECT_EQ(found, "closed  1 0 0;closed key 1 0 0;2");
}

// Whatever the user removes (files, folders, a folder after a file of it, one name of a file
// with two), the kinds shown are what a new walk of the disk finds, for the whole and folder by
// folder; kinds are dropped with the totals.
TEST(KindsShown, AfterRemovalsTheKindsAreWhatANewWalkFinds) {
    TestTree tree;
    tree.file("top/keep.txt", 100);
    tree.file("top/gone.txt", 200);
    tree.file("top/a/first.log", 300);
    tree.folder("top/b");
    link((tree / "top/a/first.log").c_str(), (tree / "top/b/second.dat").c_str());
    tree.file("top/c/one.jpg", 400);
    tree.file("top/c/two.jpg", 500);
    tree.file("top/c/d/three.png", 600);
    tree.file("top/e/only.iso", 700);
    const bool aFirst = listedBefore(tree / "top", "a", "b");
    const std::string counted = aFirst ? "a/first.log" : "b/second.dat";
    const std::string other = aFirst ? "b/second.dat" : "a/first.log";

    std::shared_ptr<ResultStore> store = walk(tree / "top", 1, false);
    const ShownResults before(store, ResultOrder::endOfRun(*store),
                              std::make_shared<const FolderTree>(*store), true, true);
    const std::size_t root = (tree / "top").size();
    const auto rowOf = [&](const std::string& path) {
        for (RowId row = 0; row < store->rowCount(); ++row)
            if (store->filePath(row) == tree / "top/" + path) return row;
        ADD_FAILURE() << path;
        return RowId(0);
    };
    const auto folderOf = [&](const std::string& path) {
        for (FolderId folder = 0; folder < store->folderCount(); ++folder)
            if (store->folderPath(folder) == tree / "top/" + path) return folder;
        ADD_FAILURE() << path;
        return FolderId(0);
    };
    ShownResults shown = before.afterRemoval({{rowOf("gone.txt"), rowOf(counted)}, {}});
    shown = shown.afterRemoval({{rowOf("c/two.jpg")}, {}});
    shown = shown.afterRemoval({{}, {folderOf("c"), folderOf("e")}});
    for (const std::string& file : std::vector<std::string>{
             "gone.txt", counted, "c/two.jpg", "c/one.jpg", "c/d/three.png", "e/only.iso"})
        unlink((tree / "top/" + file).c_str());
    for (const char* folder : {"c/d", "c", "e"}) rmdir((tree / "top/" + folder).c_str());

    const auto again = walk(tree / "top", 1, false);
    EXPECT_EQ(folderKinds(*store, root, &shown), folderKinds(*again, root));
    EXPECT_EQ(wholeKinds(shown.kinds()), wholeKinds(ShownKinds(*again)));
    EXPECT_EQ(wholeKinds(shown.kinds()).count(aFirst ? "dat" : "log"), 1u)
        << "the file counts by its other name's kind: " << other;
    EXPECT_EQ(wholeKinds(before.kinds()).size(), 5u) << "the value removed from is unchanged";
    const KindId txt = store->kinds().find(FileExtension::of("x.txt"));
    EXPECT_EQ(shown.kindOf(rowOf("keep.txt")), txt);

    store->clearFolderTotals();
    EXPECT_FALSE(store->kinds().known());
    EXPECT_FALSE(walk(tree / "top", 1)->copyWithoutTotals()->kinds().known());
}

// Each kind's newest file, whatever the limit: one the reader passes over, a small file of two
// names the walk counts once, a row; after the newest row goes the next one shows, and after its
// folder goes the one left above it.
TEST(KindsShown, EachKindShowsItsNewestFileAsTheDiskHoldsIt) {
    TestTree tree;
    tree.file("top/small.txt", 100);
    tree.file("top/big.txt", 2 * kMB);
    tree.file("top/sub/mid.txt", 200);
    tree.file("top/sub/only.log", 300);
    tree.file("top/a.bin", 400);
    link((tree / "top/a.bin").c_str(), (tree / "top/b.bin").c_str());
    for (const auto& [file, seconds] :
         std::vector<std::pair<std::string, std::int64_t>>{{"top/small.txt", 1000},
                                                           {"top/big.txt", 3000},
                                                           {"top/sub/mid.txt", 2000},
                                                           {"top/sub/only.log", 1500},
                                                           {"top/a.bin", 2500}})
        ASSERT_TRUE(tree.setModified(file, seconds)) << file;
    const auto at = [](std::int64_t seconds) { return fileTimeOf(seconds, 0); };

    const std::shared_ptr<ResultStore> store = walk(tree / "top", 1);
    const ShownResults shown(store, ResultOrder::endOfRun(*store),
                             std::make_shared<const FolderTree>(*store), true, true);
    const auto newest = [&](const ShownResults& value, const char* name) {
        const KindId kind = store->kinds().find(FileExtension::of(name));
        return value.kinds().kinds().at(kind).newest;
    };
    ASSERT_EQ(store->rowCount(), 1u);
    EXPECT_EQ(newest(shown, "x.txt"), at(3000));
    EXPECT_EQ(newest(shown, "x.log"), at(1500));
    EXPECT_EQ(newest(shown, "x.bin"), at(2500));

    const ShownResults withoutRow = shown.afterRemoval({{0}, {}});
    EXPECT_EQ(newest(withoutRow, "x.txt"), at(2000));
    FolderId sub = 0;
    while (store->folderPath(sub) != tree / "top/sub") ++sub;
    const ShownResults withoutSub = withoutRow.afterRemoval({{}, {sub}});
    EXPECT_EQ(newest(withoutSub, "x.txt"), at(1000));
    EXPECT_EQ(newest(withoutSub, "x.bin"), at(2500));
    EXPECT_EQ(newest(shown, "x.txt"), at(3000)) << "the value removed from is unchanged";
}

}  // namespace
}  // namespace lumbrix::test
