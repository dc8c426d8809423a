/*
 * Counts the files of a folder by extension. add() has entryFor() find or make the entry and then
 * raises its sums; the search runs along mEntries at first, and later through mSlots, a hash table
 * of entry numbers with linear probing.
 */
#include "KindTally.h"

#include <algorithm>

namespace lumbrix {

void KindTally::add(const FileExtension& extension, std::uint64_t size, std::uint64_t diskSize,
                    FileTime modified) {
    Entry& entry = entryFor(extension);
    ++entry.files;
    entry.size += size;
    entry.diskSize += diskSize;
    entry.newest = std::max(entry.newest, modified);
}

void KindTally::clear() {
    mEntries.clear();
    mSlots.clear();
}

KindTally::Entry& KindTally::entryFor(const FileExtension& extension) {
    if (mSlots.empty()) {
        for (Entry& entry : mEntries)
            if (entry.extension == extension) return entry;
        mEntries.push_back({extension});
        if (mEntries.size() > kLinear) {
            // The ninth kind makes 32 slots; the mask needs a power of two, which doubling keeps.
            mSlots.assign(4 * kLinear, kEmpty);
            for (std::uint32_t e = 0; e < mEntries.size(); ++e) index(e);
        }
        return mEntries.back();
    }
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = FileExtension::Hash()(extension) & mask;
    for (; mSlots[slot] != kEmpty; slot = (slot + 1) & mask)
        if (mEntries[mSlots[slot]].extension == extension) return mEntries[mSlots[slot]];
    mEntries.push_back({extension});
    // The new entry is already counted here: the 17th would pass half of 32 slots, so the table
    // grows to 64 and each entry is placed anew.
    if (2 * mEntries.size() <= mSlots.size()) {
        mSlots[slot] = std::uint32_t(mEntries.size() - 1);
    } else {
        mSlots.assign(2 * mSlots.size(), kEmpty);
        for (std::uint32_t e = 0; e < mEntries.size(); ++e) index(e);
    }
    return mEntries.back();
}

void KindTally::index(std::uint32_t entry) {
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = FileExtension::Hash()(mEntries[entry].extension) & mask;
    while (mSlots[slot] != kEmpty) slot = (slot + 1) & mask;
    mSlots[slot] = entry;
}

}  // namespace lumbrix
