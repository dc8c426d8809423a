/*
 * Makes each state of the results out of the one before by copying the shared pointers and
 * replacing just the parts that change, so the values share one ResultStore that is not written
 * here. A removal is kept as marks per row and folder, signed changes per folder and a count of
 * lost names per file; the readers lay these over the store's figures when asked. afterRemoval()
 * carries the main path: it takes folders first, then single rows, then settles files with several
 * names, and last rebuilds the lists, copies and newest times from the final marks.
 */
#include "ShownResults.h"

#include <algorithm>
#include <limits>

#include "Computer.h"

namespace lumbrix {

namespace {

// Adds a signed change to an unsigned total and stops at either end instead of wrapping: 5 with a
// change of -8 gives 0. The amount is negated in unsigned arithmetic because the lowest
// std::int64_t has no positive counterpart.
std::uint64_t applied(std::uint64_t value, std::int64_t change) {
    if (change < 0) {
        const std::uint64_t less = std::uint64_t(0) - std::uint64_t(change);
        return value > less ? value - less : 0;
    }
    const std::uint64_t more = std::uint64_t(change);
    return more > std::numeric_limits<std::uint64_t>::max() - value
               ? std::numeric_limits<std::uint64_t>::max()
               : value + more;
}

// Caps at the largest std::int64_t, so that callers can put a minus sign before the result without
// overflow.
std::int64_t signedBytes(std::uint64_t bytes) {
    return std::int64_t(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

// Keeps the order of `rows`, so a filtered list needs no new sort. A row id beyond the marks
// counts as still there.
std::vector<RowId> remaining(const std::vector<RowId>& rows, const std::vector<bool>& gone) {
    std::vector<RowId> left;
    left.reserve(rows.size());
    for (const RowId row : rows)
        if (row >= gone.size() || !gone[row]) left.push_back(row);
    return left;
}

}  // namespace

// Gives an empty object to each pointer that the getters dereference unchecked. The tree, the
// comparisons and the two sets of removal marks stay null, which stands for "none" and is tested
// wherever they are used.
ShownResults::ShownResults()
    : mStore(std::make_shared<const ResultStore>()),
      mSizeList(std::make_shared<const std::vector<RowId>>()),
      mSecondList(std::make_shared<const std::vector<RowId>>()),
      mCopies(std::make_shared<const DuplicateGroups>()),
      mFacts(std::make_shared<const std::optional<ResultsFacts>>()),
      mKinds(std::make_shared<const ShownKinds>()),
      mChanges(std::make_shared<const std::unordered_map<FolderId, Change>>()),
      mNamesGone(std::make_shared<const std::map<FileKey, std::uint32_t>>()),
      mNewest(std::make_shared<const std::vector<FileTime>>()) {}

// Delegates first, so that the members not set here, such as the copies and the changes, already
// point to empty objects.
ShownResults::ShownResults(std::shared_ptr<const ResultStore> store, ResultOrder::Lists order,
                           std::shared_ptr<const FolderTree> tree, bool complete, bool hasTotals)
    : ShownResults() {
    mStore = std::move(store);
    mTree = std::move(tree);
    mSizeList = std::make_shared<const std::vector<RowId>>(std::move(order.sizeList));
    mSecondList = std::make_shared<const std::vector<RowId>>(std::move(order.secondList));
    mComplete = complete;
    mHasTotals = hasTotals;
    // Reads mStore and mTree, not the parameters, which were moved from above. Without a tree
    // mNewest stays empty and newest() answers kUnknownTime.
    if (mTree)
        mNewest =
            std::make_shared<const std::vector<FileTime>>(newestBelow(*mStore, nullptr, nullptr));
    // A store still growing has no kinds to read yet.
    if (mTree && mHasTotals) mKinds = std::make_shared<const ShownKinds>(*mStore);
}

ShownResults ShownResults::withCopies(DuplicateGroups copies) const {
    ShownResults next = *this;
    // The copies may have been looked for before rows were removed from this value, so rows
    // already gone are taken out before they are shown.
    next.mCopies = std::make_shared<const DuplicateGroups>(mRowGone ? withoutRows(copies, *mRowGone)
                                                                    : std::move(copies));
    return next;
}

ShownResults ShownResults::withFacts(ResultsFacts facts) const {
    ShownResults next = *this;
    next.mFacts = std::make_shared<const std::optional<ResultsFacts>>(std::move(facts));
    return next;
}

ShownResults ShownResults::withComparison(std::shared_ptr<const ResultComparison> rows,
                                          std::shared_ptr<const FolderComparison> folders,
                                          std::shared_ptr<const KindComparison> kinds) const {
    ShownResults next = *this;
    next.mRowComparison = std::move(rows);
    next.mFolderComparison = std::move(folders);
    next.mKindComparison = std::move(kinds);
    return next;
}

bool ShownResults::fromOtherComputer() const {
    return mFacts->has_value() && (*mFacts)->computer != Computer::name();
}

// False for an id outside the marks as well as before the first removal, when there are no marks.
bool ShownResults::rowRemoved(RowId row) const {
    return mRowGone && row < mRowGone->size() && (*mRowGone)[row];
}

bool ShownResults::folderRemoved(FolderId folder) const {
    return mFolderGone && folder < mFolderGone->size() && (*mFolderGone)[folder];
}

// The store's total plus the change summed for this folder: 100 files with a change of -30 show as
// 70. Removed folders are answered first, because afterRemoval() books their loss on the folders
// above and not on themselves.
FolderTotals ShownResults::totals(FolderId folder) const {
    if (folderRemoved(folder)) return {};
    FolderTotals totals = mStore->folderTotals(folder);
    const auto found = mChanges->find(folder);
    if (found == mChanges->end()) return totals;
    const Change& change = found->second;
    totals.size = applied(totals.size, change.size);
    totals.diskSize = applied(totals.diskSize, change.diskSize);
    totals.files = applied(totals.files, change.files);
    totals.folders = applied(totals.folders, change.folders);
    return totals;
}

// 0 means that the file's identity is unknown. Otherwise the result stays at 1 or more: 3 links
// less 1 removed name give 2, and 3 less 3 still give 1.
std::uint32_t ShownResults::links(RowId row) const {
    const FileIdentity identity = mStore->identity(row);
    if (!identity.known()) return 0;
    const auto found = mNamesGone->find({identity.device, identity.inode});
    if (found == mNamesGone->end()) return identity.links;
    return identity.links > found->second ? identity.links - found->second : 1;
}

FileTime ShownResults::newest(FolderId folder) const {
    return folder < mNewest->size() ? (*mNewest)[folder] : kUnknownTime;
}

// Takes maxima upwards from kUnknownTime, and so relies on that value comparing below every known
// time. The first loop gathers the rows into their own folders, the second carries the folders'
// values up.
std::vector<FileTime> ShownResults::newestBelow(const ResultStore& store,
                                                const std::vector<bool>* rowGone,
                                                const std::vector<bool>* folderGone) {
    std::vector<FileTime> newest(store.folderCount(), kUnknownTime);
    for (RowId row = 0; row < store.rowCount(); ++row) {
        if (rowGone && (*rowGone)[row]) continue;
        FileTime& folder = newest[store.folder(row)];
        folder = std::max(folder, store.modified(row));
    }
    // The test comes before the decrement, so the body sees the last id down to 0 and does not run
    // for a store without folders. Each folder is complete when its turn comes, since its
    // subfolders have higher ids.
    for (FolderId folder = FolderId(store.folderCount()); folder-- > 0;) {
        // Leaving before the step to the parent keeps a removed folder's times out of everything
        // above it.
        if (folderGone && (*folderGone)[folder]) {
            newest[folder] = kUnknownTime;
            continue;
        }
        newest[folder] = std::max(newest[folder], store.unlistedNewest(folder));
        if (const FolderId parent = store.parentFolder(folder); parent != kNoFolder)
            newest[parent] = std::max(newest[parent], newest[folder]);
    }
    return newest;
}

std::vector<CleanupCandidate> ShownResults::cleanupCandidates() const {
    std::vector<CleanupCandidate> left;
    if (!mTree || !mHasTotals) return left;
    for (const CleanupCandidate& candidate : mStore->cleanupCandidates())
        if (!folderRemoved(candidate.folder)) left.push_back(candidate);
    return left;
}

// Costs one step per level. A file of 10 bytes taken from /a/b puts -10 on b, on a and on each
// folder above; a folder met for the first time starts from a zero Change.
void ShownResults::addUp(const ResultStore& store, std::unordered_map<FolderId, Change>& changes,
                         FolderId folder, const Change& change) {
    for (; folder != kNoFolder; folder = store.parentFolder(folder)) {
        Change& sum = changes[folder];
        sum.size += change.size;
        sum.diskSize += change.diskSize;
        sum.files += change.files;
        sum.folders += change.folders;
    }
}

// Works on private copies of the marks, changes and kinds, so this value and others sharing its
// parts stay as they are. Folders go before rows, and names of linked files are settled after
// both, because each stage reads the marks left by the one before.
ShownResults ShownResults::afterRemoval(const Removed& removed) const {
    ShownResults next = *this;
    if (removed.empty()) return next;
    const ResultStore& store = *mStore;
    auto rowGone = mRowGone ? std::make_shared<std::vector<bool>>(*mRowGone)
                            : std::make_shared<std::vector<bool>>(store.rowCount(), false);
    auto folderGone = mFolderGone ? std::make_shared<std::vector<bool>>(*mFolderGone)
                                  : std::make_shared<std::vector<bool>>(store.folderCount(), false);
    auto changes = std::make_shared<std::unordered_map<FolderId, Change>>(*mChanges);
    auto namesGone = std::make_shared<std::map<FileKey, std::uint32_t>>(*mNamesGone);
    auto kinds = std::make_shared<ShownKinds>(*mKinds);
    // next's running totals: a folder removed after another one below it was gives what is left.
    next.mFolderGone = folderGone;
    next.mChanges = changes;

    // Files of several names that lost one: where they count may move to another name.
    std::map<FileKey, std::vector<RowId>> linked;
    // Rows that went with a folder: their bytes left the totals with the folder's.
    std::vector<bool> withFolder(removed.folders.empty() ? 0 : store.rowCount(), false);
    // Marks one row gone; callers check first that it is not yet marked, or a lost name would be
    // counted twice. A file with several names is only noted in `linked`, since its bytes may have
    // to move instead of leave. A file with one name is subtracted at once, unless its folder's
    // totals already took it along.
    const auto take = [&](RowId row, bool inFolder) {
        (*rowGone)[row] = true;
        if (inFolder) withFolder[row] = true;
        const FileIdentity identity = store.identity(row);
        if (identity.known() && identity.links > 1) {
            ++(*namesGone)[{identity.device, identity.inode}];
            linked.try_emplace({identity.device, identity.inode});
        } else if (!inFolder && mHasTotals) {
            addUp(store, *changes, store.folder(row),
                  {-signedBytes(store.size(row)), -signedBytes(store.diskSize(row)), -1, 0});
            kinds->removeFile(store, row);
        }
    };

    // Without a tree (a store still growing) no folder is known to hold anything.
    for (const FolderId folder : removed.folders) {
        // Passes over a folder that an earlier entry covered: with /a listed before /a/b, the walk
        // below /a has marked b already. In the other order, b's loss is on a by then, and
        // next.totals() gives just what remains of a.
        if (!mTree || folder >= store.folderCount() || (*folderGone)[folder]) continue;
        if (mHasTotals) {
            const FolderTotals left = next.totals(folder);
            // The extra 1 is the folder itself: one with 4 subfolders left takes 5 folders from
            // its parent and from all above it. This must come before the folder is marked, as
            // totals() gives zero afterwards.
            if (const FolderId parent = store.parentFolder(folder); parent != kNoFolder)
                addUp(store, *changes, parent,
                      {-signedBytes(left.size), -signedBytes(left.diskSize),
                       -signedBytes(left.files), -signedBytes(left.folders) - 1});
        }
        // Without recursion: a chain of folders may be deeper than a thread's stack.
        std::vector<FolderId> below{folder};
        while (!below.empty()) {
            const FolderId current = below.back();
            below.pop_back();
            // A subfolder removed earlier is still walked through here, but its kinds must not be
            // taken out a second time.
            if (!(*folderGone)[current]) kinds->removeFolder(store, current);
            (*folderGone)[current] = true;
            for (const RowId row : mTree->rows(current))
                if (!(*rowGone)[row]) take(row, true);
            for (const FolderId child : mTree->subfolders(current)) below.push_back(child);
        }
    }
    // Rows below a removed folder, and rows listed twice, are marked by now and so are not
    // subtracted again.
    for (const RowId row : removed.rows)
        if (row < store.rowCount() && !(*rowGone)[row]) take(row, false);

    // Collects every name of the affected files in one pass over the store, and only if such a
    // file lost a name. Rows are met in ascending order, so the front of each list is the name
    // that counts first.
    if (!linked.empty() && mHasTotals) {
        for (RowId row = 0; row < store.rowCount(); ++row) {
            const FileIdentity identity = store.identity(row);
            if (!identity.known() || identity.links < 2) continue;
            const auto found = linked.find({identity.device, identity.inode});
            if (found != linked.end()) found->second.push_back(row);
        }
        for (const auto& [file, names] : linked) {
            // The walk counted the file at its first name; it counts now at its first name left.
            const auto before = std::find_if(names.begin(), names.end(),
                                             [this](RowId row) { return !rowRemoved(row); });
            const auto after = std::find_if(names.begin(), names.end(),
                                            [&](RowId row) { return !(*rowGone)[row]; });
            if (before == after) continue;
            // If the old name went with a removed folder, that folder's totals included the file
            // and have been subtracted already.
            if (before != names.end() && (withFolder.empty() || !withFolder[*before])) {
                addUp(store, *changes, store.folder(*before),
                      {-signedBytes(store.size(*before)), -signedBytes(store.diskSize(*before)), -1,
                       0});
                kinds->removeFile(store, *before);
            }
            // With no name left, the file is not added anywhere and is gone from the totals.
            if (after != names.end()) {
                addUp(store, *changes, store.folder(*after),
                      {signedBytes(store.size(*after)), signedBytes(store.diskSize(*after)), 1, 0});
                kinds->addFile(store, *after);
            }
        }
    }

    next.mRowGone = rowGone;
    next.mNamesGone = namesGone;
    // Needs the final marks, so it follows every change to the rows and folders above.
    kinds->findNewest(store, rowGone.get(), folderGone.get());
    next.mKinds = kinds;
    next.mSizeList = std::make_shared<const std::vector<RowId>>(remaining(*mSizeList, *rowGone));
    next.mSecondList =
        std::make_shared<const std::vector<RowId>>(remaining(*mSecondList, *rowGone));
    next.mCopies = std::make_shared<const DuplicateGroups>(withoutRows(*mCopies, *rowGone));
    // Worked out afresh, because a maximum cannot be reduced by subtracting what left.
    if (mTree)
        next.mNewest = std::make_shared<const std::vector<FileTime>>(
            newestBelow(store, rowGone.get(), folderGone.get()));
    return next;
}

// Rebuilds each group, as `file` and `storage` are positions within `members` that shift when a
// member goes. If rows 1 and 2 are both file 0, row 3 is file 2 and row 1 goes, row 2 becomes
// member 0 with file 0, and row 3 becomes member 1 with file 1.
DuplicateGroups ShownResults::withoutRows(const DuplicateGroups& copies,
                                          const std::vector<bool>& gone) {
    DuplicateGroups left;
    left.computed = copies.computed;
    for (const DuplicateGroups::Group& group : copies.groups) {
        DuplicateGroups::Group kept;
        kept.size = group.size;
        kept.hashHigh = group.hashHigh;
        kept.hashLow = group.hashLow;
        // A member's file and storage name the first member of them left.
        std::map<std::uint32_t, std::uint32_t> firstOfFile;
        std::map<std::uint32_t, std::uint32_t> firstOfStorage;
        for (const DuplicateGroups::Member& member : group.members) {
            if (member.row < gone.size() && gone[member.row]) continue;
            const auto index = std::uint32_t(kept.members.size());
            DuplicateGroups::Member moved = member;
            // try_emplace keeps the index stored by the first member with this old number, so
            // later ones point back to it.
            moved.file = firstOfFile.try_emplace(member.file, index).first->second;
            moved.storage = firstOfStorage.try_emplace(member.storage, index).first->second;
            kept.members.push_back(moved);
        }
        // The names of one file are not copies of each other.
        if (firstOfFile.size() > 1) left.groups.push_back(std::move(kept));
    }
    // Groups have lost members or gone altogether, so the order is made again.
    left.sort();
    return left;
}

}  // namespace lumbrix
