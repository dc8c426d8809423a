#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DuplicateGroups.h"
#include "FolderTree.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "ResultsFacts.h"
#include "ShownKinds.h"

namespace lumbrix {

class FolderComparison;
class KindComparison;
class ResultComparison;

// The results every page shows, as one immutable value: the store, both lists' end-of-run order,
// the folder tree, the copies, the facts of a results file, whether the run was complete and has
// folder totals, and the comparison with earlier results. A run, an opened results file and a
// comparison each end in one; the pages only read it, so one value is shared by all of them and by
// any thread.
//
// What the user removed from the disk since is an overlay on the shared store, which is never
// written again: afterRemoval() makes the next value, with the removed rows out of the lists and
// the copies, removed folders out of the tree, and every folder total above them less what left
// it. Totals count a file with several names once, at its first name met, as the walk does: when
// that name goes while another listed name stays, the file is counted at the next one instead,
// and it leaves the totals only with its last listed name.
//
// Each folder's newest file below it is worked out when a value with a folder tree is made, in
// one pass over its rows and folders: the newest of the folder's files that are no rows (which a
// removal of rows leaves as they are), of its rows not removed and of its subfolders not removed.
class ShownResults {
public:
    // What left the disk: files by their rows, folders with everything below them.
    struct Removed {
        std::vector<RowId> rows;
        std::vector<FolderId> folders;

        bool empty() const { return rows.empty() && folders.empty(); }
    };

    // Nothing shown.
    ShownResults();
    // The end of a run, or of a file read: `store` is complete (no thread writes it any more),
    // `order` its lists in their end-of-run order, `tree` its folders from the top. `complete`
    // is false for a run cancelled or left behind; `hasTotals` says the folders carry totals.
    // A store still growing (a run under way) is shown with a null tree and no totals: only
    // rows can then be removed.
    ShownResults(std::shared_ptr<const ResultStore> store, ResultOrder::Lists order,
                 std::shared_ptr<const FolderTree> tree, bool complete, bool hasTotals);

    // The same value with `copies` found (or brought by a results file).
    ShownResults withCopies(DuplicateGroups copies) const;
    // The same value with the facts of the results file it was read from.
    ShownResults withFacts(ResultsFacts facts) const;
    // The same value compared with earlier results: `rows` compared this value's listed rows,
    // `folders` its folders as shown (its totals, its removed folders gone). A later removal
    // keeps them: removed rows leave the lists, and a folder's growth follows its new total.
    ShownResults withComparison(std::shared_ptr<const ResultComparison> rows,
                                std::shared_ptr<const FolderComparison> folders,
                                std::shared_ptr<const KindComparison> kinds = nullptr) const;

    // The value less `removed`: a pure function, this value stays as it is. Rows and folders
    // removed before, or not of the store, are passed over.
    ShownResults afterRemoval(const Removed& removed) const;

    const std::shared_ptr<const ResultStore>& store() const { return mStore; }
    // Null for the empty value and a store still growing.
    const std::shared_ptr<const FolderTree>& tree() const { return mTree; }
    // Both lists' rows not removed, in their end-of-run order.
    const std::vector<RowId>& sizeList() const { return *mSizeList; }
    const std::vector<RowId>& secondList() const { return *mSecondList; }
    // The groups of copies with the removed rows out; a group left with one file is gone.
    const DuplicateGroups& copies() const { return *mCopies; }
    // The facts of a results file; none for a run.
    const std::optional<ResultsFacts>& facts() const { return *mFacts; }
    // Whether the results were listed on another computer (a results file of another): their
    // paths name none of this computer's files, so nothing may act on them.
    bool fromOtherComputer() const;
    // The comparison with earlier results, each null while none was made.
    const ResultComparison* rowComparison() const { return mRowComparison.get(); }
    const FolderComparison* folderComparison() const { return mFolderComparison.get(); }
    const KindComparison* kindComparison() const { return mKindComparison.get(); }
    bool complete() const { return mComplete; }
    bool hasTotals() const { return mHasTotals; }

    bool rowRemoved(RowId row) const;
    // True for a removed folder and for every folder below one.
    bool folderRemoved(FolderId folder) const;
    // The removed rows by id, or null while none was removed.
    const std::vector<bool>* removedRows() const { return mRowGone.get(); }
    // The folder's totals as the disk holds them now: the walk's less what was removed below
    // it; zero for a removed folder. Only meaningful where hasTotals().
    FolderTotals totals(FolderId folder) const;
    // The number of names the row's file has now: the walk's count less the names removed.
    std::uint32_t links(RowId row) const;
    // The newest modification time of the files below the folder as the disk holds them now,
    // whatever the limit; kUnknownTime for a folder without a file that told one, a removed
    // folder, and while a store still grows.
    FileTime newest(FolderId folder) const;
    // The reclaimable folders still on the disk, in the store's order, each with its totals as
    // they are now (totals()): none is inside another. None where the results have no totals.
    std::vector<CleanupCandidate> cleanupCandidates() const;
    // The kinds of file the folders hold now: known where the folders carry totals and the
    // results counted kinds (not a file of an older format).
    const ShownKinds& kinds() const { return *mKinds; }
    // The kind of the row's file in kinds(), or kNoKind.
    KindId kindOf(RowId row) const { return mKinds->kindOf(*mStore, row); }

private:
    // Signed changes to a folder's totals.
    struct Change {
        std::int64_t size = 0;
        std::int64_t diskSize = 0;
        std::int64_t files = 0;
        std::int64_t folders = 0;
    };
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

    // Adds `change` to `folder` and every folder above it.
    static void addUp(const ResultStore& store, std::unordered_map<FolderId, Change>& changes,
                      FolderId folder, const Change& change);
    // The groups of `copies` without the rows `gone` marks.
    static DuplicateGroups withoutRows(const DuplicateGroups& copies,
                                       const std::vector<bool>& gone);
    // Every folder's newest time below it, the rows and folders marked in `rowGone` and
    // `folderGone` (null: none) left out. Folders are stored after their parents, so one pass
    // from the last folder to the first hands each folder's newest on to its parent.
    static std::vector<FileTime> newestBelow(const ResultStore& store,
                                             const std::vector<bool>* rowGone,
                                             const std::vector<bool>* folderGone);

    std::shared_ptr<const ResultStore> mStore;
    std::shared_ptr<const FolderTree> mTree;
    std::shared_ptr<const std::vector<RowId>> mSizeList;
    std::shared_ptr<const std::vector<RowId>> mSecondList;
    std::shared_ptr<const DuplicateGroups> mCopies;
    std::shared_ptr<const std::optional<ResultsFacts>> mFacts;
    std::shared_ptr<const ResultComparison> mRowComparison;
    std::shared_ptr<const FolderComparison> mFolderComparison;
    std::shared_ptr<const KindComparison> mKindComparison;
    std::shared_ptr<const ShownKinds> mKinds;
    bool mComplete = false;
    bool mHasTotals = false;
    std::shared_ptr<const std::vector<bool>> mRowGone;
    std::shared_ptr<const std::vector<bool>> mFolderGone;
    std::shared_ptr<const std::unordered_map<FolderId, Change>> mChanges;
    std::shared_ptr<const std::map<FileKey, std::uint32_t>> mNamesGone;
    // By folder id; empty for the empty value and a store still growing.
    std::shared_ptr<const std::vector<FileTime>> mNewest;
};

}  // namespace lumbrix
