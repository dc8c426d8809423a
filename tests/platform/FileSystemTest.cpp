#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FileSystem.h"

namespace lumbrix::test {
namespace {

// A row leaves a result list only when isGone says so: for an entry that is not there, never for
// one that is there in another form or that merely cannot be examined.
TEST(FileSystem, GoneMeansNothingIsThere) {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/lumbrix-gone-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path root(folder);
    std::ofstream(root / "file") << "x";
    std::filesystem::create_directory(root / "folder");
    std::filesystem::create_symlink(root / "missing", root / "dangling");
    std::filesystem::create_symlink(root / "loop", root / "loop");

    const struct {
        const char* path;
        bool gone;
    } cases[] = {
        {"file", false},        // there
        {"missing", true},      // ENOENT
        {"file/below", true},   // ENOTDIR: the folder on the way is a file now
        {"folder", false},      // there in another form
        {"dangling", false},    // the link itself is there
        {"loop/below", false},  // ELOOP: cannot be examined
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystem::isGone((root / c.path).string()), c.gone) << c.path;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lumbrix::test
