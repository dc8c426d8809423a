#pragma once

#include <cstdint>
#include <vector>

#include "FileTime.h"
#include "KindTally.h"

namespace lumbrix {

// One folder as a reader found it: its subfolders and the files that may become rows, in the order
// the file system returned them. Files that cannot become rows are only counted and their sizes
// summed, so a folder costs memory for what the walk will show, not for what it passes over; only
// such a file with more than one link stays an item (`countOnly`), so that the walk can count each
// file once, at the first of its names it meets. Of the files not kept, the listing keeps the
// newest modification time as well, so that a folder can say when anything in it last changed.
// A listing is the unit of work
// that can be read anywhere (on any thread, ahead of the walk) and handed in order to the walk that
// reports it.
struct FolderListing {
    struct Item {
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        // Which file it is: names with the same device and inode are one file.
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        FileTime modified = kUnknownTime;
        std::uint32_t links = 1;
        std::uint32_t nameOffset = 0;   // into `names`, NUL-terminated
        std::uint32_t filesBefore = 0;  // files not kept since the previous item
        bool isFolder = false;
        bool hasDiskSize = false;
        // A folder that is the mount point of another mount: neither opened nor looked at.
        bool isMountPoint = false;
        // A file below the limit with more than one link: counted in the totals, never a row.
        bool countOnly = false;
        // A folder the run's exclusions leave out (a mount point too): neither opened nor
        // counted, only reported.
        bool isExcluded = false;
    };

    std::vector<Item> items;
    std::vector<char> names;
    std::uint32_t filesAfter = 0;   // files not kept after the last item
    std::uint32_t folderItems = 0;  // how many items are folders
    // The sizes of the files not kept (those counted in filesBefore and filesAfter).
    std::uint64_t skippedSize = 0;
    std::uint64_t skippedDiskSize = 0;
    // The newest modification time of the files not kept; kUnknownTime when none told one.
    FileTime skippedNewest = kUnknownTime;
    // The folder's files by kind: the reader counts those it does not keep, the walk adds the
    // items it counts in the totals, so that a listing read ahead and then withdrawn, or read and
    // not entered, counts nothing anywhere.
    KindTally kinds;
    // errno of a directory read that failed, at once or part-way through the folder; the entries
    // read before it are kept.
    int listError = 0;
    // Some entries could be listed but not looked at (no search right).
    bool metadataRefused = false;
    // Reading stopped early at a cancel request.
    bool cancelled = false;
    // The marker files among the entries that are no folders (CleanupRules' bits), and whether
    // the CACHEDIR.TAG among them holds the tag's signature.
    std::uint8_t cleanupMarkers = 0;
    bool cacheTagged = false;

    const char* name(const Item& item) const { return names.data() + item.nameOffset; }
    // Empties the listing but keeps its memory for the next folder.
    void clear();
};

}  // namespace lumbrix
