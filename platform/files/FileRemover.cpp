#include "FileRemover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "FileDescriptor.h"

namespace lumbrix {

namespace {

// The folder part and the name of a path; a path without "/" lies in the working folder.
struct Split {
    std::string folder;
    std::string name;
};

// Identifies the entry `name` of the folder `folderFd` without following a symbolic link. Returns
// 0, EISDIR for a folder, or an errno value.
int identifyAt(int folderFd, const char* name, FileRemover::Identity& identity,
               std::uint32_t* links = nullptr) {
    struct statx info;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_NLINK, &info) != 0)
        return errno;
    if (links) *links = info.stx_nlink;
    const bool born = info.stx_mask & STATX_BTIME;
    identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino,
                std::uint32_t(info.stx_mode & S_IFMT), born ? info.stx_btime.tv_sec : 0,
                born ? info.stx_btime.tv_nsec : 0};
    return S_ISDIR(info.stx_mode) ? EISDIR : 0;
}

// Removes everything inside the open folder `fd` of the device `device`, depth first. Returns 0 or
// the errno value of the first failure.
int removeContents(int fd, dev_t device) {
    const int listFd = ::dup(fd);
    if (listFd < 0) return errno;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        return error;
    }
    int failure = 0;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            failure = errno;
            break;
        }
        if (S_ISDIR(status.st_mode)) {
            if (status.st_dev != device) {
                failure = EXDEV;
                break;
            }
            const int childFd =
                ::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0) {
                failure = errno;
                break;
            }
            const FileDescriptor child(childFd);
            struct stat opened {};
            if (::fstat(child.get(), &opened) != 0 || opened.st_ino != status.st_ino ||
                opened.st_dev != device) {
                failure = ESTALE;
                break;
            }
            failure = removeContents(child.get(), device);
            if (failure == 0 && ::unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0) failure = errno;
        } else if (::unlinkat(fd, entry->d_name, 0) != 0) {
            failure = errno;
        }
        if (failure != 0) break;
        errno = 0;
    }
    if (failure == 0 && errno != 0) failure = errno;
    ::closedir(dir);
    return failure;
}

Split split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens the folder that holds the entry `path` names, for the calls on the entry relative to it.
// Returns 0, or an errno value (EINVAL for a path whose last part is no entry's name).
int openHolder(const std::string& path, Split& parts, FileDescriptor& holder) {
    parts = split(path);
    if (parts.name.empty() || parts.name == "." || parts.name == "..") return EINVAL;
    const int fd = ::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    holder.reset(fd);
    return 0;
}

}  // namespace

int FileRemover::identify(const std::string& path, Identity& identity, std::uint32_t* links) {
    return identifyAt(AT_FDCWD, path.c_str(), identity, links);
}

int FileRemover::remove(const std::string& path, const Identity& expected) {
    Split parts;
    FileDescriptor folder;
    if (const int error = openHolder(path, parts, folder)) return error;
    // Checked and removed through the same open folder, so a folder renamed or replaced on the
    // way since the check cannot redirect the removal. Between the check and the unlink the kernel
    // offers no way to name the object itself; that window is a few instructions long.
    Identity now;
    const int error = identifyAt(folder.get(), parts.name.c_str(), now);
    if (error != 0 && error != EISDIR) return error;
    if (now != expected) return ESTALE;
    if (error == EISDIR) return EISDIR;
    if (::unlinkat(folder.get(), parts.name.c_str(), 0) != 0) return errno;
    return 0;
}

int FileRemover::removeFolder(const std::string& path, const Identity& expected) {
    Split parts;
    FileDescriptor parent;
    if (const int error = openHolder(path, parts, parent)) return error;
    const int targetFd =
        ::openat(parent.get(), parts.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (targetFd < 0) return errno == ELOOP || errno == ENOTDIR ? ESTALE : errno;
    const FileDescriptor target(targetFd);
    // The folder opened is the one the question was asked about, and its name in the parent
    // still leads to it.
    Identity named;
    struct stat opened {};
    if (identifyAt(parent.get(), parts.name.c_str(), named) != EISDIR || named != expected ||
        ::fstat(target.get(), &opened) != 0 || opened.st_ino != expected.inode ||
        opened.st_dev != dev_t(expected.device))
        return ESTALE;
    if (const int error = removeContents(target.get(), dev_t(expected.device))) return error;
    if (::unlinkat(parent.get(), parts.name.c_str(), AT_REMOVEDIR) != 0) return errno;
    return 0;
}

}  // namespace lumbrix
