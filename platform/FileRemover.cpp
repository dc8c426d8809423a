#include "FileRemover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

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

Split split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

int FileRemover::identify(const std::string& path, Identity& identity, std::uint32_t* links) {
    return identifyAt(AT_FDCWD, path.c_str(), identity, links);
}

int FileRemover::remove(const std::string& path, const Identity& expected) {
    const Split parts = split(path);
    if (parts.name.empty() || parts.name == "." || parts.name == "..") return EINVAL;
    const int fd = ::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const FileDescriptor folder(fd);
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

}  // namespace lumbrix
