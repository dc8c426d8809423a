#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FolderArgument.h"
#include "TestTree.h"

namespace lumbrix {
namespace {

// The cases the window and the scanner both meet, against a real tree: "real/inner" reached
// through the link "a/link", so that "a/link/.." is "real", which the text alone would take for
// "a".
TEST(FolderArgument, NamesTheFolderTheKernelWouldReach) {
    test::TestTree tree;
    tree.folder("a");
    tree.folder("real/inner");
    tree.symlink("a/link", tree / "real/inner");
    const std::string top = tree.path();
    struct Case {
        std::string folder;
        std::string current;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"", top, ""},
        {"/", top, "/"},
        {"//", top, "/"},
        {"///usr//lib/", top, "/usr/lib"},
        {".", top, top},
        {"a/", top, top + "/a"},
        {"./a/.", top, top + "/a"},
        {"a/link/..", top, top + "/real"},
        {top + "/a/link/../inner/", "/", top + "/real/inner"},
        {"..", top + "/a/link", top + "/real"},
        {"a/missing/../x", top, top + "/a/missing/../x"},
        {"/..", top, "/"},
        {"\xff\n", "/home/me", "/home/me/\xff\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("\"" + test.folder + "\" in " + test.current);
        EXPECT_EQ(FolderArgument::target(test.folder, test.current), test.target);
    }
    // By the bytes alone, ".." stays for the kernel to resolve.
    EXPECT_EQ(FolderArgument::absolute("../x", "/home/me"), "/home/me/../x");
}

}  // namespace
}  // namespace lumbrix
