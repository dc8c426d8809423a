#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

// The calls the copies search makes on a file a walk listed: it opens the file the way the walk
// reached it, and reads it. Opening never follows a symbolic link, never crosses onto another
// mount (a mount is refused before anything on it is asked, so a dead network mount that came
// over a folder since the walk cannot hold the caller), never goes above the starting folder, and
// reaches any depth (no path is longer than the kernel takes whole).
class ListedFile {
public:
    // What the caller compares with the listing.
    struct Status {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds since the epoch
        bool regular = false;
    };

    // Opens `relative` (names joined by single "/", none empty, "." or "..") below the open folder
    // `folderFd` for reading: openat2 with RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV |
    // RESOLVE_BENEATH, in pieces shorter than PATH_MAX; where the kernel has no openat2, folder
    // by folder (openFolderByFolder). O_NONBLOCK, so a FIFO or a device put there does not block.
    // Returns the descriptor, or -errno: ELOOP for a symbolic link on the way, EXDEV for another
    // mount, EACCES for a folder or file that may not be read.
    static int open(int folderFd, std::string_view relative);
    // The folder `relative` below `folderFd`, resolved as open() resolves a file's path, opened
    // with O_PATH for opening its files from (a search that reads many files of one folder walks
    // the path once). Returns the descriptor, or -errno as open() does.
    static int openFolder(int folderFd, std::string_view relative);
    // The same without openat2: each folder opened with O_NOFOLLOW | O_DIRECTORY from the one
    // above and refused (EXDEV) when it is on another mount than `folderFd`. A mount point's own
    // root is opened before the check can refuse it; open() is used wherever the kernel allows.
    // With `folder`, `relative` names a folder, opened as openFolder() opens it and held to the
    // mount of `folderFd` as the folders on the way are.
    static int openFolderByFolder(int folderFd, std::string_view relative, bool folder = false);

    // Fills `status` for the open file `fd`. Returns 0, or an errno value.
    static int status(int fd, Status& status);
    // Fills `status` for the entry at `path` without following a symbolic link. Returns 0, or an
    // errno value. May block on a dead mount.
    static int entryStatus(const std::string& path, Status& status);
    // Reads exactly `length` bytes at `offset`. Returns 0, or an errno value (ENODATA when the
    // file ended first: it shrank).
    static int readAt(int fd, char* buffer, std::size_t length, std::uint64_t offset);
    // Reads up to `length` bytes at `offset` from the page cache alone, never waiting for the
    // disk. Returns how many it read (fewer where the rest is not cached or the file ends), or
    // -1 where the kernel cannot read this way (then nothing is known of what is cached).
    static long readCached(int fd, char* buffer, std::size_t length, std::uint64_t offset);
    // Tells the kernel that `fd` is read from start to end, for a larger read-ahead.
    static void adviseSequential(int fd);
    // Tells the kernel that `fd` is read in a few blocks here and there: no read-ahead.
    static void adviseRandom(int fd);
    // Lets the page cache drop `length` bytes of `fd` from `offset` (0: to the end): for bytes a
    // search read from the disk once, which would otherwise push out what others use.
    static void forget(int fd, std::uint64_t offset, std::uint64_t length = 0);
};

}  // namespace lumbrix
