#pragma once

#include <QStringList>
#include <cstddef>
#include <string>
#include <vector>

#include "Growth.h"
#include "ResultStore.h"

namespace lumbrix {

class ShownResults;

// What changed in the folders' totals between earlier results and the current ones. Folders are
// the same folder when their whole paths are equal byte for byte; only folders with totals take
// part (a results file of the first format has none, and then nothing is compared). Each current
// folder gets the growth of its total size (or is new); earlier folders not among the current ones
// are gone, with the totals they had, also when a file now stands where the folder was. Each
// compared folder keeps its earlier total, so that its growth can follow a total that changed
// since (a removal shown on the page): the growth is always measured from the earlier results.
class FolderComparison {
public:
    struct Gone {
        std::string path;
        FolderTotals totals;
    };

    // The gone folders kept by path, for the report (the rest are counted).
    static constexpr std::size_t kNamedGone = 100;

    // Compares the folders of `current` with those of `earlier`, replacing what an earlier call
    // found. Linear in the folders; a folder is looked up below its parent's match by its name,
    // so memory grows with the folders and not with their paths' lengths (a deep tree's paths
    // would take the square of its depth).
    void compare(const ResultStore& current, const ResultStore& earlier);
    // The same for the folders as `current` shows them: its removed folders are not current, and
    // its totals (the walk's less what was removed) are compared.
    void compare(const ShownResults& current, const ResultStore& earlier);
    void clear();
    // Both stores had totals to compare.
    bool active() const { return mActive; }

    // The folder's growth in bytes of total size when compared; 0 for a folder that was not.
    Growth growth(FolderId folder) const {
        if (folder >= mFolders.size()) return {};
        return growth(folder, mFolders[folder].size);
    }
    // The growth of the folder whose total size is now `size`.
    Growth growth(FolderId folder, std::uint64_t size) const;
    // The growth by which folders sort, when compared and with the total `size`: a new folder
    // grew from nothing, by its total size.
    Growth sortGrowth(FolderId folder) const {
        if (folder >= mFolders.size()) return {};
        return sortGrowth(folder, mFolders[folder].size);
    }
    Growth sortGrowth(FolderId folder, std::uint64_t size) const;
    // The largest kNamedGone of the earlier folders missing now, largest total first (the walk's
    // order among equals), and how many are missing in all.
    const std::vector<Gone>& gone() const { return mGone; }
    std::size_t goneCount() const { return mGoneCount; }
    // Up to `count` folders that grew, most first, leaving out a folder whose growth lies wholly in
    // one of its subfolders: that subfolder is named instead, so the list points at where the
    // bytes went rather than at every folder above it.
    std::vector<FolderId> grewMost(const ResultStore& store, std::size_t count) const;

    // The report's lines: the counts, the folders that grew most (at most `listed`), and the gone
    // folders with their old totals (at most `listed` by name, the rest counted).
    QStringList reportLines(const ResultStore& store, std::size_t listed = 10) const;
    // The report's line when one side has no folder totals (a results file of the first format).
    static QString noTotalsLine();

private:
    // A current folder: its total size when compared and its earlier folder's.
    struct Compared {
        std::uint64_t size = 0;
        std::uint64_t earlier = 0;
        bool compared = false;
        bool isNew = false;
    };

    // Compares the folders of `current` for which `present` holds, each with the total size
    // `sizeOf` gives.
    template <typename Present, typename SizeOf>
    void compareFolders(const ResultStore& current, const ResultStore& earlier,
                        const Present& present, const SizeOf& sizeOf);

    bool mActive = false;
    std::vector<Compared> mFolders;
    std::uint64_t mNew = 0;
    std::uint64_t mGrown = 0;
    std::uint64_t mShrunk = 0;
    std::uint64_t mSame = 0;
    std::vector<Gone> mGone;
    std::size_t mGoneCount = 0;
};

}  // namespace lumbrix
