#include "SearchWalk.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "FileExtension.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// A mount point's place in the store: counted, never entered, holding nothing (as `du -x` counts
// it).
FolderTotals mountPointTotals() {
    FolderTotals totals;
    totals.skipped = FolderTotals::Skipped::OtherMount;
    return totals;
}

}  // namespace

SearchWalk::SearchWalk(const RunOptions& options, RunProgress& progress, CancelToken& token,
                       ResultStore& store, SearchSink& sink)
    : mOptions(options),
      mProgress(progress),
      mToken(token),
      mStore(store),
      mSink(sink),
      mReader(options, token) {}

void SearchWalk::SearchFolder(std::string_view folder) {
    mStartPath.assign(folder);
    mPath = mStartPath;
    mRealStart = mStartPath;
    // The walk's own thread counts as one worker.
    if (mOptions.workers > 1 || mOptions.diskWorkers > 0)
        mPrefetcher =
            std::make_unique<FolderPrefetcher>(mOptions, mToken, unsigned(mOptions.workers - 1),
                                               unsigned(mOptions.diskWorkers), kMaxOpenFolders);
    if (enterFolder(AT_FDCWD, 0, FolderPrefetcher::kNoJob) != Entered::Yes) {
        mPrefetcher.reset();
        return;
    }

    while (mDepth > 0) {
        if (!mProgress.stillRunning(mToken, mSink)) break;
        Frame& frame = mFrames[mDepth - 1];
        if (frame.next == frame.listing.items.size()) {
            if (!frame.listing.cancelled) {
                mProgress.FileCount.add(frame.listing.filesAfter);
                frame.totals.files += frame.listing.filesAfter;
            }
            popFrame();
            continue;
        }
        const FolderListing::Item& item = frame.listing.items[frame.next++];
        mProgress.FileCount.add(item.filesBefore);
        frame.totals.files += item.filesBefore;
        if (!item.isFolder) {
            mProgress.FileCount.add(1);
            countFile(frame, item);
            if (mOptions.observer)
                mOptions.observer->file(frame.listing.name(item),
                                        {item.size, item.hasDiskSize ? item.diskSize : item.size,
                                         item.device, item.inode, item.links});
            if (item.countOnly) {
                frame.unlistedNewest = std::max(frame.unlistedNewest, item.modified);
                continue;
            }
            const RowId row = AddSizeItem(mDepth - 1, item);
            if (mOptions.WantCompressed &&
                !(mOptions.SkipSmall && mStore.diskSize(row) <= mOptions.LimitBytes))
                AddCompressedItem(row);
            continue;
        }
        if (item.isExcluded) {
            // Left out of the run as if it were not there: only the report names it, but for a
            // mount point in a whole-computer run, whose volume is named where its turn comes.
            if (!item.isMountPoint || mOptions.reportMounts)
                mSink.reportLine(
                    SearchReport::exclusionSkipLine(childPath(frame.listing.name(item))));
            if (--frame.foldersLeft == 0) closeFrameFd(frame);
            continue;
        }
        if (item.isMountPoint) {
            // Another mount: counted as a folder, never touched.
            mProgress.FolderCount.add(1);
            ++frame.totals.folders;
            addSkippedFolder(frame.storeId, frame.listing.name(item), mountPointTotals());
            if (mOptions.observer)
                mOptions.observer->folderSkipped(frame.listing.name(item), {}, true);
            if (mOptions.reportMounts)
                mSink.reportLine(SearchReport::mountSkipLine(childPath(frame.listing.name(item))));
            if (--frame.foldersLeft == 0) closeFrameFd(frame);
            continue;
        }
        const std::size_t level = mDepth - 1;
        const std::uint32_t nameOffset = item.nameOffset;
        const std::uint64_t job =
            FolderPrefetcher::jobOf(frame.firstJob, frame.listing.folderItems - frame.foldersLeft);
        const int parentFd = folderFd(level);
        if (mPath.empty() || mPath.back() != '/') mPath += '/';
        mPath += frame.listing.name(item);
        const Entered entered = enterFolder(parentFd, nameOffset, job);
        Frame& parent = mFrames[level];  // enterFolder may have moved the frames
        if (entered != Entered::Excluded) {
            mProgress.FolderCount.add(1);
            ++parent.totals.folders;
        }
        if (--parent.foldersLeft == 0) closeFrameFd(parent);
        if (entered != Entered::Yes) mPath.resize(parent.pathLength);
    }
    // Workers may still be reading below open frames: they stop before the frames close.
    mPrefetcher.reset();
    while (mDepth > 0) popFrame();
    mStore.kinds().resolve();
}

// The path of the entry `name` of the folder being handled.
std::string SearchWalk::childPath(std::string_view name) const {
    std::string path = mPath;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// Shows the folder, gives a pending cancel its moment, opens the folder and reads it, or takes it
// from the prefetcher when `job` was read ahead. Yes when a frame for it was pushed; Excluded when
// it holds a cache tag the run leaves out, which the report names: then it counts nowhere.
// `parentFd` is AT_FDCWD for the starting folder, opened by path.
SearchWalk::Entered SearchWalk::enterFolder(int parentFd, std::uint32_t nameOffset,
                                            std::uint64_t job) {
    mSink.folderEntered(mPath);
    mProgress.stillRunning(mToken, mSink);
    const bool isStart = parentFd == AT_FDCWD;
    if (!(mPrefetcher && job != FolderPrefetcher::kNoJob && mPrefetcher->take(job, mEntering)))
        openHere(parentFd, nameOffset);
    FileDescriptor owned(mEntering.fd.release());
    const FileSystem::FolderIdentity identity = mEntering.identity;
    if (mEntering.error != 0) {
        searchError();
        if (!isStart) countUnreadFolder(parentFd, nameOffset);
        return Entered::No;
    }
    // A folder on another mount (a volume mounted below, a bind mount) is not this volume's; one
    // that is its own ancestor would make the walk go round for ever.
    const bool otherMount = !isStart && FileSystem::isOtherMount(mFrames[0].identity, identity);
    if (otherMount && mProgress.Running) {
        addSkippedFolder(mFrames[mDepth - 1].storeId, frameName(mDepth - 1) + nameOffset,
                         mountPointTotals());
        if (mOptions.observer)
            mOptions.observer->folderSkipped(frameName(mDepth - 1) + nameOffset, {}, true);
        if (mOptions.reportMounts) mSink.reportLine(SearchReport::mountSkipLine(mPath));
    }
    if (!mProgress.Running && !isStart) mFrames[mDepth - 1].totals.incomplete = true;
    if (!mProgress.Running || otherMount || (!isStart && isAncestor(identity))) {
        // Its subfolders read ahead are opened from the descriptor that closes here.
        if (mEntering.firstJob != FolderPrefetcher::kNoJob)
            mPrefetcher->withdraw(mEntering.firstJob, mEntering.listing.folderItems);
        return Entered::No;
    }
    // Read ahead, the folder was looked at for its tag already; opened here, it is now, before
    // its directory read.
    if (mEntering.cacheTagged ||
        (mOptions.excludeCaches && !mEntering.listed && FileSystem::holdsCacheTag(owned.get()))) {
        mSink.reportLine(SearchReport::exclusionSkipLine(mPath));
        return Entered::Excluded;
    }
    if (isStart) {
        if (!FileSystem::folderPath(owned.get(), mRealStart)) mRealStart = mStartPath;
        mRules = CleanupRules(mOptions.home,
                              mOptions.mountPoints.isMountTop(mRealStart) ? mRealStart : "");
        if (mPrefetcher) mPrefetcher->startFrom(identity);
    }
    // A folder read ahead without subfolders comes already closed: nothing is opened from it.
    pushFrame(owned.release(), identity, nameOffset);
    Frame& frame = mFrames[mDepth - 1];
    if (mEntering.listed)
        std::swap(frame.listing, mEntering.listing);
    else
        mReader.read(frame.fd.get(), frame.listing, realPath(), mPath);
    frame.foldersLeft = frame.listing.folderItems;
    frame.totals.size = identity.size + frame.listing.skippedSize;
    frame.totals.diskSize = identity.diskSize + frame.listing.skippedDiskSize;
    frame.unlistedNewest = frame.listing.skippedNewest;
    if (frame.listing.listError != 0 || frame.listing.metadataRefused) {
        searchError();
        frame.totals.incomplete = true;
    }
    markCleanup(frame);
    if (mOptions.observer)
        mOptions.observer->folderEntered(isStart ? std::string_view(mStartPath)
                                                 : frameName(mDepth - 2) + nameOffset,
                                         {identity.size, identity.diskSize, identity.device,
                                          identity.inode, 1},
                                         frame.totals.incomplete);
    if (frame.foldersLeft == 0)
        closeFrameFd(frame);
    else if (mEntering.listed && mEntering.firstJob != FolderPrefetcher::kNoJob)
        frame.firstJob = mEntering.firstJob;
    else if (mPrefetcher && !frame.listing.cancelled)
        frame.firstJob =
            mPrefetcher->prefetchSubfolders(frame.fd.get(), frame.listing, realPath(), mPath);
    return Entered::Yes;
}

// A subfolder that could not be opened or looked at makes its parent's totals a lower bound; its
// own entry still counts in them, as `du` counts it, when the parent can say what it is (one more
// call, for such folders only). It gets its place in the store, marked, its totals that entry
// alone (as `du` names it with its entry's size): what it holds is not known.
void SearchWalk::countUnreadFolder(int parentFd, std::uint32_t nameOffset) {
    FolderTotals& totals = mFrames[mDepth - 1].totals;
    totals.incomplete = true;
    const char* name = frameName(mDepth - 1) + nameOffset;
    FileSystem::EntryMetadata entry;
    if (parentFd >= 0 && FileSystem::entryMetadata(parentFd, name, true, false, entry) == 0) {
        totals.size += entry.size;
        totals.diskSize += entry.hasDiskSize ? entry.diskSize : entry.size;
    }
    if (mOptions.observer)
        mOptions.observer->folderSkipped(
            name, {entry.size, entry.hasDiskSize ? entry.diskSize : entry.size, 0, 0, 1}, false);
    FolderTotals unread;
    unread.size = entry.size;
    unread.diskSize = entry.hasDiskSize ? entry.diskSize : entry.size;
    unread.skipped = FolderTotals::Skipped::Unreadable;
    unread.incomplete = true;
    addSkippedFolder(mFrames[mDepth - 1].storeId, name, unread);
}

// A folder read in part is judged by the markers read; one inside a reclaimable folder is not
// judged at all.
void SearchWalk::markCleanup(Frame& frame) {
    const Frame* parent = mDepth > 1 ? &mFrames[mDepth - 2] : nullptr;
    frame.inCandidate = parent && parent->inCandidate;
    if (frame.inCandidate || frame.listing.cancelled) return;
    CleanupRules::Folder folder;
    folder.path = mPath;
    folder.realPath = realPath();
    folder.name = parent ? std::string_view(frameName(mDepth - 2) + frame.nameOffset)
                         : folder.path.substr(folder.path.rfind('/') + 1);
    folder.markersBeside = parent ? parent->listing.cleanupMarkers : 0;
    folder.markers = frame.listing.cleanupMarkers;
    folder.cacheTagged = frame.listing.cacheTagged;
    const CleanupRule rule = mRules.match(folder);
    if (rule == CleanupRule::None) return;
    mStore.setCleanupRule(frame.storeId, rule);
    frame.inCandidate = true;
}

void SearchWalk::addSkippedFolder(FolderId parent, std::string_view name,
                                  const FolderTotals& totals) {
    mStore.setFolderTotals(mStore.addFolder(parent, name), totals);
}

void SearchWalk::searchError() {
    mProgress.SearchErrors.add(1);
    mSink.reportLine(SearchReport::searchErrorLine(mPath));
}

// The path of the folder being handled as the kernel resolves it: the path shown, with the
// starting folder's part replaced by its resolved form when the two differ.
std::string_view SearchWalk::realPath() {
    if (mRealStart == mStartPath) return mPath;
    std::string_view below = std::string_view(mPath).substr(mStartPath.size());
    if (below.starts_with('/')) below.remove_prefix(1);
    mRealScratch = mRealStart;
    if (!below.empty()) {
        if (mRealScratch.back() != '/') mRealScratch += '/';
        mRealScratch += below;
    }
    return mRealScratch;
}

// Opens the folder being entered on the walk's thread, leaving it unread. A negative `parentFd`
// is the error that kept its parent from being reopened.
void SearchWalk::openHere(int parentFd, std::uint32_t nameOffset) {
    mEntering.listed = false;
    mEntering.cacheTagged = false;
    mEntering.firstJob = FolderPrefetcher::kNoJob;
    const int fd = parentFd == AT_FDCWD ? FileSystem::openStartFolder(mPath.c_str())
                   : parentFd >= 0
                       ? FileSystem::openFolder(parentFd, frameName(mDepth - 1) + nameOffset)
                       : parentFd;
    if (fd < 0) {
        mEntering.error = -fd;
        return;
    }
    mEntering.fd.reset(fd);
    mEntering.error = FileSystem::folderIdentity(fd, mEntering.identity);
}

bool SearchWalk::isAncestor(const FileSystem::FolderIdentity& identity) const {
    for (std::size_t level = 0; level < mDepth; ++level) {
        const auto& ancestor = mFrames[level].identity;
        if (ancestor.inode == identity.inode && ancestor.device == identity.device) return true;
    }
    return false;
}

void SearchWalk::pushFrame(int fd, const FileSystem::FolderIdentity& identity,
                           std::uint32_t nameOffset) {
    if (mDepth == mFrames.size()) mFrames.emplace_back();
    Frame& frame = mFrames[mDepth++];
    frame.fd.reset(fd);
    if (fd >= 0) ++mOpenFolders;
    frame.identity = identity;
    frame.next = 0;
    frame.pathLength = mPath.size();
    frame.nameOffset = nameOffset;
    frame.storeId = mDepth == 1 ? mStore.addFolder(kNoFolder, mStartPath)
                                : mStore.addFolder(mFrames[mDepth - 2].storeId,
                                                   frameName(mDepth - 2) + nameOffset);
    frame.totals = {};
    frame.unlistedNewest = kUnknownTime;
    frame.firstJob = FolderPrefetcher::kNoJob;
    keepWithinBudget(mDepth - 1);
}

// Leaves the top folder: its totals are complete (or as complete as a cancelled run makes them),
// so the store gets them and the parent adds them to its own.
void SearchWalk::popFrame() {
    Frame& frame = mFrames[--mDepth];
    closeFrameFd(frame);
    if (frame.next < frame.listing.items.size() || frame.listing.cancelled)
        frame.totals.incomplete = true;
    mStore.setFolderTotals(frame.storeId, frame.totals);
    mStore.setUnlistedNewest(frame.storeId, frame.unlistedNewest);
    mStore.kinds().setFolder(frame.storeId, frame.listing.kinds);
    frame.listing.clear();
    if (mOptions.observer) mOptions.observer->folderLeft();
    if (mDepth == 0) return;
    Frame& parent = mFrames[mDepth - 1];
    mPath.resize(parent.pathLength);
    parent.totals.size += frame.totals.size;
    parent.totals.diskSize += frame.totals.diskSize;
    parent.totals.files += frame.totals.files;
    parent.totals.folders += frame.totals.folders;
    parent.totals.incomplete = parent.totals.incomplete || frame.totals.incomplete;
}

// Adds a file to a folder's totals and kinds unless another name of it was counted already in
// this run. Only files with more than one link can have been: the others cost no lookup and no
// memory.
void SearchWalk::countFile(Frame& frame, const FolderListing::Item& item) {
    if (item.links > 1 && !mLinkedFiles.insert(FileKey{item.device, item.inode}).second) return;
    const std::uint64_t diskSize = item.hasDiskSize ? item.diskSize : item.size;
    frame.totals.size += item.size;
    frame.totals.diskSize += diskSize;
    ++frame.totals.files;
    frame.listing.kinds.add(FileExtension::of(frame.listing.name(item)), item.size, diskSize,
                            item.countOnly ? item.modified : kUnknownTime);
}

void SearchWalk::closeFrameFd(Frame& frame) {
    if (!frame.fd.isOpen()) return;
    frame.fd.reset();
    --mOpenFolders;
}

// Closes the shallowest open descriptors, other than the one of frame `keep`, until the budget
// holds. Subfolders queued to be read ahead from a folder closed here are withdrawn; the walk opens
// them itself when it gets there.
void SearchWalk::keepWithinBudget(std::size_t keep) {
    for (std::size_t level = 0; mOpenFolders > kMaxOpenFolders && level < mDepth; ++level) {
        Frame& frame = mFrames[level];
        if (level == keep || !frame.fd.isOpen()) continue;
        if (frame.firstJob != FolderPrefetcher::kNoJob) {
            mPrefetcher->withdraw(frame.firstJob, frame.listing.folderItems);
            frame.firstJob = FolderPrefetcher::kNoJob;
        }
        closeFrameFd(frame);
    }
}

const char* SearchWalk::frameName(std::size_t level) const {
    return mFrames[level].listing.names.data();
}

// The open descriptor of frame `level`, reopened from the nearest open ancestor (or from the
// starting path) when the budget closed it. Each reopened folder must be the one first walked.
// Returns the descriptor, or -errno; a negative value makes the subfolder's open fail with that
// error.
int SearchWalk::folderFd(std::size_t level) {
    if (mFrames[level].fd.isOpen()) return mFrames[level].fd.get();
    std::size_t first = level;
    while (first > 0 && !mFrames[first - 1].fd.isOpen()) --first;
    for (std::size_t k = first; k <= level; ++k) {
        const int fd = k == 0 ? FileSystem::openStartFolder(mStartPath.c_str())
                              : FileSystem::openFolder(mFrames[k - 1].fd.get(),
                                                       frameName(k - 1) + mFrames[k].nameOffset);
        if (fd < 0) return fd;
        FileDescriptor owned(fd);
        FileSystem::FolderIdentity identity;
        if (FileSystem::folderIdentity(fd, identity) != 0 || !(identity == mFrames[k].identity))
            return -ESTALE;
        mFrames[k].fd = std::move(owned);
        ++mOpenFolders;
    }
    keepWithinBudget(level);
    return mFrames[level].fd.get();
}

RowId SearchWalk::AddSizeItem(std::size_t level, const FolderListing::Item& item) {
    // The space on disk is kept whether or not the compressed-size list is wanted: the folder
    // totals count it, and a removal takes exactly that out of them. Where the file system keeps
    // no block count, the file is taken to use its size.
    const std::uint64_t onDisk = item.hasDiskSize ? item.diskSize : item.size;
    return mStore.addRow(mFrames[level].storeId, mFrames[level].listing.name(item), item.size,
                         onDisk, {item.device, item.inode, item.links}, item.modified);
}

void SearchWalk::AddCompressedItem(RowId row) { mStore.addToSecondList(row); }

}  // namespace lumbrix
