#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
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
    // Nothing above the start, whichever way it is named.
    EXPECT_LT(ListedFile::open(start, "up/outside"), 0);
    EXPECT_LT(ListedFile::openFolderByFolder(start, "../outside"), 0);
    if (mounted) ::umount((tree / "start/mount").c_str());
}

}  // namespace
}  // namespace lumbrix::test
