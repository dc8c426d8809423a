#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "ChildProcess.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

// Every test leaves its tree behind if this fails, and the temporary folder fills up run by run.
TEST(TestTree, GoesWithEverythingInItHoweverDeepAndWhateverItsRights) {
    std::string path;
    {
        TestTree tree;
        path = tree.path();
        tree.file("a/b/c/file", 10);
        tree.folder("a/b/d/e");
        tree.folder("wide/1/x");
        tree.folder("wide/2/y");
        // Deeper than a path may be, so nothing that goes by whole paths can remove it.
        close(tree.chain("deep", "level-name", 400));
        tree.file("locked/inner/file", 1);
        chmod((tree / "locked/inner").c_str(), 0);
        chmod((tree / "locked").c_str(), 0);
        tree.symlink("link", path);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// A child that throws ends there: it never unwinds into the test that forked it, whose trees are
// the parent's.
TEST(ChildProcess, ABodyThatThrowsEndsTheChildWithoutTouchingTheParentsTree) {
    TestTree tree;
    tree.file("kept", 1);
    EXPECT_EQ(inChild([]() -> std::string { throw std::runtime_error("fails in the child"); }), "");
    EXPECT_TRUE(std::filesystem::exists(tree / "kept"));
}

}  // namespace
}  // namespace lumbrix::test
