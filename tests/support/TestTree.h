#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumbrix::test {

// A real folder tree in a fresh temporary folder, removed with everything in it when the object
// goes, however deep it is and whatever rights its folders were left with.
class TestTree {
public:
    TestTree();
    ~TestTree();
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    const std::string& path() const { return mPath; }
    std::string operator/(std::string_view relative) const {
        return mPath + '/' + std::string(relative);
    }

    // Makes the folder and any missing parents.
    void folder(std::string_view relative) const;
    // Writes a file of `size` bytes of real data (parents made as needed).
    void file(std::string_view relative, std::uint64_t size) const;
    // Makes a sparse file: `size` bytes long, hardly any of them on disk.
    void sparse(std::string_view relative, std::uint64_t size) const;
    void symlink(std::string_view relative, std::string_view target) const;
    // Sets the modification time of the entry at `relative` (a link itself, not its target);
    // false when the file system does not keep that time as given.
    bool setModified(std::string_view relative, std::int64_t seconds, long nanoseconds = 0) const;
    // Makes a chain of `depth` folders named `name` below `relative`, by descriptors, so that the
    // whole path may exceed what the kernel accepts as one path; returns the open bottom folder.
    int chain(std::string_view relative, std::string_view name, int depth) const;

private:
    std::string mPath;
};

// Number of descriptors this process has open now.
int openDescriptorCount();

// Runs `body` as an unprivileged user in a child process, since access rights do not stop root, and
// returns what it wrote to the pipe.
std::string runUnprivileged(const std::function<std::string()>& body);

}  // namespace lumbrix::test
