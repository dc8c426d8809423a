#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FileExtension.h"
#include "FileTime.h"

namespace lumbrix {

// The files of one folder counted by kind as the walk meets them: for each extension, how many
// files, their bytes and their bytes on disk, and the newest modification time of those that are
// no rows of the store (a row keeps its own time there). A folder holds a few kinds as a rule, so
// the first ones are found by a look along the entries, which costs less than any hashing; past
// kLinear entries an index by hash takes over, so that a folder of thousands of kinds costs a step
// a file, not a look at every kind. clear() keeps the memory for the next folder.
class KindTally {
public:
    struct Entry {
        FileExtension extension;
        std::uint64_t files = 0;
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        FileTime newest = kUnknownTime;
    };

    static constexpr std::size_t kLinear = 8;

    // Counts one file of `extension`; `modified` is kUnknownTime for a file that is a row.
    void add(const FileExtension& extension, std::uint64_t size, std::uint64_t diskSize,
             FileTime modified);
    void clear();
    // The kinds counted, in the order first met.
    std::span<const Entry> entries() const { return mEntries; }

private:
    Entry& entryFor(const FileExtension& extension);
    void index(std::uint32_t entry);

    std::vector<Entry> mEntries;
    // Entry numbers by hash (kEmpty for a free slot), only past kLinear entries; at most half full.
    std::vector<std::uint32_t> mSlots;
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
};

}  // namespace lumbrix
