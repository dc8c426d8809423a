#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileTime.h"

namespace lumbrix {

// The few file-system calls the walk makes, each the cheapest the kernel offers for its purpose.
// Every call works relative to an open folder, so no path length limit applies, and none follows a
// symbolic link or opens anything that could block (a FIFO, a device).
namespace FileSystem {

// Which folder an open descriptor is, for the loop check, and which mount it was reached through,
// so that a walk can stay on the mount it started on. It also carries the folder's own entry as
// `du` counts it in a total (its size, and its allocated blocks in bytes, or its size where the
// file system reports none): they come with the same call at no extra cost, and are no part of
// which folder it is.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t mountId = 0;  // 0 when the kernel does not report mount IDs; compare devices then
    std::uint64_t size = 0;
    std::uint64_t diskSize = 0;
    bool operator==(const FolderIdentity& other) const {
        return device == other.device && inode == other.inode && mountId == other.mountId;
    }
};

// What the walk needs of a file: its size, the space it takes on disk, which file it is (the
// same device and inode are one file under several names when it has more than one link), and
// when it was last modified.
struct EntryMetadata {
    std::uint64_t size = 0;
    std::uint64_t diskSize = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    FileTime modified = kUnknownTime;
    std::uint32_t links = 1;
    bool hasDiskSize = false;  // false when the file system does not report allocated blocks
    // Only filled when asked for, for entries the directory read left untyped.
    bool isFolder = false;
};

// Opens the folder `name` inside the open folder `folderFd` (AT_FDCWD with an absolute or relative
// path for a starting folder). A symbolic link is not followed. Returns the new descriptor, or
// -errno.
int openFolder(int folderFd, const char* name);
// Opens a starting folder by its path, following symbolic links: it is what the user chose. Returns
// the descriptor, or -errno.
int openStartFolder(const char* path);

// Opens the file at `path` for reading, as a file the user named (a symbolic link is followed).
// A folder is refused with EISDIR rather than read as nothing. Returns the descriptor, or -errno.
int openFileToRead(const char* path);

// Reads the whole file at `path` (opened as openFileToRead opens it, so a FIFO such as a shell's
// process substitution is read to its end) into `contents`. A file longer than `limit` bytes is
// refused with EFBIG once that much is read, so an endless stream cannot fill the memory. Returns
// 0, or an errno value.
int readWholeFile(const char* path, std::size_t limit, std::string& contents);

// The path of the open folder `fd` as the kernel resolves it (symbolic links followed, "." and
// ".." gone), from what it already knows: nothing on the folder's file system is asked. false when
// it cannot say (no /proc).
bool folderPath(int fd, std::string& path);

// How many descriptors the process may hold open (its soft limit); SIZE_MAX when it has none.
std::size_t openFileLimit();

// Fills `identity` for the open folder `fd`. Returns 0, or an errno value.
int folderIdentity(int fd, FolderIdentity& identity);

// Whether `folder` was reached through another mount than the walk's starting folder `start`: a
// volume mounted below it, or a bind mount.
bool isOtherMount(const FolderIdentity& start, const FolderIdentity& folder);

// Fills `metadata` for the entry `name` of the open folder `folderFd`, without following a symbolic
// link: a link counts with its own size and time. `wantDiskSize` adds the allocated size,
// `wantType` fills isFolder. Returns 0, or an errno value (ENOENT: the entry vanished since it was
// listed).
int entryMetadata(int folderFd, const char* name, bool wantDiskSize, bool wantType,
                  EntryMetadata& metadata);

// Whether the open folder `folderFd` is tagged as a cache by a regular file "CACHEDIR.TAG" that
// starts with the tag's signature (the convention backup and archiving tools honour): such a folder
// holds only what its program can make again. One open and one read in the folder, nothing below;
// a link, a FIFO or a file that cannot be read is no tag.
bool holdsCacheTag(int folderFd);

// True for the errno values that say an entry is not there: ENOENT, and ENOTDIR (a folder on its
// path is no folder any more). Any other failure says only that it could not be examined.
bool isGoneError(int error);
// True when nothing is at `path` any more (isGoneError of its lstat). A symbolic link counts as
// itself, so a link whose target is gone is still there.
bool isGone(const std::string& path);

// How many times the calling thread has given up the processor to wait, mostly for the disk: a
// call that finds what it needs in the caches does not wait.
std::uint64_t waitsOfThisThread();

}  // namespace FileSystem

}  // namespace lumbrix
