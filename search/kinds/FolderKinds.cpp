/*
 * Gives each extension a small id through an open-addressed hash table, and keeps all folders'
 * counts in one array where each folder owns a contiguous range. A walk's tallies wait in blocks
 * while their ranges already name the places they will take in that array. resolve() then appends
 * them in the order they were queued, and must run before those ranges are read.
 */
#include "FolderKinds.h"

#include <algorithm>
#include <limits>

namespace lumbrix {

// Linear probing. The mask needs a power-of-two table (64, then doubled), and the loop ends
// because a free slot always remains. Callers make sure the table is not empty.
std::size_t FolderKinds::slotOf(const FileExtension& extension) const {
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = FileExtension::Hash()(extension) & mask;
    while (mSlots[slot] != kNoKind && !(mExtensions[mSlots[slot]] == extension))
        slot = (slot + 1) & mask;
    return slot;
}

KindId FolderKinds::add(const FileExtension& extension) {
    if (mSlots.empty()) mSlots.assign(64, kNoKind);
    const std::size_t slot = slotOf(extension);
    if (mSlots[slot] != kNoKind) return mSlots[slot];
    const auto kind = KindId(mExtensions.size());
    mExtensions.push_back(extension);
    mSlots[slot] = kind;
    // The 33rd extension makes 66 > 64, so the table grows to 128. A slot depends on the mask,
    // hence every id is placed anew.
    if (2 * mExtensions.size() > mSlots.size()) {
        mSlots.assign(2 * mSlots.size(), kNoKind);
        for (KindId k = 0; k < mExtensions.size(); ++k) mSlots[slotOf(mExtensions[k])] = k;
    }
    return kind;
}

KindId FolderKinds::find(const FileExtension& extension) const {
    return mSlots.empty() ? kNoKind : mSlots[slotOf(extension)];
}

FolderKinds::Range& FolderKinds::rangeOf(std::uint32_t folder) {
    if (mRanges.size() <= folder) mRanges.resize(std::size_t(folder) + 1);
    return mRanges[folder];
}

void FolderKinds::setFolder(std::uint32_t folder, const KindTally& tally) {
    mKnown = true;
    Range& range = rangeOf(folder);
    // With 10 counts resolved and 5 entries waiting, this folder starts at 15, where resolve()
    // will put its first count.
    range.first = std::uint32_t(mCounts.size() + mUnresolvedCount);
    range.size = std::uint32_t(tally.entries().size());
    for (const KindTally::Entry& entry : tally.entries()) {
        if (mUnresolved.empty() || mUnresolved.back().size() == kUnresolvedBlock)
            mUnresolved.emplace_back().reserve(kUnresolvedBlock);
        mUnresolved.back().push_back(entry);
    }
    mUnresolvedCount += tally.entries().size();
}

void FolderKinds::resolve() {
    mCounts.reserve(mCounts.size() + mUnresolvedCount);
    for (const std::vector<KindTally::Entry>& block : mUnresolved) {
        for (const KindTally::Entry& entry : block) {
            const auto files = std::uint32_t(
                std::min<std::uint64_t>(entry.files, std::numeric_limits<std::uint32_t>::max()));
            mCounts.push_back(
                {entry.size, entry.diskSize, files, add(entry.extension), entry.newest});
        }
    }
    mUnresolved = {};
    mUnresolvedCount = 0;
}

// Ranges start at the end of mCounts alone, so no tally may be waiting for resolve() here.
void FolderKinds::setFolder(std::uint32_t folder, std::span<const Count> counts) {
    mKnown = true;
    Range& range = rangeOf(folder);
    range.first = std::uint32_t(mCounts.size());
    mCounts.insert(mCounts.end(), counts.begin(), counts.end());
    range.size = std::uint32_t(counts.size());
}

void FolderKinds::clear() {
    mExtensions = {};
    mSlots = {};
    mCounts = {};
    mUnresolved = {};
    mUnresolvedCount = 0;
    mRanges = {};
    mKnown = false;
}

std::size_t FolderKinds::memoryBytes() const {
    return mExtensions.capacity() * sizeof(FileExtension) + mSlots.capacity() * sizeof(KindId) +
           mCounts.capacity() * sizeof(Count) +
           mUnresolved.size() * kUnresolvedBlock * sizeof(KindTally::Entry) +
           mRanges.capacity() * sizeof(Range);
}

}  // namespace lumbrix
