#include "ListedFile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "FileDescriptor.h"
#include "FileSystem.h"
#include "FileTime.h"

namespace lumbrix {

namespace {

constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// openat2 refuses every link with RESOLVE_NO_SYMLINKS, the last name's too as long as it would
// follow it: so a link where a folder was says ELOOP rather than ENOTDIR.
constexpr int kBeneathFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int openBeneath(int folderFd, const std::string& path, int flags) {
    open_how how{};
    how.flags = std::uint64_t(flags);
    // The kernel applies these to every part of the path: no link, no other mount, and no absolute
    // path or ".." that leaves folderFd.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_BENEATH;
    long fd;
    do {
        fd = ::syscall(SYS_openat2, folderFd, path.c_str(), &how, sizeof how);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : int(fd);
}

int openAt(int folderFd, const std::string& name, int flags) {
    int fd;
    do {
        fd = ::openat(folderFd, name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

// Whether the open folder `fd` is on the mount of `start`; false when it cannot be told.
bool sameMount(const FileSystem::FolderIdentity& start, int fd) {
    FileSystem::FolderIdentity identity;
    return FileSystem::folderIdentity(fd, identity) == 0 &&
           !FileSystem::isOtherMount(start, identity);
}

void fill(const struct stat& info, ListedFile::Status& status) {
    status.device = std::uint64_t(info.st_dev);
    status.inode = std::uint64_t(info.st_ino);
    status.size = std::uint64_t(info.st_size);
    status.modified = fileTimeOf(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    status.regular = S_ISREG(info.st_mode);
}

// The end of the piece of `relative` that starts at `start`: the last "/" that keeps the piece
// shorter than PATH_MAX, or the end of `relative` when the rest is short enough. npos for a name
// longer than PATH_MAX alone.
std::size_t pieceEnd(std::string_view relative, std::size_t start) {
    // PATH_MAX includes the closing null, so a piece holds at most PATH_MAX - 1 bytes: 4095 where
    // it is 4096.
    if (relative.size() - start < PATH_MAX) return relative.size();
    const std::size_t slash = relative.rfind('/', start + PATH_MAX - 1);
    return slash == std::string_view::npos || slash <= start ? std::string_view::npos : slash;
}

// openFolderByFolder() for a file (`lastFlags` kFileFlags) or a folder (kFolderFlags).
int openByFolder(int folderFd, std::string_view relative, int lastFlags) {
    FileSystem::FolderIdentity start;
    if (const int failure = FileSystem::folderIdentity(folderFd, start); failure != 0)
        return -failure;
    FileDescriptor folder;
    int from = folderFd;
    for (std::size_t begin = 0;;) {
        const std::size_t slash = relative.find('/', begin);
        const std::string name(relative.substr(begin, slash - begin));
        if (name.empty() || name == "." || name == "..") return -EINVAL;
        const bool last = slash == std::string_view::npos;
        if (last && lastFlags == kFileFlags) return openAt(from, name, kFileFlags);
        const int fd = openAt(from, name, kFolderFlags);
        if (fd == -ENOTDIR) {
            // O_DIRECTORY refuses a link before O_NOFOLLOW could: say which it was.
            struct stat entry;
            if (::fstatat(from, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(entry.st_mode))
                return -ELOOP;
        }
        if (fd < 0) return fd;
        folder.reset(fd);
        if (!sameMount(start, fd)) return -EXDEV;
        if (last) return folder.release();
        from = fd;
        begin = slash + 1;
    }
}

// open() for a file or a folder, as openByFolder().
int openBelow(int folderFd, std::string_view relative, int lastFlags) {
    FileDescriptor folder;
    int from = folderFd;
    for (std::size_t start = 0;;) {
        const std::size_t end = pieceEnd(relative, start);
        if (end == std::string_view::npos) return -ENAMETOOLONG;
        const bool last = end == relative.size();
        const int flags = last && lastFlags == kFileFlags ? kFileFlags : kBeneathFolderFlags;
        const int fd = openBeneath(from, std::string(relative.substr(start, end - start)), flags);
        if (fd == -ENOSYS) return openByFolder(folderFd, relative, lastFlags);
        if (fd < 0 || last) return fd;
        folder.reset(fd);
        from = fd;
        start = end + 1;
    }
}

}  // namespace

int ListedFile::open(int folderFd, std::string_view relative) {
    return openBelow(folderFd, relative, kFileFlags);
}

int ListedFile::openFolder(int folderFd, std::string_view relative) {
    return openBelow(folderFd, relative, kFolderFlags);
}

int ListedFile::openFolderByFolder(int folderFd, std::string_view relative, bool folder) {
    return openByFolder(folderFd, relative, folder ? kFolderFlags : kFileFlags);
}

int ListedFile::status(int fd, Status& status) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return errno;
    fill(info, status);
    return 0;
}

int ListedFile::entryStatus(const std::string& path, Status& status) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno;
    // lstat() describes a symbolic link itself, so `regular` is false for one.
    fill(info, status);
    return 0;
}

int ListedFile::readAt(int fd, char* buffer, std::size_t length, std::uint64_t offset) {
    while (length > 0) {
        // pread() may return less than asked: after 60 of 100 bytes, the next pass asks for 40 at
        // an offset 60 higher.
        const ssize_t got = ::pread(fd, buffer, length, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        // The file ended before `length` bytes were read; the buffer then holds only the part
        // before the end.
        if (got == 0) return ENODATA;
        buffer += got;
        length -= std::size_t(got);
        offset += std::uint64_t(got);
    }
    return 0;
}

long ListedFile::readCached(int fd, char* buffer, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const iovec piece{buffer + done, length - done};
        const ssize_t got = ::preadv2(fd, &piece, 1, off_t(offset + done), RWF_NOWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) break;
        if (got < 0) return done > 0 ? long(done) : -1;
        if (got == 0) break;
        done += std::size_t(got);
    }
    return long(done);
}

// A length of 0 means up to the end of the file. This is only a hint, so its result is ignored.
void ListedFile::adviseSequential(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

void ListedFile::adviseRandom(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM); }

void ListedFile::forget(int fd, std::uint64_t offset, std::uint64_t length) {
    ::posix_fadvise(fd, off_t(offset), off_t(length), POSIX_FADV_DONTNEED);
}

}  // namespace lumbrix
