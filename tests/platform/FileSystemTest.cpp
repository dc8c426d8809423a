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

// A cache tag counts only as a regular file that starts with the whole signature: anything else a
// folder may hold under that name leaves it an ordinary folder.
TEST(FileSystem, CacheTagNeedsItsSignatureInARegularFile) {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/lumbrix-tag-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path root(folder);
    const std::string signature = "Signature: 8a477f597d28d172789f06886806bc55";
    const auto make = [&root](const char* name, const std::string& text) {
        std::filesystem::create_directory(root / name);
        if (!text.empty()) std::ofstream(root / name / "CACHEDIR.TAG") << text;
        return root / name;
    };
    const struct {
        std::filesystem::path folder;
        bool tagged;
    } cases[] = {
        {make("tagged", signature + "\n# made by a cache\n"), true},
        {make("exact", signature), true},
        {make("short", signature.substr(0, 30)), false},
        {make("wrong", "Signature: 00000000000000000000000000000000"), false},
        {make("none", ""), false},
    };
    std::filesystem::create_directory(root / "linked");
    std::filesystem::create_symlink(root / "tagged" / "CACHEDIR.TAG", root / "linked" / "CACHEDIR.TAG");
    std::filesystem::create_directory(root / "folder");
    std::filesystem::create_directory(root / "folder" / "CACHEDIR.TAG");
    for (const auto& c : cases) {
        const int fd = FileSystem::openStartFolder(c.folder.c_str());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(FileSystem::holdsCacheTag(fd), c.tagged) << c.folder;
        close(fd);
    }
    for (const char* name : {"linked", "folder"}) {
        const int fd = FileSystem::openStartFolder((root / name).c_str());
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(FileSystem::holdsCacheTag(fd)) << name;
        close(fd);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lumbrix::test
