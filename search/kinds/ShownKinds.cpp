/*
 * Sums a store's per-folder counts into totals by kind and keeps them right as files and folders
 * leave or join. The store's table is only read: change() moves the totals in mKinds at once and
 * notes the same step, signed, in mChanges by folder and kind, and folderCounts() lays those notes
 * over the table's counts. The newest times are not kept up by the removals, so findNewest() has
 * to run after them.
 */
#include "ShownKinds.h"

#include <algorithm>
#include <limits>

namespace lumbrix {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Compares before adding, since the unsigned sum would wrap: with a at kMax - 1 and b at 3, the
// result stays at kMax.
std::uint64_t sum(std::uint64_t a, std::uint64_t b) { return b > kMax - a ? kMax : a + b; }

std::uint64_t less(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// The magnitude of a negative change is taken in unsigned arithmetic, because negating the lowest
// int64 as a signed value would overflow. A count of 3 with a change of -5 ends at 0.
std::uint64_t applied(std::uint64_t value, std::int64_t change) {
    return change < 0 ? less(value, std::uint64_t(0) - std::uint64_t(change))
                      : sum(value, std::uint64_t(change));
}

// Without the cap a size past 2^63 - 1 would turn negative, and an addition would be noted as a
// removal.
std::int64_t signedBytes(std::uint64_t bytes) {
    return std::int64_t(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

ShownKinds::ShownKinds(const ResultStore& store) : mKnown(store.kinds().known()) {
    if (!mKnown) return;
    const FolderKinds& table = store.kinds();
    mKinds.resize(table.kindCount());
    for (KindId kind = 0; kind < mKinds.size(); ++kind)
        mKinds[kind].extension = table.extension(kind);
    for (FolderId folder = 0; folder < store.folderCount(); ++folder)
        table.forEach(folder, [this](const FolderKinds::Count& count) {
            Kind& kind = mKinds[count.kind];
            kind.files = sum(kind.files, count.files);
            kind.size = sum(kind.size, count.size);
            kind.diskSize = sum(kind.diskSize, count.diskSize);
        });
    // Filled before findNewest() below, which asks kindOf() for the rows with a known time and so
    // reads this table instead of parsing names again.
    auto rowKinds = std::make_shared<std::vector<KindId>>(store.rowCount());
    for (RowId row = 0; row < store.rowCount(); ++row)
        (*rowKinds)[row] = table.find(FileExtension::of(store.name(row)));
    mRowKinds = std::move(rowKinds);
    findNewest(store, nullptr, nullptr);
}

// Starts each kind from kUnknownTime and takes the maximum anew, because a maximum cannot be
// lowered when the file that set it leaves.
void ShownKinds::findNewest(const ResultStore& store, const std::vector<bool>* rowGone,
                            const std::vector<bool>* folderGone) {
    if (!mKnown) return;
    for (Kind& kind : mKinds) kind.newest = kUnknownTime;
    const FolderKinds& table = store.kinds();
    for (FolderId folder = 0; folder < store.folderCount(); ++folder) {
        if (folderGone && (*folderGone)[folder]) continue;
        table.forEach(folder, [&](const FolderKinds::Count& count) {
            Kind& kind = mKinds[count.kind];
            // The cheap test comes first: the map is searched only for a count that would raise
            // the time.
            if (count.newest <= kind.newest) return;
            // A count left without files tells no time.
            if (const auto change = mChanges.find({folder, count.kind});
                change != mChanges.end() && applied(count.files, change->second.files) == 0)
                return;
            kind.newest = count.newest;
        });
    }
    for (RowId row = 0; row < store.rowCount(); ++row) {
        if (rowGone && (*rowGone)[row]) continue;
        const FileTime modified = store.modified(row);
        if (modified == kUnknownTime) continue;
        if (const KindId kind = kindOf(store, row); kind != kNoKind)
            mKinds[kind].newest = std::max(mKinds[kind].newest, modified);
    }
}

std::vector<FolderKinds::Count> ShownKinds::folderCounts(const ResultStore& store,
                                                         FolderId folder) const {
    std::vector<FolderKinds::Count> counts;
    store.kinds().forEach(folder,
                          [&counts](const FolderKinds::Count& count) { counts.push_back(count); });
    // The map orders by folder and then kind, so the changes of one folder lie together, starting
    // at kind 0 or the first after it.
    const auto first = mChanges.lower_bound({folder, 0});
    for (auto it = first; it != mChanges.end() && it->first.first == folder; ++it) {
        const auto found = std::ranges::find(counts, it->first.second, &FolderKinds::Count::kind);
        FolderKinds::Count& count =
            found != counts.end()
                ? *found
                : counts.emplace_back(FolderKinds::Count{0, 0, 0, it->first.second});
        const Change& change = it->second;
        // Table counts are 32 bits wide, so the result is capped before narrowing. A count of 3
        // files with a change of -1 becomes 2; with -3 it becomes 0 and is dropped below.
        count.files = std::uint32_t(std::min<std::uint64_t>(
            applied(count.files, change.files), std::numeric_limits<std::uint32_t>::max()));
        count.size = applied(count.size, change.size);
        count.diskSize = applied(count.diskSize, change.diskSize);
    }
    std::erase_if(counts, [](const FolderKinds::Count& count) { return count.files == 0; });
    std::ranges::sort(counts, {}, &FolderKinds::Count::kind);
    return counts;
}

void ShownKinds::change(FolderId folder, KindId kind, std::int64_t sign, std::uint64_t size,
                        std::uint64_t diskSize) {
    Kind& whole = mKinds[kind];
    if (sign < 0) {
        whole.files = less(whole.files, 1);
        whole.size = less(whole.size, size);
        whole.diskSize = less(whole.diskSize, diskSize);
    } else {
        whole.files = sum(whole.files, 1);
        whole.size = sum(whole.size, size);
        whole.diskSize = sum(whole.diskSize, diskSize);
    }
    // A missing entry starts at zeros, so removing a file and adding one of equal size in the same
    // folder and kind nets to nothing.
    Change& own = mChanges[{folder, kind}];
    own.files += sign;
    own.size += sign * signedBytes(size);
    own.diskSize += sign * signedBytes(diskSize);
}

std::vector<KindId> ShownKinds::largest(std::size_t count) const {
    std::vector<KindId> kinds;
    for (KindId kind = 0; kind < mKinds.size(); ++kind)
        if (mKinds[kind].files > 0) kinds.push_back(kind);
    // Extensions break ties between equal sizes, so the order does not hang on the partial sort,
    // which is not stable.
    const auto larger = [this](KindId a, KindId b) {
        const Kind& ka = mKinds[a];
        const Kind& kb = mKinds[b];
        return ka.size != kb.size ? ka.size > kb.size : ka.extension < kb.extension;
    };
    const std::size_t kept = std::min(count, kinds.size());
    std::partial_sort(kinds.begin(), kinds.begin() + std::ptrdiff_t(kept), kinds.end(), larger);
    kinds.resize(kept);
    return kinds;
}

KindId ShownKinds::kindOf(const ResultStore& store, RowId row) const {
    if (!mKnown) return kNoKind;
    const KindId kind = mRowKinds && row < mRowKinds->size()
                            ? (*mRowKinds)[row]
                            : store.kinds().find(FileExtension::of(store.name(row)));
    // The shared row table knows only the store's own kinds; a kind made by addFile() is found by
    // extension in mAdded. While that is empty, the name need not be parsed.
    if (kind != kNoKind || mAdded.empty()) return kind;
    const auto added = mAdded.find(FileExtension::of(store.name(row)));
    return added == mAdded.end() ? kNoKind : added->second;
}

void ShownKinds::removeFile(const ResultStore& store, RowId row) {
    const KindId kind = kindOf(store, row);
    if (kind != kNoKind) change(store.folder(row), kind, -1, store.size(row), store.diskSize(row));
}

void ShownKinds::addFile(const ResultStore& store, RowId row) {
    if (!mKnown) return;
    KindId kind = kindOf(store, row);
    if (kind == kNoKind) {
        // The new id is the next index of mKinds, so it must be taken before the push. The kind
        // starts with no files, and change() below counts the first.
        kind = KindId(mKinds.size());
        mKinds.push_back({FileExtension::of(store.name(row))});
        mAdded.emplace(mKinds.back().extension, kind);
    }
    change(store.folder(row), kind, 1, store.size(row), store.diskSize(row));
}

void ShownKinds::removeFolder(const ResultStore& store, FolderId folder) {
    if (!mKnown) return;
    // Takes out what the folder holds now, so files removed earlier are not subtracted twice.
    // mChanges is left as it is, so folderCounts() still reports these files afterwards: call this
    // once for a folder, and mark it in folderGone for findNewest().
    for (const FolderKinds::Count& count : folderCounts(store, folder)) {
        Kind& whole = mKinds[count.kind];
        whole.files = less(whole.files, count.files);
        whole.size = less(whole.size, count.size);
        whole.diskSize = less(whole.diskSize, count.diskSize);
    }
}

}  // namespace lumbrix
