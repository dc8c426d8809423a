#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "FolderKinds.h"
#include "ResultStore.h"

namespace lumbrix {

// The kinds of file of one value of results: for each kind of the store's table, how many files
// of it the searched folders hold and their bytes, and after the user's removals what is left, as
// the folder totals follow them. The counts stay the store's; what left is kept beside them, by
// folder and kind, so that a folder removed after a file of it was removed takes out only what it
// still held, and a saved file gets each folder's counts as they are now. Sums are held at 2^64 - 1
// (several volumes of a whole computer could pass it).
//
// Each kind's newest file is worked out when the value is made and again after each removal, as
// the folders' newest are: the newest of the folders' counts still on the disk (the time of their
// files that are no rows) and of the rows not removed of that kind.
class ShownKinds {
public:
    // One kind over all the searched folders.
    struct Kind {
        FileExtension extension;
        std::uint64_t files = 0;
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        // The newest modification time of its files, whatever the limit; kUnknownTime for none.
        FileTime newest = kUnknownTime;
    };

    // No kinds known.
    ShownKinds() = default;
    // The kinds of `store`, summed over its folders; none known when the store's are not.
    explicit ShownKinds(const ResultStore& store);

    bool known() const { return mKnown; }
    // By kind id, as the store numbers them; a kind whose files were all removed has none left.
    // Past the store's kinds come those of names a file came to be counted at after a removal
    // (a file of several names, one of them with another extension).
    const std::vector<Kind>& kinds() const { return mKinds; }
    // The kind of `row`'s name, or kNoKind when none of its kind is counted.
    KindId kindOf(const ResultStore& store, RowId row) const;
    // Up to `count` kinds with files, the largest total size first; equal sizes by extension.
    std::vector<KindId> largest(std::size_t count) const;
    // The counts of `folder`'s own files now, by kind, those without a file left out.
    std::vector<FolderKinds::Count> folderCounts(const ResultStore& store, FolderId folder) const;

    // The file of `row` leaves its folder's counts (and the whole), or joins them: a file of
    // several names moves to another of its names when the one it was counted at goes.
    void removeFile(const ResultStore& store, RowId row);
    void addFile(const ResultStore& store, RowId row);
    // The files `folder` holds itself leave with it; each of its subfolders is removed on its own.
    void removeFolder(const ResultStore& store, FolderId folder);
    // Works the kinds' newest times out again with the rows and folders marked in `rowGone` and
    // `folderGone` (null: none) left out: after the removals, which say no more than what left.
    void findNewest(const ResultStore& store, const std::vector<bool>* rowGone,
                    const std::vector<bool>* folderGone);

private:
    // Signed changes to a folder's count of one kind.
    struct Change {
        std::int64_t files = 0;
        std::int64_t size = 0;
        std::int64_t diskSize = 0;
    };
    void change(FolderId folder, KindId kind, std::int64_t sign, std::uint64_t size,
                std::uint64_t diskSize);

    bool mKnown = false;
    std::vector<Kind> mKinds;
    // The kinds added past the store's, by extension.
    std::map<FileExtension, KindId> mAdded;
    // Each row's kind in the store's table (kNoKind for none), worked out once for the store and
    // shared by every value after it: a removal looks rows up by kind again, and finding a name's
    // extension costs more than the rest of that look.
    std::shared_ptr<const std::vector<KindId>> mRowKinds;
    std::map<std::pair<FolderId, KindId>, Change> mChanges;
};

}  // namespace lumbrix
