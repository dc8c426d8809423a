#include "FolderKinds.h"

#include <algorithm>
#include <limits>

namespace lumbrix {

KindId FolderKinds::add(const FileExtension& extension) {
    const auto [found, added] = mIds.try_emplace(extension, KindId(mExtensions.size()));
    if (added) mExtensions.push_back(extension);
    return found->second;
}

KindId FolderKinds::find(const FileExtension& extension) const {
    const auto found = mIds.find(extension);
    return found == mIds.end() ? kNoKind : found->second;
}

FolderKinds::Range& FolderKinds::rangeOf(std::uint32_t folder) {
    if (mRanges.size() <= folder) mRanges.resize(std::size_t(folder) + 1);
    return mRanges[folder];
}

void FolderKinds::setFolder(std::uint32_t folder, const KindTally& tally) {
    mKnown = true;
    Range& range = rangeOf(folder);
    range.first = std::uint32_t(mCounts.size());
    for (const KindTally::Entry& entry : tally.entries()) {
        const auto files = std::uint32_t(
            std::min<std::uint64_t>(entry.files, std::numeric_limits<std::uint32_t>::max()));
        mCounts.push_back({entry.size, entry.diskSize, files, add(entry.extension)});
    }
    range.size = std::uint32_t(mCounts.size() - range.first);
}

void FolderKinds::setFolder(std::uint32_t folder, std::span<const Count> counts) {
    mKnown = true;
    Range& range = rangeOf(folder);
    range.first = std::uint32_t(mCounts.size());
    mCounts.insert(mCounts.end(), counts.begin(), counts.end());
    range.size = std::uint32_t(counts.size());
}

void FolderKinds::clear() {
    mExtensions = {};
    mIds = {};
    mCounts = {};
    mRanges = {};
    mKnown = false;
}

std::size_t FolderKinds::memoryBytes() const {
    return mExtensions.capacity() * sizeof(FileExtension) +
           mIds.size() * (sizeof(FileExtension) + sizeof(KindId) + 2 * sizeof(void*)) +
           mIds.bucket_count() * sizeof(void*) + mCounts.capacity() * sizeof(Count) +
           mRanges.capacity() * sizeof(Range);
}

}  // namespace lumbrix
