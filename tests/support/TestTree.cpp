/*
 * Builds real folder trees in a scratch folder for tests and removes them again, however deep they
 * are. The constructor makes a uniquely named root, the members create entries at paths relative
 * to it, and the destructor empties and removes it. Failed system calls in the building members
 * mostly end in an exception through `check`, while the clean-up ignores errors and removes what
 * it can. Two free functions help with tests on descriptors and file permissions.
 */
#include "TestTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "ChildProcess.h"

namespace lumbrix::test {

namespace {

// Pairs each name with whether it is a folder. Links are not followed, so a link to a folder
// counts as a plain entry and gets unlinked, not entered. The list is complete before it is
// returned, so the caller may rename and remove entries while going through it.
std::vector<std::pair<std::string, bool>> entries(int fd) {
    std::vector<std::pair<std::string, bool>> found;
    // closedir closes the descriptor it works on, so it gets a duplicate and the caller's `fd`
    // stays open.
    DIR* dir = fdopendir(dup(fd));
    if (!dir) return found;
    // The duplicate shares its reading position with `fd`, which the last pass left at the end.
    rewinddir(dir);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        const bool isFolder =
            fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        found.emplace_back(name, isFolder);
    }
    closedir(dir);
    return found;
}

// Empties the open folder `root` without recursion or one descriptor per level: each pass moves the
// grandchildren folders up to `root` and removes the rest, so a chain of any depth flattens out.
void removeContents(int root) {
    // A test may have taken rights away from its folders; the owner needs them back to list and
    // change them.
    fchmod(root, 0700);
    unsigned long lifted = 0;
    for (;;) {
        const auto children = entries(root);
        bool progress = false;  // a pass that changes nothing (a busy mount point) ends the loop
        // With a/b/c under `root`, the first pass moves b up as lifted-1 and removes a, the second
        // moves c up as lifted-2 and removes lifted-1, and the third removes lifted-2. A fourth
        // finds nothing to do and ends the loop.
        for (const auto& [name, isFolder] : children) {
            if (!isFolder) {
                progress |= unlinkat(root, name.c_str(), 0) == 0;
                continue;
            }
            fchmodat(root, name.c_str(), 0700, 0);
            const int child =
                openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            for (const auto& [inner, innerIsFolder] : entries(child)) {
                if (!innerIsFolder) {
                    progress |= unlinkat(child, inner.c_str(), 0) == 0;
                    continue;
                }
                // Moving a folder to another parent rewrites its "..", which takes its write right.
                fchmodat(child, inner.c_str(), 0700, 0);
                // The counter runs on across passes, so a new name cannot meet a folder lifted
                // earlier and still waiting.
                const std::string target = "lifted-" + std::to_string(++lifted);
                progress |= renameat(child, inner.c_str(), root, target.c_str()) == 0;
            }
            close(child);
            progress |= unlinkat(root, name.c_str(), AT_REMOVEDIR) == 0;
        }
        if (!progress) return;
    }
}

void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("test tree: " + what);
}

}  // namespace

TestTree::TestTree() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's in this same
    // string, which is why `pattern` is the path afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumbrix-test-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    mPath = pattern;
    chmod(mPath.c_str(), 0755);  // so that an unprivileged walker may enter it
}

// Nothing here goes through `check`, since an exception leaving a destructor would end the
// program.
TestTree::~TestTree() {
    const int fd = open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        removeContents(fd);
        close(fd);
    }
    rmdir(mPath.c_str());
}

void TestTree::folder(std::string_view relative) const {
    std::filesystem::create_directories(*this / relative);
}

void TestTree::file(std::string_view relative, std::uint64_t size) const {
    const std::filesystem::path path = *this / relative;
    std::filesystem::create_directories(path.parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "create " + path.string());
    // Writes real data, so the file takes up space, unlike one from `sparse`. A size of 150000 is
    // written as 65536, 65536 and 18928 bytes; size 0 just creates the file.
    const std::string block(64 * 1024, 'x');
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t n = left < block.size() ? std::size_t(left) : block.size();
        check(write(fd, block.data(), n) == ssize_t(n), "write");
        left -= n;
    }
    close(fd);
}

void TestTree::sparse(std::string_view relative, std::uint64_t size) const {
    const std::filesystem::path path = *this / relative;
    std::filesystem::create_directories(path.parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Sets the length without writing any data, so a huge size costs next to no disk space where
    // the file system supports holes.
    check(fd >= 0 && ftruncate(fd, off_t(size)) == 0, "sparse " + path.string());
    close(fd);
}

void TestTree::symlink(std::string_view relative, std::string_view target) const {
    check(::symlink(std::string(target).c_str(), (*this / relative).c_str()) == 0, "symlink");
}

bool TestTree::setModified(std::string_view relative, std::int64_t seconds,
                           long nanoseconds) const {
    // The first entry is the access time, left as it is; only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), nanoseconds}};
    check(utimensat(AT_FDCWD, (*this / relative).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
          "utimensat");
    // Reads the time back, because a file system may store it more coarsely; false tells the
    // caller that the exact value was not kept.
    struct stat info {};
    return lstat((*this / relative).c_str(), &info) == 0 && info.st_mtim.tv_sec == seconds &&
           info.st_mtim.tv_nsec == nanoseconds;
}

// Goes down one descriptor at a time, so the whole path may grow longer than a system call
// accepts. The caller owns the returned descriptor of the deepest folder and must close it; with
// depth 0 that is `relative` itself.
int TestTree::chain(std::string_view relative, std::string_view name, int depth) const {
    folder(relative);
    int fd = open((*this / relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string component(name);
    for (int level = 0; level < depth && fd >= 0; ++level) {
        mkdirat(fd, component.c_str(), 0755);
        const int next = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    check(fd >= 0, "chain");
    return fd;
}

// Includes the descriptor the iterator itself has open on the folder, so compare two counts and do
// not rely on one alone.
int openDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The change of user happens in the child, so the test process keeps its own rights.
std::string runUnprivileged(const std::function<std::string()>& body) {
    return inChild(body, true);
}

}  // namespace lumbrix::test
