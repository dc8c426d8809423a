#include <dirent.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "TestTree.h"
#include "Trash.h"

namespace lumbrix::test {
namespace {

std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

std::string infoValue(const std::string& info, const std::string& key) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The trash of a home whose data folder is in the test tree: each name that is hard to carry
// through a text file comes back exactly from the information file, as the file manager would
// read it to restore the file.
TEST(Trash, AwkwardNamesRoundTripThroughTheInformationFile) {
    TestTree tree;
    tree.folder("home/data");
    const std::string names[] = {"with space.bin", "100%.bin",         "%41literal",
                                 "new\nline.bin",  "caf\xe9-\xff.bin", "link"};
    for (const std::string& name : names)
        if (name != "link") tree.file("files/" + name, 10);
    tree.file("target", 10);
    tree.symlink("files/link", tree / "target");

    const std::string failures = inChild([&] {
        setenv("HOME", (tree / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (tree / "home/data").c_str(), 1);
        setenv("GIO_USE_VFS", "local", 1);
        std::string out;
        for (const std::string& name : names) {
            std::string error;
            if (!Trash::moveToTrash(tree / "files/" + name, error))
                out += name + ": " + error + "\n";
        }
        return out;
    });
    ASSERT_EQ(failures, "");

    const std::string trash = tree / "home/data/Trash";
    std::set<std::string> restored;
    for (const std::string& info : folderEntries(trash + "/info")) {
        std::ifstream file(trash + "/info/" + info, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str().rfind("[Trash Info]\n", 0), 0u);
        EXPECT_FALSE(infoValue(text.str(), "DeletionDate").empty());
        const std::string path = infoValue(text.str(), "Path");
        // The value is one line of plain text: the newline and the byte 0xff are escaped.
        for (const char c : path) EXPECT_TRUE(c > ' ' && c < 0x7f) << path;
        gchar* decoded = g_uri_unescape_string(path.c_str(), nullptr);
        ASSERT_NE(decoded, nullptr) << path;
        restored.insert(decoded);
        g_free(decoded);
        const std::string stored = info.substr(0, info.size() - std::string(".trashinfo").size());
        EXPECT_TRUE(exists(trash + "/files/" + stored)) << stored;
    }
    std::set<std::string> expected;
    for (const std::string& name : names) {
        expected.insert(tree / "files/" + name);
        EXPECT_FALSE(exists(tree / "files/" + name)) << name;
    }
    EXPECT_EQ(restored, expected);
    // The link went to the trash itself; what it pointed to stayed.
    EXPECT_TRUE(exists(tree / "target"));
}

TEST(Trash, AMissingFileIsAFailureWithAReason) {
    TestTree tree;
    tree.folder("home/data");
    const std::string result = inChild([&] {
        setenv("HOME", (tree / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (tree / "home/data").c_str(), 1);
        setenv("GIO_USE_VFS", "local", 1);
        std::string error;
        return Trash::moveToTrash(tree / "absent", error) ? std::string("moved") : error;
    });
    EXPECT_NE(result, "moved");
    EXPECT_FALSE(result.empty());
}

}  // namespace
}  // namespace lumbrix::test
