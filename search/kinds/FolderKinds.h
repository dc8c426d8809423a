#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FileExtension.h"
#include "FileTime.h"
#include "KindTally.h"

namespace lumbrix {

using KindId = std::uint32_t;
inline constexpr KindId kNoKind = 0xffffffffu;

// The kinds of each folder's own files, as a store keeps them beside the folders' totals: one
// table of the extensions met (a kind's id is its place in it) and, for each folder, a count per
// kind of its own files, 32 bytes each (48 until they are resolved, below), the folder's counts
// side by side. A folder's subfolders
// are not in its counts: a folder's whole is the sum over its subtree, as its totals are, and a
// removal takes a subtree's counts out as it takes its totals out. A file with several names is
// counted once, where the totals count it.
//
// Like the folder totals, counts are written by the one thread that fills the store as the walk
// leaves each folder (or by a results file's reader) and read only once it has ended. Folders are
// numbered as in the store; a folder never given counts has none.
//
// The walk's thread sets a folder's counts as it leaves the folder, on the run's critical path,
// while the counts were made on the thread that read the folder: they are copied as they come,
// one block a folder, and given their kinds' ids once the walk is over (resolve()), in one pass
// over them all. Looking each kind up as each folder is left made a walk of small folders of many
// kinds a few percent slower.
class FolderKinds {
public:
    struct Count {
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        // A folder's own files of one kind: one directory's entries, held in 32 bits.
        std::uint32_t files = 0;
        KindId kind = kNoKind;
        // The newest of these files that are no rows of the store; the rows keep their own.
        FileTime newest = kUnknownTime;
    };
    // At most this many counts are kept: a folder's first is a 32-bit place.
    static constexpr std::size_t kMaxCounts = 0xffffffffu;

    // Whether the kinds were counted: those of a walk that ran to its end and of a results file
    // that holds them are; a file of an older format, and a walk cut short, have none.
    bool known() const { return mKnown; }
    // The kind of `extension`, added to the table when new.
    KindId add(const FileExtension& extension);
    // Gives `folder` the counts of its own files, once: a walk's tally (a count past 2^32 - 1
    // files is held there), to be resolved, or counts read back, whose kinds are in the table.
    // Either makes the kinds known, an empty folder's too.
    void setFolder(std::uint32_t folder, const KindTally& tally);
    void setFolder(std::uint32_t folder, std::span<const Count> counts);
    // Gives the counts of the tallies set since the last call their kinds, adding the kinds that
    // are new: the walk calls it as it ends, before anything reads the counts.
    void resolve();
    // Makes the kinds known before any folder is given counts: a results file's section says so,
    // whether or not a folder holds a file.
    void setKnown() { mKnown = true; }
    // Forgets every kind and count: the kinds are unknown again.
    void clear();

    std::size_t kindCount() const { return mExtensions.size(); }
    const FileExtension& extension(KindId kind) const { return mExtensions[kind]; }
    // The kind of `extension`, or kNoKind when the table lacks it.
    KindId find(const FileExtension& extension) const;
    // Calls `visit` with each count of `folder`'s own files.
    template <typename Visit>
    void forEach(std::uint32_t folder, Visit visit) const {
        if (folder >= mRanges.size()) return;
        const Range range = mRanges[folder];
        for (std::size_t i = range.first; i < std::size_t(range.first) + range.size; ++i)
            visit(mCounts[i]);
    }
    std::size_t countCount() const { return mCounts.size(); }

    // Bytes held, for measuring.
    std::size_t memoryBytes() const;

private:
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t size = 0;
    };
    // The range of `folder`, numbering the folders before it first (with none).
    Range& rangeOf(std::uint32_t folder);
    // The slot of `extension`: its kind's, or the free one where it would go.
    std::size_t slotOf(const FileExtension& extension) const;

    std::vector<FileExtension> mExtensions;
    // Kind ids by the hash of their extensions (kNoKind for a free slot), at most half full: the
    // walk looks up each of a folder's kinds as it leaves the folder.
    std::vector<KindId> mSlots;
    // Read only once the writer is done, so they may move as they grow.
    std::vector<Count> mCounts;
    // The tallies' entries not yet resolved, which count on from mCounts' end, in blocks that
    // never move: one array grown by doubling wrote every entry again at each step, into memory
    // the kernel had to give the process anew, page by page.
    static constexpr std::size_t kUnresolvedBlock = 1024;
    std::vector<std::vector<KindTally::Entry>> mUnresolved;
    std::size_t mUnresolvedCount = 0;
    std::vector<Range> mRanges;
    bool mKnown = false;
};

}  // namespace lumbrix
