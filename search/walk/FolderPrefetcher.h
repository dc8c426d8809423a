#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "FileDescriptor.h"
#include "FileSystem.h"
#include "FolderListing.h"
#include "FolderReader.h"
#include "RunOptions.h"

namespace lumbrix {

// Opens and reads subfolders on worker threads ahead of the walk, so that other cores do the
// directory reads and metadata calls while the walk reports, and on a cold cache the disk has
// several requests in flight. It only prepares folders: the walk still decides, in its own order,
// which ones it enters and what it reports, so its output does not depend on how many workers there
// are or how fast they were. Workers never touch the store or the sink; a cancel request stops the
// reader they are using at its next directory entry.
//
// Reading ahead goes deeper than the walk: a folder read ahead queues its own subfolders, which a
// worker may read before the walk has reached their parent, so the workers never run out of
// folders while the walk is busy in a single subtree. A worker that ran out would sleep until the
// walk entered a folder with subfolders, and each such sleep and wake-up costs both threads more
// in the kernel than a folder's reads. While reads wait for the disk (a cold cache), the disk
// workers join in, so that more requests are in flight than the processor has threads; while reads
// find everything in the caches they sleep: more threads would only contend.
//
// The mutex is held for a moment at a time, by the walk and the workers alike, many times a
// folder: a thread that finds it held tries again for a little while before it sleeps.
//
// A queued folder is opened relative to its parent's descriptor, held by the parent's job until the
// walk takes the parent, and by the walk after that: whoever holds it keeps it open until every
// folder queued from it has been taken or withdrawn. A folder read ahead keeps its own descriptor
// only when it has subfolders to be opened from it; most folders have none, so they do not use up
// the descriptors. Workers start another folder only while fewer than kDescriptorBudget folders
// being read or read ahead hold a descriptor (fewer still when the process may open few
// descriptors: the walk's own come first), and fewer than kListingBudget listings wait for the
// walk.
class FolderPrefetcher {
public:
    static constexpr std::uint64_t kNoJob = 0;

    // What the walk needs of a folder it is entering: the folder opened, its identity, and its
    // listing unless the folder is on another mount (the walk will not enter it, and reading it
    // could block on a remote or stale volume).
    struct Folder {
        // Closed once read when the folder has no subfolders.
        FileDescriptor fd;
        FileSystem::FolderIdentity identity;
        // errno of the open or the identity call; then nothing else is filled.
        int error = 0;
        // Tagged as a cache, in a run that leaves such folders out: opened, but not read.
        bool cacheTagged = false;
        bool listed = false;
        FolderListing listing;
        // The job of the first folder item when the subfolders were queued as the folder was read
        // ahead (folder item i is job firstJob + i); kNoJob when they were not.
        std::uint64_t firstJob = kNoJob;
    };

    // Folders being read or read ahead that may hold a descriptor at once. With the walk's own
    // descriptors (128), a run holds at most 256 folders open: well within the usual limit of 1024
    // descriptors. Fewer leave the workers waiting near the top of a wide tree, where nearly every
    // folder read ahead has subfolders.
    static constexpr std::size_t kDescriptorBudget = 128;
    // Listings read ahead that may wait for the walk at once, which bounds their memory.
    static constexpr std::size_t kListingBudget = 1024;
    // Descriptors left to the rest of the process (the program's windows, its files) besides the
    // walk's and the workers'.
    static constexpr std::size_t kReserve = 64;

    // Starts `workers` threads reading folders for the run of `options` and `diskWorkers` that read
    // only while reads wait for the disk, or as many of them as the system lets the process start
    // (none at worst: the walk then reads every folder itself). `walkDescriptors` is how many
    // folders the walk itself may hold open.
    FolderPrefetcher(const RunOptions& options, const CancelToken& token, unsigned workers,
                     unsigned diskWorkers, std::size_t walkDescriptors);
    // Drops what is queued, waits for the folders being read and closes every descriptor held.
    ~FolderPrefetcher();
    FolderPrefetcher(const FolderPrefetcher&) = delete;
    FolderPrefetcher& operator=(const FolderPrefetcher&) = delete;

    // The walk's starting folder: folders on another mount than this one are opened but not read.
    void startFrom(const FileSystem::FolderIdentity& start);

    // Queues the subfolders of `listing`, open as `parentFd` at `parentPath` (`parentShownPath` as
    // the walk shows it: see FolderReader::read), to be read ahead. Returns the job of the first
    // folder item; folder item i (counting folder items only) is job first + i. The first one is
    // never queued: the walk enters it right after the listing, before a worker could be done with
    // it, so the walk reads it itself and leaves the others to the workers. Mount points and
    // excluded folders are never queued either: nothing may touch them.
    std::uint64_t prefetchSubfolders(int parentFd, const FolderListing& listing,
                                     std::string_view parentPath, std::string_view parentShownPath);

    // The job of folder item `folderItem` (counting folder items only) of a listing whose folder
    // items were queued from `firstJob`; kNoJob when they were not.
    static std::uint64_t jobOf(std::uint64_t firstJob, std::size_t folderItem) {
        return firstJob == kNoJob ? kNoJob : firstJob + folderItem;
    }

    // Hands over job `job`: waits for a worker reading it, meanwhile reading other queued folders
    // instead of idling; reads it on this thread when no worker has started it. false when there is
    // no such job (never queued, or withdrawn): the caller opens the folder itself.
    bool take(std::uint64_t job, Folder& into);

    // Forgets jobs [first, first + count), and every folder queued from them, before the walk
    // closes their parent's descriptor, waiting for any of them a worker is reading.
    void withdraw(std::uint64_t first, std::size_t count);

private:
    enum class Stage { Queued, Reading, Done };
    struct Job {
        std::uint64_t id = kNoJob;
        int parentFd = -1;
        std::string name;
        std::string path;       // the folder's whole path, for the mount points inside it
        std::string shownPath;  // the same as the walk shows it, for the exclusions
        Stage stage = Stage::Queued;
        bool holdsDescriptor = false;  // counted in mDescriptorsHeld
        bool sampled = false;          // its read counts in judging whether reads wait
        bool waited = false;           // its sampled read waited for the disk
        Folder folder;
    };

    void wakeWorkers(bool all);
    void work(bool onlyWhileDiskBound);
    // Queues the subfolders of `listing`, open as `parentFd` at `parentPath` (`parentShownPath`),
    // but the first when `skipFirst`, and returns the job of the first folder item. The mutex must
    // not be held.
    std::uint64_t queueSubfolders(int parentFd, const FolderListing& listing,
                                  std::string_view parentPath, std::string_view parentShownPath,
                                  bool skipFirst);
    // Claims the queued job needed soonest; the mutex must be held.
    Job* claimNext();
    void start(Job& job);
    void read(Job& job, FolderReader& reader);
    void finish(Job& job);
    void tally(bool waited);
    void forget(std::uint64_t first, std::size_t count, std::unique_lock<std::mutex>& lock);
    void recycle(Job* job);

    const RunOptions& mOptions;
    const CancelToken& mToken;
    FileSystem::FolderIdentity mStart;
    std::mutex mMutex;
    std::condition_variable mWorkQueued;      // a job was queued, or room to read ahead was freed
    std::condition_variable mDiskWorkQueued;  // the same for the disk workers
    std::condition_variable mJobDone;
    std::deque<Job*> mQueue;  // the walk needs front jobs first: it walks depth first
    std::unordered_map<std::uint64_t, Job*> mJobs;
    std::vector<std::unique_ptr<Job>> mAllJobs;  // owns every job, queued or spare
    std::vector<Job*> mSpare;                    // finished with; their memory is reused
    std::uint64_t mNextId = kNoJob + 1;
    std::size_t mListingsAhead = 0;    // jobs being read or read and not yet taken
    std::size_t mDescriptorsHeld = 0;  // jobs of mListingsAhead that hold their folder's descriptor
    std::size_t mDescriptorBudget;     // how many of those there may be
    bool mStopping = false;
    // Whether reads wait for the disk, judged on every kSample reads sampled: every read until the
    // first judgement, so that a cold cache is known from the start, then one in kSampleEvery, as
    // asking costs a system call. Both are read without the mutex: workers are woken, and reads
    // sampled, without it.
    static constexpr unsigned kSampleEvery = 16;
    static constexpr unsigned kSample = 32;
    std::atomic<bool> mDiskBound = false;
    std::atomic<bool> mJudged = false;
    unsigned mSampled = 0;
    unsigned mSampledWaits = 0;
    FolderReader mReader;  // for the folders read on the walk's thread
    std::vector<std::thread> mWorkers;
};

}  // namespace lumbrix
