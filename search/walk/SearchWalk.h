#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "CancelToken.h"
#include "CleanupRules.h"
#include "FileDescriptor.h"
#include "FileSystem.h"
#include "FolderListing.h"
#include "FolderPrefetcher.h"
#include "FolderReader.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchSink.h"

namespace lumbrix {

// Walks a folder and everything below it, depth first, counting what it sees and adding a row for
// every file the run's filter lets through. Every folder it enters goes into the store as it is
// entered (parent before child) and gets its totals as the walk leaves it, as `du -b` and `du -B1`
// count them: the folder's own entry and those of the folders below it, and all files below it
// whatever the limit, a file with several links counted once, at the first of its names the walk
// meets, as the folders' order is the walk's and not the workers'. Each folder also gets the newest
// modification time of its own files that get no row (ResultStore::setUnlistedNewest). A mount
// point it passes over
// counts nothing, as with `du -x`; a folder that cannot be read counts its own entry only. It keeps
// its own stack instead of recursing, so depth is limited by memory only, and it reaches every
// folder relative to its parent's open descriptor, so no path length limit applies. It never
// follows a symbolic link, never leaves the mount it started on, and never enters a folder that is
// one of its own ancestors. A folder whose path is a mount point of the run's mount table is passed
// over without any call on it; a mount made during the run is still caught by its mount ID once
// opened.
//
// At most kMaxOpenFolders descriptors are held at once: a folder's descriptor is closed as soon as
// it has no subfolder left to open, and beyond the budget the shallowest ones are closed and
// reopened (and checked to be the same folder) when needed again. Every descriptor is closed when
// the walk returns, cancelled or not.
//
// What the run's exclusions match (see RunOptions) is left out as if it were not there: a folder is
// not entered, counted or stored, only named in the report where the walk meets it; a file is
// neither a row nor counted. A folder tagged as a cache is left out the same way when the run asks,
// known by one look at its tag once it is open, before anything in it is read.
//
// With more than one worker in the run's options, a FolderPrefetcher reads subfolders ahead on
// other threads, their files' metadata included; the walk takes their listings when it reaches
// them and reports exactly what it would have reported reading them itself, in the same order.
//
// As it enters a folder, the walk tells whether it is reclaimable (CleanupRules) from the folder's
// name and path and the marker files of its own listing and its parent's, and marks it in the
// store; nothing inside a folder so marked is judged again.
class SearchWalk {
public:
    static constexpr std::size_t kMaxOpenFolders = 128;

    SearchWalk(const RunOptions& options, RunProgress& progress, CancelToken& token,
               ResultStore& store, SearchSink& sink);

    // Walks `folder`, a path without a trailing "/" (the root is "/"). A folder that cannot be
    // listed adds a search-error line; the walk goes on with the next one. The exclusions'
    // patterns are matched below `folder`, not on it (the run looks at a starting folder before it
    // asks its volume); its cache tag is looked at as any folder's.
    void SearchFolder(std::string_view folder);

private:
    struct Frame {
        FolderListing listing;
        FileDescriptor fd;
        FileSystem::FolderIdentity identity;
        // The next item of `listing` to handle.
        std::size_t next = 0;
        // Folder items not yet handled.
        std::size_t foldersLeft = 0;
        // The length of mPath while in this folder.
        std::size_t pathLength = 0;
        // This folder's name in the parent frame's listing.
        std::uint32_t nameOffset = 0;
        // Given as the folder is entered, after its parent's.
        FolderId storeId = kNoFolder;
        // What the walk has counted below this folder so far.
        FolderTotals totals;
        // The newest modification time of this folder's files that get no row.
        FileTime unlistedNewest = kUnknownTime;
        // The prefetcher's job of the first folder item (kNoJob when none were queued).
        std::uint64_t firstJob = FolderPrefetcher::kNoJob;
        // This folder or one above it is reclaimable.
        bool inCandidate = false;
    };

    enum class Entered { Yes, No, Excluded };
    Entered enterFolder(int parentFd, std::uint32_t nameOffset, std::uint64_t job);
    std::string childPath(std::string_view name) const;
    // Counts a subfolder that could not be opened or looked at (see the definition).
    void countUnreadFolder(int parentFd, std::uint32_t nameOffset);
    // Gives a folder the walk counts but does not enter its place in the store, below `parent`,
    // with `totals` (marked with why it was not entered): a page shows it where its parent's count
    // says it is.
    void addSkippedFolder(FolderId parent, std::string_view name, const FolderTotals& totals);
    // Marks the folder just entered, `frame`, when it is reclaimable and no folder above it is:
    // only the outermost counts.
    void markCleanup(Frame& frame);
    void searchError();
    std::string_view realPath();
    void openHere(int parentFd, std::uint32_t nameOffset);
    bool isAncestor(const FileSystem::FolderIdentity& identity) const;
    void pushFrame(int fd, const FileSystem::FolderIdentity& identity, std::uint32_t nameOffset);
    void popFrame();
    int folderFd(std::size_t level);
    const char* frameName(std::size_t level) const;
    void closeFrameFd(Frame& frame);
    void keepWithinBudget(std::size_t keep);
    void countFile(Frame& frame, const FolderListing::Item& item);
    // Adds the size-list row of a file of frame `level`, with both of its sizes.
    RowId AddSizeItem(std::size_t level, const FolderListing::Item& item);
    // Puts the row just added into the compressed-size list as well.
    void AddCompressedItem(RowId row);

    const RunOptions& mOptions;
    RunProgress& mProgress;
    CancelToken& mToken;
    ResultStore& mStore;
    SearchSink& mSink;
    FolderReader mReader;
    // Only while a walk with workers runs.
    std::unique_ptr<FolderPrefetcher> mPrefetcher;
    // The folder enterFolder() is opening.
    FolderPrefetcher::Folder mEntering;
    // Frames [0, mDepth) are the folders being walked; the rest are kept for their memory.
    std::vector<Frame> mFrames;
    std::size_t mDepth = 0;
    std::size_t mOpenFolders = 0;
    // The path of the folder being handled.
    std::string mPath;
    // The folder the walk started from.
    std::string mStartPath;
    // The starting folder's path as the kernel resolves it (links followed, "." and ".." gone):
    // mount points are looked up by that. mRealScratch holds the path of a folder below it when
    // the two differ.
    std::string mRealStart;
    std::string mRealScratch;
    // The reclaimable folders' rules as they apply to this walk's starting folder.
    CleanupRules mRules;
    // The files with more than one link counted so far in this run.
    std::unordered_set<FileKey, FileKey::Hash> mLinkedFiles;
};

}  // namespace lumbrix
