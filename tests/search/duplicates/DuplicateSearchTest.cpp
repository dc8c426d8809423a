#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeadMount.h"
#include "DuplicateJob.h"
#include "DuplicateSearch.h"
#include "ResultsFile.h"
#include "SearchHarness.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// `size` bytes of a pattern, with the byte at `changed` (if inside) turned into another.
std::string content(std::size_t size, std::size_t changed = SIZE_MAX) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    if (changed < size) bytes[changed] = '#';
    return bytes;
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Walks `folder` listing every file and finds the copies among the rows.
struct Found {
    SearchHarness search;
    DuplicateGroups groups;
    DuplicateSearch::Figures figures;

    explicit Found(const std::string& folder) {
        SearchSettings settings = SearchHarness::folderSettings(folder);
        settings.skipSmall = false;
        search.search(settings);
        std::vector<RowId> rows(search.store.rowCount());
        for (RowId row = 0; row < rows.size(); ++row) rows[row] = row;
        const CancelToken token;
        DuplicateSearch::Progress progress;
        groups = DuplicateSearch::find(search.store, rows, token, progress, &figures, 2);
    }
    // Each group as "name:kind name:kind ..." by name (the walk's order is the file system's),
    // groups as found.
    std::vector<std::string> text() const {
        std::vector<std::string> out;
        for (const DuplicateGroups::Group& group : groups.groups) {
            std::vector<std::string> members;
            for (std::uint32_t i = 0; i < group.members.size(); ++i)
                members.push_back(std::string(search.store.name(group.members[i].row)) + ':' +
                                  DuplicateGroups::Group::kindText(group.kind(i)));
            std::sort(members.begin(), members.end());
            std::string line;
            for (const std::string& member : members) line += (line.empty() ? "" : " ") + member;
            out.push_back(line);
        }
        return out;
    }
};

// Size first, edges next, whole content last: files that differ anywhere are apart; names of one
// file are one file; empty and unique files take no part.
TEST(DuplicateSearch, GroupsFilesOfTheSameContentOnly) {
    TestTree tree;
    constexpr std::size_t kSize = 300'000;
    struct File {
        const char* name;
        std::string bytes;
    };
    const std::vector<File> files = {
        {"a1", content(kSize)},
        {"a2", content(kSize)},
        {"sub/a3", content(kSize)},
        {"start", content(kSize, 0)},                // differs in its first block
        {"middle", content(kSize, kSize / 2)},       // only a whole read tells
        {"middle2", content(kSize, kSize / 2 + 1)},  // same edges as both above
        {"end", content(kSize, kSize - 1)},          // differs in its last block
        {"s1", content(100)},                        // small: hashed whole with its edges
        {"s2", content(100)},
        {"other", content(kSize + 1)},
        {"empty1", ""},
        {"empty2", ""},
    };
    tree.folder("sub");
    for (const File& file : files) write(tree / file.name, file.bytes);
    ASSERT_EQ(::link((tree / "a1").c_str(), (tree / "sub/a1-link").c_str()), 0);
    ASSERT_EQ(::link((tree / "start").c_str(), (tree / "start-link").c_str()), 0);

    const Found found(tree.path());
    // Largest waste first; a hard link is listed with its file but frees nothing.
    std::vector<std::string> groups = found.text();
    ASSERT_EQ(groups.size(), 2u);
    for (const char* name : {"a1:", "a2:", "a3:", "a1-link:ﾘﾝｸ"})
        EXPECT_NE(groups[0].find(name), std::string::npos) << groups[0];
    EXPECT_EQ(groups[1], "s1:ｺﾋﾟｰ s2:ｺﾋﾟｰ");
    EXPECT_EQ(found.groups.groups[0].waste(), 2 * kSize);
    EXPECT_EQ(found.groups.groups[0].storages(), 3u);
    // The hashes of the first group differ from the second's, and are of the content.
    EXPECT_NE(found.groups.groups[0].hashLow, found.groups.groups[1].hashLow);

    // Read whole: only a1, a2, a3, middle and middle2 (same size and edges); the other files of
    // their size stop at their edges (two blocks), the small ones at their 100 bytes.
    EXPECT_EQ(found.figures.candidateFiles, 9u);
    EXPECT_EQ(found.figures.bytesRead, 5 * kSize + 7 * 8192 + 2 * 100);
}

// An XFS file system in a loop-mounted image, where the test folder's own file system makes no
// reflinks (ext4 and tmpfs do not): needs root, loop devices and mkfs.xfs. Taken away with the
// object.
class XfsImage {
public:
    explicit XfsImage(const TestTree& tree) : mImage(tree / "xfs.img"), mMount(tree / "xfs") {
        if (::geteuid() != 0) {
            mFailure = "not root: no loop mount";
            return;
        }
        tree.folder("xfs");
        if (std::system(("truncate -s 320M " + mImage + " && mkfs.xfs -q -m reflink=1 " + mImage +
                         " >/dev/null 2>&1 && mount -o loop " + mImage + " " + mMount +
                         " >/dev/null 2>&1")
                            .c_str()) != 0)
            mFailure = "no XFS image could be made and mounted (mkfs.xfs, loop devices)";
        else
            mMounted = true;
    }
    ~XfsImage() {
        if (mMounted) static_cast<void>(std::system(("umount " + mMount).c_str()));
    }
    XfsImage(const XfsImage&) = delete;
    XfsImage& operator=(const XfsImage&) = delete;

    const std::string& failure() const { return mFailure; }
    const std::string& path() const { return mMount; }

private:
    std::string mImage;
    std::string mMount;
    std::string mFailure;
    bool mMounted = false;
};

bool reflink(const std::string& from, const std::string& to) {
    const int source = ::open(from.c_str(), O_RDONLY);
    const int target = ::open(to.c_str(), O_WRONLY | O_CREAT, 0644);
    const bool cloned = source >= 0 && target >= 0 && ::ioctl(target, FICLONE, source) == 0;
    if (source >= 0) ::close(source);
    if (target >= 0) ::close(target);
    if (!cloned) ::unlink(to.c_str());
    return cloned;
}

// Files shared by reflink hold the same blocks: grouped as sharing, nothing to free, not read
// beyond their edges; a plain copy beside them is a copy.
TEST(DuplicateSearch, ReflinkedFilesShareTheirBlocks) {
    TestTree tree;
    tree.folder("files");
    std::string folder = tree / "files";
    write(folder + "/original", content(1 << 20));
    std::unique_ptr<XfsImage> image;
    if (!reflink(folder + "/original", folder + "/clone")) {
        image = std::make_unique<XfsImage>(tree);
        if (!image->failure().empty())
            GTEST_SKIP() << "the test folder's file system makes no reflinks, and "
                         << image->failure();
        folder = image->path();
        write(folder + "/original", content(1 << 20));
        ASSERT_TRUE(reflink(folder + "/original", folder + "/clone"));
    }
    write(folder + "/copy", content(1 << 20));
    // A clone whose first block was written again (with the same bytes): that block is its own,
    // the rest still shared.
    ASSERT_TRUE(reflink(folder + "/original", folder + "/partial"));
    {
        const std::string block = content(4096);
        const int fd = ::open((folder + "/partial").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, block.data(), block.size(), 0), 4096);
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    }
    const Found found(folder);
    ASSERT_EQ(found.groups.groups.size(), 1u);
    const DuplicateGroups::Group& group = found.groups.groups[0];
    ASSERT_EQ(group.members.size(), 4u);
    std::map<std::string, DuplicateGroups::Group::Kind> kinds;
    for (std::uint32_t i = 0; i < 4; ++i)
        kinds[std::string(found.search.store.name(group.members[i].row))] = group.kind(i);
    // The original and its clone are one storage (whichever comes first shows as the copy).
    EXPECT_NE(kinds["original"] == DuplicateGroups::Group::Kind::Shared,
              kinds["clone"] == DuplicateGroups::Group::Kind::Shared);
    EXPECT_EQ(kinds["copy"] == DuplicateGroups::Group::Kind::Shared, false);
    EXPECT_EQ(kinds["partial"], DuplicateGroups::Group::Kind::Copy);
    EXPECT_EQ(group.storages(), 3u);
    // The copy frees its whole size, the partial clone only its rewritten block.
    EXPECT_EQ(group.waste(), (std::uint64_t{1} << 20) + 4096);
    // The copy, the partial clone and one of the two are read whole, the other only at its edges.
    EXPECT_EQ(found.figures.bytesRead, 3 * (std::uint64_t{1} << 20) + 4 * 8192);

    // Saved and read back, the group frees the same.
    const std::vector<RowId> rows = [&] {
        std::vector<RowId> all(found.search.store.rowCount());
        for (RowId row = 0; row < all.size(); ++row) all[row] = row;
        return all;
    }();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ResultsFacts facts;
    facts.started = facts.ended = QDateTime::currentDateTime();
    ASSERT_TRUE(ResultsFile::write(buffer, facts, {}, found.search.store, rows, {}, &found.groups));
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ResultStore store;
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    ASSERT_TRUE(ResultsFile::read(buffer, QStringLiteral("saved"), store, contents, error))
        << error.message().toStdString();
    ASSERT_EQ(contents.duplicates.groups.size(), 1u);
    EXPECT_EQ(contents.duplicates.groups[0].waste(), group.waste());
}

// The keep-one rules: every member but the names of one file, chosen by age and by a folder;
// a group without a file in the folder to keep is left alone and counted.
TEST(DuplicateGroups, AllButOneKeepsTheFileTheRuleNames) {
    using Keep = DuplicateGroups::Keep;
    ResultStore store;
    const FolderId home = store.addFolder(kNoFolder, "/home");
    const FolderId backup = store.addFolder(home, "backup");
    const FolderId photos = store.addFolder(home, "photos");
    const RowId a = store.addRow(home, "a", 10, 10);
    const RowId b = store.addRow(backup, "b", 10, 10);
    const RowId bLink = store.addRow(backup, "b-link", 10, 10);
    const RowId c = store.addRow(home, "c", 10, 10);
    const RowId d = store.addRow(photos, "d", 20, 20);
    const RowId e = store.addRow(home, "e", 20, 20);
    const RowId f = store.addRow(photos, "f", 20, 20);
    DuplicateGroups groups;
    groups.computed = true;
    // a modified at 300, b (two names) at 100, c at 200.
    groups.groups.push_back(
        {10, 0, 0, {{a, 0, 0, 300}, {b, 1, 1, 100}, {bLink, 1, 1, 100}, {c, 3, 3, 200}}});
    // d and f at the same time, e later: a tie keeps the first.
    groups.groups.push_back({20, 0, 0, {{d, 0, 0, 50}, {e, 1, 1, 70}, {f, 2, 2, 50}}});
    struct Case {
        Keep keep;
        std::string folder;
        std::vector<RowId> removed;
        std::size_t leftAlone;
    };
    const std::vector<Case> cases = {
        {Keep::Oldest, "", {a, c, e, f}, 0},                             // b and d are the oldest
        {Keep::Oldest, "/home/backup", {a, c, e, f}, 0},                 // the folder plays no part
        {Keep::Newest, "", {b, bLink, c, d, f}, 0},                      // a and e are the newest
        {Keep::OldestOutside, "/home/backup", {a, b, bLink, e, f}, 0},   // c, then d
        {Keep::OldestOutside, "/home/backup/", {a, b, bLink, e, f}, 0},  // a trailing slash
        {Keep::OldestOutside, "/home/back", {a, c, e, f}, 0},  // not a folder of these files
        {Keep::OldestOutside, "/home", {a, c, e, f}, 0},       // all inside: the oldest
        {Keep::OldestInside, "/home/backup", {a, c}, 1},       // b; no file of d's group
        {Keep::OldestInside, "/home/photos", {e, f}, 1},       // d; none of a's group
        {Keep::OldestInside, "/home/photos/", {e, f}, 1},
        {Keep::OldestInside, "/home/back", {}, 2},       // a name's prefix is no folder
        {Keep::OldestInside, "/home", {a, c, e, f}, 0},  // all inside: the oldest
        {Keep::OldestInside, "", {}, 2},
    };
    for (const Case& test : cases) {
        const DuplicateGroups::Selection selection =
            groups.allButOne(store, test.keep, test.folder);
        EXPECT_EQ(selection.rows, test.removed) << int(test.keep) << " " << test.folder;
        EXPECT_EQ(selection.leftAlone, test.leftAlone) << int(test.keep) << " " << test.folder;
    }
}

// A copy is removed only while it is the file that was hashed, as it was hashed.
TEST(DuplicateSearch, UnchangedTellsAFileChangedSinceHashing) {
    TestTree tree;
    write(tree / "copy", content(5000));
    struct stat info;
    ASSERT_EQ(::stat((tree / "copy").c_str(), &info), 0);
    const FileIdentity identity{info.st_dev, info.st_ino, 1};
    const std::int64_t modified =
        std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const std::string path = tree / "copy";
    EXPECT_TRUE(DuplicateSearch::unchanged(path, identity, 5000, modified));
    EXPECT_FALSE(DuplicateSearch::unchanged(path, identity, 5001, modified)) << "size";
    EXPECT_FALSE(DuplicateSearch::unchanged(path, identity, 5000, modified + 1)) << "time";
    FileIdentity other = identity;
    ++other.inode;
    EXPECT_FALSE(DuplicateSearch::unchanged(path, other, 5000, modified)) << "another file";
    // Replaced by a symbolic link to the very file: never followed.
    ASSERT_EQ(::rename(path.c_str(), (tree / "moved").c_str()), 0);
    ASSERT_EQ(::symlink((tree / "moved").c_str(), path.c_str()), 0);
    EXPECT_FALSE(DuplicateSearch::unchanged(path, identity, 5000, modified)) << "link";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_FALSE(DuplicateSearch::unchanged(path, identity, 5000, modified)) << "gone";
    // Rewritten in place after hashing: same file, same size, another time.
    write(tree / "twin", content(5000));
    const Found found(tree.path());
    ASSERT_EQ(found.groups.groups.size(), 1u);
    const DuplicateGroups::Member member = found.groups.groups[0].members[0];
    const std::string first = found.search.store.filePath(member.row);
    const FileIdentity firstIdentity = found.search.store.identity(member.row);
    EXPECT_TRUE(DuplicateSearch::unchanged(first, firstIdentity, 5000, member.modified));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write(first, content(5000, 10));
    EXPECT_FALSE(DuplicateSearch::unchanged(first, firstIdentity, 5000, member.modified));
}

// How much of the file at `path` the page cache holds: "all", "none" or "some" of its pages.
std::string cached(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) return "unknown";
    void* map = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return "unknown";
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages(std::size_t((info.st_size + page - 1) / page));
    const bool told = ::mincore(map, std::size_t(info.st_size), pages.data()) == 0;
    ::munmap(map, std::size_t(info.st_size));
    if (!told) return "unknown";
    const auto held =
        std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; });
    return held == 0 ? "none" : std::size_t(held) == pages.size() ? "all" : "some";
}

// Hashing takes what the page cache holds from it and leaves it there, and lets go of what it had
// to bring from the disk, whether a file is read whole at first sight or by its edges and then
// whole: a search of a large tree does not push out of the cache what others use.
TEST(DuplicateSearch, LeavesThePageCacheAsItFoundIt) {
    TestTree tree;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"small-cached", content(20'000)},    {"small-read", content(20'000)},
        {"large-cached", content(3'000'000)}, {"large-read", content(3'000'000)},
        {"unique", content(7'000)},  // in the cache throughout, unless something else empties it
    };
    for (const auto& [name, bytes] : files) {
        write(tree / name, bytes);
        const int fd = ::open((tree / name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fsync(fd), 0);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        if (cached(tree / name) != "none")
            GTEST_SKIP() << "the test folder's file system keeps its pages: " << tree.path();
    }
    for (const char* name : {"small-cached", "large-cached", "unique"}) {
        std::ifstream in(tree / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(cached(tree / name), "all") << name;
    }

    const Found found(tree.path());
    ASSERT_EQ(found.text(), (std::vector<std::string>{"large-cached:ｺﾋﾟｰ large-read:ｺﾋﾟｰ",
                                                      "small-cached:ｺﾋﾟｰ small-read:ｺﾋﾟｰ"}));
    EXPECT_EQ(cached(tree / "small-read"), "none");
    EXPECT_EQ(cached(tree / "large-read"), "none");
    if (cached(tree / "unique") != "all") GTEST_SKIP() << "something else emptied the cache";
    EXPECT_EQ(cached(tree / "small-cached"), "all");
    EXPECT_EQ(cached(tree / "large-cached"), "all");
}

// Copies are found at any depth (the walk reaches paths far longer than the kernel takes whole,
// and so does the hashing); a file that cannot be read is named with its reason, not dropped
// without a word; a folder replaced by a symbolic link since the walk is not followed, even to
// the very file listed.
TEST(DuplicateSearch, ReachesAnyDepthNamesTheUnreadableAndFollowsNoLink) {
    TestTree tree;
    const std::string name(200, 'd');
    const int bottom = tree.chain("deep", name, 30);
    ASSERT_GE(bottom, 0);
    for (const char* file : {"one", "two"}) {
        const int fd = ::openat(bottom, file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string bytes = content(5000);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    }
    ::close(bottom);
    tree.folder("open");
    write(tree / "open/a", content(7000));
    write(tree / "open/b", content(7000));
    write(tree / "open/closed", content(7000));
    ::chmod((tree / "open/closed").c_str(), 0);
    tree.folder("moved");
    write(tree / "moved/x", content(9000));
    write(tree / "y", content(9000));
    ::chmod(tree.path().c_str(), 0777);

    const std::string result = runUnprivileged([&] {
        SearchHarness search;
        SearchSettings settings = SearchHarness::folderSettings(tree.path());
        settings.skipSmall = false;
        search.search(settings);
        // After the walk, the folder of x is replaced by a link to where it went.
        if (::rename((tree / "moved").c_str(), (tree / "elsewhere").c_str()) != 0 ||
            ::symlink("elsewhere", (tree / "moved").c_str()) != 0)
            return std::string("could not replace the folder");
        std::vector<RowId> rows(search.store.rowCount());
        for (RowId row = 0; row < rows.size(); ++row) rows[row] = row;
        const CancelToken token;
        DuplicateSearch::Progress progress;
        const DuplicateGroups groups = DuplicateSearch::find(search.store, rows, token, progress);
        std::string out;
        for (const DuplicateGroups::Group& group : groups.groups) {
            out += "group";
            std::vector<std::string> names;
            for (const DuplicateGroups::Member& member : group.members)
                names.emplace_back(search.store.name(member.row));
            std::sort(names.begin(), names.end());
            for (const std::string& member : names) out += ' ' + member;
            out += '\n';
        }
        for (const DuplicateGroups::Unreadable& file : groups.unreadable)
            out += "unreadable " + std::string(search.store.name(file.row)) + ' ' +
                   std::to_string(file.error) + '\n';
        return out;
    });
    EXPECT_EQ(result,
              "group a b\ngroup one two\nunreadable closed " + std::to_string(EACCES) + "\n");
}

// Cancel while a read waits on a network mount that stopped answering: the search is left
// behind at once, and ends by itself once the mount answers.
TEST(DuplicateSearch, CancelLeavesABlockedReadBehind) {
    TestTree tree;
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) GTEST_SKIP() << dead.failure();
    auto store = std::make_shared<ResultStore>();
    const FolderId remote = store->addFolder(kNoFolder, tree / "remote");
    store->addRow(remote, "one", 4096, 4096, {1, 10, 1});
    store->addRow(remote, "two", 4096, 4096, {1, 11, 1});
    DuplicateJob job;
    ASSERT_TRUE(job.start(store, {0, 1}));
    EXPECT_FALSE(job.waitEnded(std::chrono::milliseconds(200))) << "the open should block";
    auto stopped = std::async(std::launch::async, [&] { return job.stop(); });
    const bool answered = stopped.wait_for(kPatience) == std::future_status::ready;
    dead.release();
    ASSERT_TRUE(answered) << "Cancel waited for the dead mount";
    EXPECT_FALSE(stopped.get()) << "the blocked search is left behind";
    EXPECT_FALSE(job.takeGroups().computed);
}

}  // namespace
}  // namespace lumbrix::test
