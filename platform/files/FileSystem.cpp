/*
 * Wraps single kernel calls for opening folders and files, reading small files whole and
 * describing entries, and turns their failures into plain return values. The open functions share
 * one retrying helper and return a descriptor or a negative errno value; the functions that fill a
 * result return 0 or a positive one, so readWholeFile() flips the sign of what openFileToRead()
 * gives it. Nothing is kept between calls, and a returned descriptor is the caller's to close.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <string_view>

namespace lumbrix::FileSystem {

namespace {

// O_DIRECTORY makes the open fail on anything that is not a folder before it could block on a FIFO
// or wake a device; O_NONBLOCK is a second guard for the same.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Starts over when a signal interrupts the open, and packs errno into the result so that later
// calls cannot overwrite it.
int openRetrying(int folderFd, const char* name, int flags) {
    int fd;
    do {
        fd = ::openat(folderFd, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

}  // namespace

int openFolder(int folderFd, const char* name) {
    return openRetrying(folderFd, name, kFolderFlags | O_NOFOLLOW);
}

int openStartFolder(const char* path) { return openRetrying(AT_FDCWD, path, kFolderFlags); }

int openFileToRead(const char* path) {
    const int fd = openRetrying(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fd;
    struct stat status {};
    // Opening a folder read-only succeeds, so the type is checked afterwards. The error is saved
    // before close(), which may change errno.
    const int failure = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (failure == 0) return fd;
    ::close(fd);
    return -failure;
}

int readWholeFile(const char* path, std::size_t limit, std::string& contents) {
    contents.clear();
    const int fd = openFileToRead(path);
    if (fd < 0) return -fd;
    int failure = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) {
            failure = length < 0 ? errno : 0;
            break;
        }
        // Written as a subtraction so that it cannot overflow: contents never grows past `limit`.
        // With a limit of 100000 and 65536 bytes held, 34464 more still fit and 34465 give EFBIG.
        if (std::size_t(length) > limit - contents.size()) {
            failure = EFBIG;
            break;
        }
        contents.append(buffer, std::size_t(length));
    }
    ::close(fd);
    return failure;
}

bool holdsCacheTag(int folderFd) {
    static constexpr std::string_view kSignature = "Signature: 8a477f597d28d172789f06886806bc55";
    // O_NONBLOCK keeps a FIFO of this name from holding up the open until a writer comes.
    const int fd = openRetrying(folderFd, "CACHEDIR.TAG",
                                O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat status {};
    char head[kSignature.size()];
    // Stays -1 when the entry is no regular file, so the comparison at the end fails.
    ssize_t length = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        do {
            length = ::pread(fd, head, sizeof head, 0);
        } while (length < 0 && errno == EINTR);
    }
    ::close(fd);
    // The length is tested first, so a shorter file never has the unfilled rest of `head`
    // compared.
    return length == ssize_t(sizeof head) && std::string_view(head, sizeof head) == kSignature;
}

bool folderPath(int fd, std::string& path) {
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink() cuts a long target without an error, so a completely filled buffer is taken as
    // cut. It adds no terminator either, hence the explicit length below.
    if (length <= 0 || std::size_t(length) == sizeof buffer || buffer[0] != '/') return false;
    path.assign(buffer, std::size_t(length));
    return true;
}

std::size_t openFileLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return std::size_t(limit.rlim_cur);
}

int folderIdentity(int fd, FolderIdentity& identity) {
    struct statx info;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT,
                STATX_INO | STATX_MNT_ID | STATX_SIZE | STATX_BLOCKS, &info) != 0)
        return errno;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.mountId = (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : 0;
    identity.size = info.stx_size;
    // statx counts blocks in units of 512 bytes whatever the file system's own block size: 8
    // blocks are 4096 bytes.
    identity.diskSize = (info.stx_mask & STATX_BLOCKS) ? info.stx_blocks * 512 : info.stx_size;
    return 0;
}

bool isOtherMount(const FolderIdentity& start, const FolderIdentity& folder) {
    // Mount IDs also tell apart a bind mount of the same file system, which has the same device
    // number. They decide only when both are known.
    if (start.mountId != 0 && folder.mountId != 0) return start.mountId != folder.mountId;
    return start.device != folder.device;
}

int entryMetadata(int folderFd, const char* name, bool wantDiskSize, bool wantType,
                  EntryMetadata& metadata) {
    // The inode, the link count, the device and the modification time come with every statx at
    // no extra cost.
    unsigned int mask = STATX_SIZE | STATX_INO | STATX_NLINK | STATX_MTIME;
    if (wantDiskSize) mask |= STATX_BLOCKS;
    if (wantType) mask |= STATX_TYPE;
    struct statx info;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, mask,
                &info) != 0)
        return errno;
    metadata.size = info.stx_size;
    metadata.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    metadata.inode = info.stx_ino;
    metadata.links = info.stx_nlink;
    metadata.modified = (info.stx_mask & STATX_MTIME) ? fileTimeOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec) : kUnknownTime;
    // False also when the disk size was not asked for; diskSize is then 0 and does not fall back
    // to the size, as it does in folderIdentity().
    metadata.hasDiskSize = wantDiskSize && (info.stx_mask & STATX_BLOCKS);
    metadata.diskSize = metadata.hasDiskSize ? info.stx_blocks * 512 : 0;
    metadata.isFolder = wantType && S_ISDIR(info.stx_mode);
    return 0;
}

bool isGoneError(int error) { return error == ENOENT || error == ENOTDIR; }

bool isGone(const std::string& path) {
    struct stat status {};
    // errno is read only after lstat() has failed; a failure such as EACCES leaves the entry
    // counted as not gone.
    return ::lstat(path.c_str(), &status) != 0 && isGoneError(errno);
}

std::uint64_t waitsOfThisThread() {
    struct rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    // The count runs over the thread's whole life, so a single call's waits are the difference of
    // two readings. A failed query reads as 0.
    return std::uint64_t(usage.ru_nvcsw);
}

}  // namespace lumbrix::FileSystem
