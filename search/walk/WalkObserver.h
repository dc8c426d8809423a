#pragma once

#include <cstdint>
#include <string_view>

namespace lumbrix {

// Sees every entry a walk meets, in the walk's order, for a caller that needs the whole tree and
// not only the rows (an export of the run): a folder's entry before its contents and its end after
// them, each file once per name. The walk's thread calls it; with no observer set the walk keeps
// nothing it would not keep anyway.
class WalkObserver {
public:
    // What the walk knows of one entry: its own size and the space it takes on disk (the size where
    // the file system reports none), which file it is, and its number of names.
    struct Entry {
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint32_t links = 1;
    };

    virtual ~WalkObserver() = default;

    // The walk entered the folder `name` (a starting folder: its whole path) and read it;
    // `unreadable` says its listing failed in whole or in part.
    virtual void folderEntered(std::string_view name, const Entry& folder, bool unreadable) = 0;
    // A file (anything that is not a folder) of the folder entered last.
    virtual void file(std::string_view name, const Entry& file) = 0;
    // A folder of the folder entered last that the walk counts but does not enter: the mount point
    // of another mount, or one it could not open (`mountPoint` false; `entry` its own size when
    // known).
    virtual void folderSkipped(std::string_view name, const Entry& entry, bool mountPoint) = 0;
    // The walk left the folder entered last.
    virtual void folderLeft() = 0;
    // The run is over: `whole` is false for one cancelled. Called on the run's thread.
    virtual void runEnded(bool whole) = 0;
};

}  // namespace lumbrix
