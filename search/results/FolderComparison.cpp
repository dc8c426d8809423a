/*
 * Matches the folders of two result stores by path and works out how much each total size changed.
 * The compare calls clear the last outcome, index the earlier store's folders, then walk the
 * current ones in store order, so that a parent's match is known before its subfolders need it.
 * What the walk leaves in mFolders, indexed by the current store's folder ids, is what growth,
 * sortGrowth, grewMost and reportLines read later. Those taking a store must therefore be given
 * the one that was compared.
 */
#include "FolderComparison.h"

#include <algorithm>
#include <string_view>

#include "ResultsFolderTable.h"
#include "RowText.h"
#include "SearchReport.h"
#include "ShownResults.h"
#include "StoreIdTable.h"

namespace lumbrix {

namespace {

// The earlier folders with totals found by their paths, without a path string per folder: the
// tops (folders whose parent has no totals, which keep their whole path as their name) in a list,
// the others by parent and name.
class EarlierFolders {
public:
    // A folder with totals below a parent without them becomes a top, so tops can lie below one
    // another on disk. When two folders share a parent and a name, the first in store order is
    // kept.
    explicit EarlierFolders(const ResultStore& store) : mStore(store) {
        for (FolderId f = 0; f < store.folderCount(); ++f) {
            if (!store.folderHasTotals(f)) continue;
            const FolderId parent = store.parentFolder(f);
            if (parent == kNoFolder || !store.folderHasTotals(parent)) {
                mTops.push_back(f);
                continue;
            }
            // The failed find leaves in `slot` the place where the insert puts the folder, so
            // nothing may be inserted between the two calls.
            std::size_t slot = 0;
            if (mChildren.find(parent, store.folderName(f), slot) == kNoFolder)
                mChildren.insert(slot, f);
        }
    }

    // The folder `name` below the earlier folder `parent`; kNoFolder when there is none.
    FolderId child(FolderId parent, std::string_view name) const {
        std::size_t slot = 0;
        return mChildren.find(parent, name, slot);
    }

    // The folder whose whole path is `path`: a top, or a folder below one.
    FolderId atPath(std::string_view path) const {
        // With a top "/data", the path "/data/a/b" leaves "a/b" to look up below it. "/database"
        // is passed over, since the byte after the prefix is not a slash. The top "/" already ends
        // in its slash and needs its own case.
        for (const FolderId top : mTops) {
            const std::string_view topPath = mStore.folderName(top);
            if (path == topPath) return top;
            std::string_view rest;
            if (topPath == "/" && path.starts_with('/'))
                rest = path.substr(1);
            else if (path.size() > topPath.size() + 1 && path.starts_with(topPath) &&
                     path[topPath.size()] == '/')
                rest = path.substr(topPath.size() + 1);
            else
                continue;
            // A miss below one top does not end the search: another top may hold the path, even
            // one that lies inside this top's path.
            const FolderId folder = mChildren.findPath(top, rest);
            if (folder != kNoFolder) return folder;
        }
        return kNoFolder;
    }

    // Whether a top's path is `length` bytes long: only then can a folder of that path length
    // whose parent matched nothing match a top.
    bool topOfLength(std::size_t length) const {
        for (const FolderId top : mTops)
            if (mStore.folderName(top).size() == length) return true;
        return false;
    }

private:
    const ResultStore& mStore;
    std::vector<FolderId> mTops;
    StoreIdTable<FolderId, ResultsFolderTable::Key> mChildren{kNoFolder, {&mStore}};
};

}  // namespace

// Clearing comes before the test for totals, so a comparison that cannot be made leaves active()
// false and no counts from an earlier one.
void FolderComparison::compare(const ResultStore& current, const ResultStore& earlier) {
    clear();
    if (!current.hasFolderTotals() || !earlier.hasFolderTotals()) return;
    compareFolders(
        current, earlier, [&current](FolderId f) { return current.folderHasTotals(f); },
        [&current](FolderId f) { return current.folderTotals(f).size; });
}

// `current` must have a store, which is dereferenced at once. A removed folder fails the presence
// test, so it takes no match and its earlier folder ends up among the gone.
void FolderComparison::compare(const ShownResults& current, const ResultStore& earlier) {
    clear();
    const ResultStore& store = *current.store();
    if (!current.hasTotals() || !store.hasFolderTotals() || !earlier.hasFolderTotals()) return;
    compareFolders(
        store, earlier,
        [&](FolderId f) { return store.folderHasTotals(f) && !current.folderRemoved(f); },
        [&current](FolderId f) { return current.totals(f).size; });
}

template <typename Present, typename SizeOf>
void FolderComparison::compareFolders(const ResultStore& current, const ResultStore& earlier,
                                      const Present& present, const SizeOf& sizeOf) {
    mActive = true;
    const EarlierFolders earlierFolders(earlier);
    // Each current folder's earlier folder, and its path's length; a parent comes before its
    // subfolders in a store, so each folder is found below its parent's match.
    std::vector<FolderId> match(current.folderCount(), kNoFolder);
    // Lengths are summed from the parent's, so no path string is built just to learn how long it
    // is.
    std::vector<std::size_t> pathLength(current.folderCount(), 0);
    std::vector<bool> matched(earlier.folderCount(), false);
    mFolders.assign(current.folderCount(), Compared{});
    for (FolderId f = 0; f < current.folderCount(); ++f) {
        if (!present(f)) continue;
        const FolderId parent = current.parentFolder(f);
        const std::string_view name = current.folderName(f);
        FolderId found = kNoFolder;
        if (parent == kNoFolder || !current.folderHasTotals(parent)) {
            pathLength[f] = name.size();
            found = earlierFolders.atPath(name);
        } else {
            // A parent path of one byte is "/", which needs no further slash: "usr" below it gives
            // 1 + 0 + 3 = 4, and "lib" below that gives 4 + 1 + 3 = 8, the length of "/usr/lib".
            const std::size_t above = pathLength[parent];
            pathLength[f] = above + (above == 1 ? 0 : 1) + name.size();
            // Below an unmatched parent nothing but a top can still match, and the cheap length
            // test spares most such folders the cost of building their path.
            if (match[parent] != kNoFolder)
                found = earlierFolders.child(match[parent], name);
            else if (earlierFolders.topOfLength(pathLength[f]))
                found = earlierFolders.atPath(current.folderPath(f));
        }
        // An earlier folder is matched once at most; a second current folder that finds it counts
        // as new. This keeps the counts of matched and gone folders consistent with each other.
        if (found != kNoFolder && matched[found]) found = kNoFolder;
        match[f] = found;
        Compared& folder = mFolders[f];
        folder.compared = true;
        folder.size = sizeOf(f);
        if (found == kNoFolder) {
            folder.isNew = true;
            ++mNew;
            continue;
        }
        matched[found] = true;
        folder.earlier = earlier.folderTotals(found).size;
        const Growth growth = Growth::between(folder.size, folder.earlier);
        // The four counters part the compared folders among them: a new folder was counted above
        // and skipped this test, and one with neither a loss nor a gain is unchanged.
        if (growth.shrank)
            ++mShrunk;
        else if (growth.bytes > 0)
            ++mGrown;
        else
            ++mSame;
    }
    std::vector<FolderId> gone;
    for (FolderId f = 0; f < earlier.folderCount(); ++f)
        if (earlier.folderHasTotals(f) && !matched[f]) gone.push_back(f);
    mGoneCount = gone.size();
    const std::size_t named = std::min(kNamedGone, gone.size());
    // Just the part that will be named is put in order, which costs less than a full sort when
    // many folders are gone. Equal sizes fall back to the folder id, so the result does not vary
    // between runs.
    std::partial_sort(gone.begin(), gone.begin() + std::ptrdiff_t(named), gone.end(),
                      [&](FolderId a, FolderId b) {
                          const std::uint64_t sizeA = earlier.folderTotals(a).size;
                          const std::uint64_t sizeB = earlier.folderTotals(b).size;
                          return sizeA != sizeB ? sizeA > sizeB : a < b;
                      });
    for (std::size_t i = 0; i < named; ++i)
        mGone.push_back({earlier.folderPath(gone[i]), earlier.folderTotals(gone[i])});
}

void FolderComparison::clear() {
    mActive = false;
    mFolders = {};
    mNew = mGrown = mShrunk = mSame = 0;
    mGone = {};
    mGoneCount = 0;
}

// An id out of range or a folder left out of the comparison gives the default Growth. A new folder
// is flagged with 0 bytes, so callers that rank by bytes need sortGrowth instead.
Growth FolderComparison::growth(FolderId folder, std::uint64_t size) const {
    if (folder >= mFolders.size() || !mFolders[folder].compared) return {};
    const Compared& compared = mFolders[folder];
    return compared.isNew ? Growth{true, false, 0} : Growth::between(size, compared.earlier);
}

Growth FolderComparison::sortGrowth(FolderId folder, std::uint64_t size) const {
    const Growth value = growth(folder, size);
    if (!value.isNew) return value;
    return Growth::between(size, 0);
}

std::vector<FolderId> FolderComparison::grewMost(const ResultStore& store,
                                                 std::size_t count) const {
    // A parent is passed over when one of its subfolders has the same growth: if "/a" and "/a/b"
    // both grew by 300 bytes, "/a/b" is named. If "/a/b" grew by 200 and "/a/c" by 100, all three
    // stay. A new subfolder is measured from 0 here, so it can equal a parent that already
    // existed.
    std::vector<bool> passedOn(mFolders.size(), false);
    for (FolderId f = 0; f < mFolders.size(); ++f) {
        const FolderId parent = store.parentFolder(f);
        if (parent == kNoFolder || !mFolders[f].compared || !mFolders[parent].compared) continue;
        if (sortGrowth(f) == sortGrowth(parent)) passedOn[parent] = true;
    }
    std::vector<FolderId> grew;
    for (FolderId f = 0; f < mFolders.size(); ++f) {
        const Growth growth = sortGrowth(f);
        if (mFolders[f].compared && !passedOn[f] && !growth.shrank && growth.bytes > 0)
            grew.push_back(f);
    }
    const auto larger = [&](FolderId a, FolderId b) {
        return sortGrowth(a).bytes > sortGrowth(b).bytes;
    };
    const std::size_t kept = std::min(count, grew.size());
    std::partial_sort(grew.begin(), grew.begin() + std::ptrdiff_t(kept), grew.end(), larger);
    grew.resize(kept);
    return grew;
}

QStringList FolderComparison::reportLines(const ResultStore& store, std::size_t listed) const {
    QStringList lines;
    lines << QStringLiteral("  新規:%1ﾌｫﾙﾀﾞ, 増加:%2ﾌｫﾙﾀﾞ, 減少:%3ﾌｫﾙﾀﾞ, 変化なし:%4ﾌｫﾙﾀﾞ")
                 .arg(mNew)
                 .arg(mGrown)
                 .arg(mShrunk)
                 .arg(mSame);
    const std::vector<FolderId> grew = grewMost(store, listed);
    if (!grew.empty()) lines << QStringLiteral("  増加の大きいﾌｫﾙﾀﾞ:");
    // growth is used here rather than sortGrowth, so that a new folder keeps its isNew flag in the
    // text although it was ranked by its size.
    for (const FolderId folder : grew)
        lines << QStringLiteral("    %1\t%2")
                     .arg(RowText::totalGrowth(growth(folder), mFolders[folder].size),
                          SearchReport::pathText(store.folderPath(folder)));
    lines << QStringLiteral("  消えたﾌｫﾙﾀﾞ:%1ﾌｫﾙﾀﾞ").arg(mGoneCount);
    const std::size_t shown = std::min(listed, mGone.size());
    for (std::size_t i = 0; i < shown; ++i)
        lines << QStringLiteral("    %1\t%2")
                     .arg(mGone[i].totals.size)
                     .arg(SearchReport::pathText(mGone[i].path));
    // The rest is taken from the full count and not from mGone, which holds at most kNamedGone:
    // with 250 gone and 10 listed, the line says 240.
    if (shown < mGoneCount) lines << QStringLiteral("    ほか %1ﾌｫﾙﾀﾞ").arg(mGoneCount - shown);
    return lines;
}

QString FolderComparison::noTotalsLine() {
    return QStringLiteral("  ﾌｫﾙﾀﾞの合計ｻｲｽﾞは比較できません (結果ﾌｧｲﾙに含まれていません)");
}

}  // namespace lumbrix
