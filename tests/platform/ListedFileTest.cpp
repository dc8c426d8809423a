#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "FileSystem.h"
#include "ListedFile.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

// A file below a starting folder is opened the way a walk reached it, with openat2 and without:
// at any depth, never through a symbolic link (a folder or the file itself), never onto another
// mount, never anything but what is below the start.
TEST(ListedFile, OpensBelowAFolderOnlyAsAWalkWould) {
    TestTree tree;
    tree.file("start/a/b/file", 10);
    tree.file("outside", 10);
    tree.symlink("start/link", "a/b");
    tree.symlink("start/a/b/file-link", "file");
    tree.symlink("start/up", "..");
    // A path far longer than the kernel takes whole.
    const std::string name(200, 'd');
    const int bottom = tree.chain("start/deep", name, 40);
    ASSERT_GE(bottom, 0);
    const FileDescriptor deepFolder(bottom);
    const int deepFile = ::openat(bottom, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(deepFile, 0);
    ::close(deepFile);
    std::string deep = "deep";
    for (int level = 0; level < 40; ++level) deep += "/" + name;
    deep += "/file";
    ASSERT_GT(deep.size(), std::size_t(PATH_MAX));

    tree.folder("start/mount");
    const bool mounted = ::geteuid() == 0 && ::mount("lumbrix-test", (tree / "start/mount").c_str(),
                                                     "tmpfs", 0, nullptr) == 0;
    if (mounted) tree.file("start/mount/file", 10);

    struct Case {
        std::string relative;
        int error;  // 0: opened
    };
    std::vector<Case> cases = {
        {"a/b/file", 0},      {deep, 0}, {"link/file", ELOOP}, {"a/b/file-link", ELOOP},
        {"a/b/none", ENOENT},
    };
    if (mounted) cases.push_back({"mount/file", EXDEV});
    const int start = FileSystem::openStartFolder((tree / "start").c_str());
    ASSERT_GE(start, 0);
    const FileDescriptor owned(start);
    for (const Case& k : cases) {
        for (const bool withOpenat2 : {true, false}) {
            const int fd = withOpenat2 ? ListedFile::open(start, k.relative)
                                       : ListedFile::openFolderByFolder(start, k.relative);
            const FileDescriptor file(fd < 0 ? -1 : fd);
            EXPECT_EQ(fd < 0 ? -fd : 0, k.error)
                << k.relative.substr(0, 40) << (withOpenat2 ? " (openat2)" : " (by folder)");
        }
    }
    // A folder to open its files from, as strictly.
    std::vector<Case> folders = {
        {"a/b", 0},    {deep.substr(0, deep.size() - 5), 0}, {"link", ELOOP}, {"a/b/file", ENOTDIR},
        {"up", ELOOP},
    };
    if (mounted) folders.push_back({"mount", EXDEV});
    for (const Case& k : folders) {
        for (const bool withOpenat2 : {true, false}) {
            const int fd = withOpenat2 ? ListedFile::openFolder(start, k.relative)
                                       : ListedFile::openFolderByFolder(start, k.relative, true);
            const FileDescriptor folder(fd < 0 ? -1 : fd);
            EXPECT_EQ(fd < 0 ? -fd : 0, k.error)
                << k.relative.substr(0, 40) << (withOpenat2 ? " (openat2)" : " (by folder)");
            if (fd >= 0) {
                EXPECT_EQ(::faccessat(fd, "file", F_OK, 0), 0) << k.relative.substr(0, 40);
            }
        }
    }
    // Nothing above the start, whichever way it is named.
    EXPECT_LT(ListedFile::open(start, "up/outside"), 0);
    EXPECT_LT(ListedFile::openFolderByFolder(start, "../outside"), 0);
    if (mounted) ::umount((tree / "start/mount").c_str());
}

// A file's time past what 64 bits of nanoseconds hold comes back at the range's end, as the walk
// keeps it, so that the copies' check before a removal compares like with like.
TEST(ListedFile, TimesBeyondTheRangeAreHeldAtItsEnds) {
    TestTree tree;
    tree.file("late", 1);
    tree.file("early", 1);
    tree.file("now", 1);
    // Not every file system keeps times so far out; those that do not are not the point here.
    if (!tree.setModified("late", 10'000'000'000, 5))
        GTEST_SKIP() << "the file system keeps no such times";
    const bool early = tree.setModified("early", -10'000'000'000);
    ASSERT_TRUE(tree.setModified("now", 1'700'000'000, 7));
    const struct {
        const char* name;
        std::int64_t modified;
    } cases[] = {{"late", INT64_MAX}, {"early", INT64_MIN + 1}, {"now", 1'700'000'000'000'000'007}};
    for (const auto& c : cases) {
        ListedFile::Status status;
        ASSERT_EQ(ListedFile::entryStatus(tree / c.name, status), 0) << c.name;
        struct stat info {};
        ::lstat((tree / c.name).c_str(), &info);
        // ext4 keeps no time before 1901: it cut that one to its own range.
        if (c.modified == INT64_MIN + 1 && (!early || info.st_mtim.tv_sec != -10'000'000'000))
            continue;
        EXPECT_EQ(status.modified, c.modified) << c.name;
    }
}

}  // namespace
}  // namespace lumbrix::test
