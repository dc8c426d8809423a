#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ChildProcess.h"
#include "FileRemover.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

FileRemover::Identity identity(const std::string& path) {
    FileRemover::Identity found;
    EXPECT_EQ(FileRemover::identify(path, found), 0) << path;
    return found;
}

TEST(FileRemover, RemovesTheFileItWasShown) {
    TestTree tree;
    tree.file("dir/odd \n\xff name", 10);
    const std::string path = tree / "dir/odd \n\xff name";
    EXPECT_EQ(FileRemover::remove(path, identity(path)), 0);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(FileRemover::remove(path, {}), ENOENT);
}

// A symbolic link put where the file was is neither followed nor removed: the file it points to,
// elsewhere, survives, and so does the link, since it is not the file that was shown.
TEST(FileRemover, ASymlinkSwappedInIsRefusedAndItsTargetSurvives) {
    TestTree tree;
    tree.file("dir/big", 10);
    tree.file("precious", 10);
    const std::string path = tree / "dir/big";
    const FileRemover::Identity shown = identity(path);
    ASSERT_EQ(unlink(path.c_str()), 0);
    tree.symlink("dir/big", tree / "precious");
    EXPECT_EQ(FileRemover::remove(path, shown), ESTALE);
    EXPECT_TRUE(exists(tree / "precious"));
    EXPECT_TRUE(exists(path));

    // The same for a file of the same name put in its place.
    ASSERT_EQ(unlink(path.c_str()), 0);
    tree.file("dir/big", 10);
    EXPECT_EQ(FileRemover::remove(path, shown), ESTALE);
    EXPECT_TRUE(exists(path));
}

// A symbolic link to a folder put in place of a folder on the way is followed as a path would be,
// but the entry there is not the one shown, so nothing is removed.
TEST(FileRemover, AFolderSwappedForALinkDoesNotRedirectTheRemoval) {
    TestTree tree;
    tree.file("dir/big", 10);
    tree.file("elsewhere/big", 10);
    const FileRemover::Identity shown = identity(tree / "dir/big");
    ASSERT_EQ(rename((tree / "dir").c_str(), (tree / "moved").c_str()), 0);
    tree.symlink("dir", tree / "elsewhere");
    EXPECT_EQ(FileRemover::remove(tree / "dir/big", shown), ESTALE);
    EXPECT_TRUE(exists(tree / "elsewhere/big"));
}

TEST(FileRemover, AFolderIsNeverRemoved) {
    TestTree tree;
    tree.folder("dir/sub");
    const std::string path = tree / "dir/sub";
    FileRemover::Identity shown;
    EXPECT_EQ(FileRemover::identify(path, shown), EISDIR);
    EXPECT_EQ(FileRemover::remove(path, shown), EISDIR);
    EXPECT_TRUE(exists(path));
}

// A folder goes with everything in it; links inside are removed, never followed, so what they
// point to survives; a folder renamed away and another put in its place is left alone.
TEST(FileRemover, AFolderGoesWholeWithoutFollowingLinks) {
    TestTree tree;
    tree.file("doomed/a/b/deep \xff", 10);
    tree.file("doomed/top", 10);
    tree.file("precious/keep", 10);
    tree.symlink("doomed/a/to-precious", tree / "precious");
    tree.symlink("doomed/to-keep", tree / "precious/keep");
    FileRemover::Identity shown;
    ASSERT_EQ(FileRemover::identify(tree / "doomed", shown), EISDIR);
    EXPECT_EQ(FileRemover::removeFolder(tree / "doomed", shown), 0);
    EXPECT_FALSE(exists(tree / "doomed"));
    EXPECT_TRUE(exists(tree / "precious/keep"));

    tree.file("swapped/x", 1);
    ASSERT_EQ(FileRemover::identify(tree / "swapped", shown), EISDIR);
    ASSERT_EQ(rename((tree / "swapped").c_str(), (tree / "moved").c_str()), 0);
    tree.file("swapped/y", 1);
    EXPECT_EQ(FileRemover::removeFolder(tree / "swapped", shown), ESTALE);
    EXPECT_TRUE(exists(tree / "swapped/y"));
    ASSERT_EQ(unlink((tree / "swapped/y").c_str()), 0);
    ASSERT_EQ(rmdir((tree / "swapped").c_str()), 0);
    tree.symlink("swapped", tree / "moved");
    EXPECT_EQ(FileRemover::removeFolder(tree / "swapped", shown), ESTALE)
        << "a link to the folder shown is not the folder";
    EXPECT_TRUE(exists(tree / "moved/x"));
}

TEST(FileRemover, AFileInAReadOnlyFolderStaysAndSaysWhy) {
    TestTree tree;
    tree.file("locked/big", 10);
    chmod((tree / "locked").c_str(), 0555);
    const std::string path = tree / "locked/big";
    const std::string result = inChild(
        [&] {
            FileRemover::Identity shown;
            if (FileRemover::identify(path, shown) != 0) return std::string("unidentified");
            return std::to_string(FileRemover::remove(path, shown));
        },
        true);
    EXPECT_EQ(result, std::to_string(EACCES));
    EXPECT_TRUE(exists(path));
}

}  // namespace
}  // namespace lumbrix::test
