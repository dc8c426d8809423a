#include "FolderPrefetcher.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace lumbrix {

namespace {

// Descriptors the workers may hold once the walk's budget and the reserve are set aside: the whole
// kDescriptorBudget under the usual limit of 1024, none under a limit so low that reading ahead
// would starve the walk (which then reads every folder itself).
std::size_t descriptorBudget(std::size_t walkDescriptors) {
    const std::size_t limit = FileSystem::openFileLimit();
    const std::size_t kept = walkDescriptors + FolderPrefetcher::kReserve;
    return limit > kept ? std::min(FolderPrefetcher::kDescriptorBudget, limit - kept) : 0;
}

// Tells the processor this thread is waiting in a loop, so that it spends less on the loop.
void pauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Takes the mutex through `lock`, which does not hold it, trying again for a moment before it
// blocks. The prefetcher's mutex is held for well under a microsecond at a time, while a blocked
// lock costs a sleep and a wake-up in the kernel, tens of microseconds on a virtual machine; 256
// tries take a few microseconds.
void lockRetrying(std::unique_lock<std::mutex>& lock) {
    for (int tries = 0; tries < 256; ++tries) {
        if (lock.try_lock()) return;
        pauseProcessor();
    }
    lock.lock();
}

}  // namespace

FolderPrefetcher::FolderPrefetcher(const RunOptions& options, const CancelToken& token,
                                   unsigned workers, unsigned diskWorkers,
                                   std::size_t walkDescriptors)
    : mOptions(options),
      mToken(token),
      mDescriptorBudget(descriptorBudget(walkDescriptors)),
      mDiskBound(options.takeCacheAsCold),
      mReader(options, token) {
    mWorkers.reserve(workers + diskWorkers);
    try {
        for (unsigned i = 0; i < workers + diskWorkers; ++i)
            mWorkers.emplace_back([this, disk = i >= workers] { work(disk); });
    } catch (const std::system_error&) {
        // Out of threads (a thread limit, a huge worker count): read ahead with those started.
    }
}

FolderPrefetcher::~FolderPrefetcher() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        mQueue.clear();
    }
    mWorkQueued.notify_all();
    mDiskWorkQueued.notify_all();
    for (std::thread& worker : mWorkers) worker.join();
}

void FolderPrefetcher::startFrom(const FileSystem::FolderIdentity& start) {
    std::lock_guard lock(mMutex);
    mStart = start;
}

std::uint64_t FolderPrefetcher::prefetchSubfolders(int parentFd, const FolderListing& listing,
                                                   std::string_view parentPath,
                                                   std::string_view parentShownPath) {
    return queueSubfolders(parentFd, listing, parentPath, parentShownPath, true);
}

std::uint64_t FolderPrefetcher::queueSubfolders(int parentFd, const FolderListing& listing,
                                                std::string_view parentPath,
                                                std::string_view parentShownPath, bool skipFirst) {
    std::unique_lock lock(mMutex, std::defer_lock);
    lockRetrying(lock);
    const std::uint64_t first = mNextId;
    mNextId += listing.folderItems;
    if (mStopping || listing.folderItems <= (skipFirst ? 1u : 0u)) return first;
    std::vector<Job*> batch;
    batch.reserve(listing.folderItems);
    std::uint64_t id = first;
    for (const FolderListing::Item& item : listing.items) {
        if (!item.isFolder) continue;
        if ((id++ == first && skipFirst) || item.isMountPoint || item.isExcluded) continue;
        Job* job;
        if (mSpare.empty()) {
            job = mAllJobs.emplace_back(std::make_unique<Job>()).get();
        } else {
            job = mSpare.back();
            mSpare.pop_back();
        }
        job->id = id - 1;
        job->parentFd = parentFd;
        job->name.assign(listing.name(item));
        job->path.assign(parentPath);
        if (job->path.back() != '/') job->path += '/';
        job->path += job->name;
        job->shownPath.assign(parentShownPath);
        if (job->shownPath.back() != '/') job->shownPath += '/';
        job->shownPath += job->name;
        job->stage = Stage::Queued;
        mJobs.emplace(job->id, job);
        batch.push_back(job);
    }
    // Ahead of everything queued before: the walk, depth first, finishes these subfolders first.
    mQueue.insert(mQueue.begin(), batch.begin(), batch.end());
    lock.unlock();
    wakeWorkers(true);
    return first;
}

bool FolderPrefetcher::take(std::uint64_t id, Folder& into) {
    std::unique_lock lock(mMutex, std::defer_lock);
    lockRetrying(lock);
    const auto found = mJobs.find(id);
    if (found == mJobs.end()) return false;
    Job* job = found->second;
    if (job->stage == Stage::Queued) {
        mQueue.erase(std::find(mQueue.begin(), mQueue.end(), job));
        start(*job);
        lock.unlock();
        read(*job, mReader);
        lockRetrying(lock);
        finish(*job);
    }
    while (job->stage != Stage::Done) {
        if (Job* other = claimNext()) {
            lock.unlock();
            read(*other, mReader);
            lockRetrying(lock);
            finish(*other);
        } else {
            mJobDone.wait(lock);
        }
    }
    // A folder a worker could not open for want of descriptors says nothing about the folder: the
    // walk opens it itself, as it would without workers.
    const bool starved = job->folder.error == EMFILE || job->folder.error == ENFILE;
    if (!starved) {
        into.fd = std::move(job->folder.fd);
        into.identity = job->folder.identity;
        into.error = job->folder.error;
        into.cacheTagged = job->folder.cacheTagged;
        into.listed = job->folder.listed;
        into.firstJob = job->folder.firstJob;
        std::swap(into.listing, job->folder.listing);
    }
    // By key: workers may have queued jobs, and so rehashed the map, while this thread waited.
    mJobs.erase(id);
    recycle(job);
    lock.unlock();
    wakeWorkers(false);
    return !starved;
}

void FolderPrefetcher::withdraw(std::uint64_t first, std::size_t count) {
    std::unique_lock lock(mMutex);
    forget(first, count, lock);
    lock.unlock();
    wakeWorkers(true);
}

// Forgets jobs [first, first + count), their subfolders queued as they were read first: a job's
// descriptor closes with it. `lock` holds the mutex.
void FolderPrefetcher::forget(std::uint64_t first, std::size_t count,
                              std::unique_lock<std::mutex>& lock) {
    for (std::uint64_t id = first; id < first + count; ++id) {
        const auto found = mJobs.find(id);
        if (found == mJobs.end()) continue;
        Job* job = found->second;
        if (job->stage == Stage::Queued) mQueue.erase(std::find(mQueue.begin(), mQueue.end(), job));
        mJobDone.wait(lock, [job] { return job->stage != Stage::Reading; });
        if (job->folder.firstJob != kNoJob)
            forget(job->folder.firstJob, job->folder.listing.folderItems, lock);
        // By key: workers may have queued jobs, and so rehashed the map, during the wait.
        mJobs.erase(id);
        recycle(job);
    }
}

// Wakes one worker, or all, that may start a folder: the disk workers too while they are wanted.
void FolderPrefetcher::wakeWorkers(bool all) {
    if (all) {
        mWorkQueued.notify_all();
        if (mDiskBound) mDiskWorkQueued.notify_all();
    } else {
        mWorkQueued.notify_one();
        if (mDiskBound) mDiskWorkQueued.notify_one();
    }
}

void FolderPrefetcher::work(bool onlyWhileDiskBound) {
    FolderReader reader(mOptions, mToken);
    std::condition_variable& queued = onlyWhileDiskBound ? mDiskWorkQueued : mWorkQueued;
    std::unique_lock lock(mMutex, std::defer_lock);
    lockRetrying(lock);
    for (;;) {
        queued.wait(lock, [this, onlyWhileDiskBound] {
            return mStopping ||
                   ((!onlyWhileDiskBound || mDiskBound) && !mQueue.empty() &&
                    mDescriptorsHeld < mDescriptorBudget && mListingsAhead < kListingBudget);
        });
        if (mStopping) return;
        Job* job = claimNext();
        lock.unlock();
        read(*job, reader);
        lockRetrying(lock);
        finish(*job);
    }
}

FolderPrefetcher::Job* FolderPrefetcher::claimNext() {
    if (mQueue.empty()) return nullptr;
    Job* job = mQueue.front();
    mQueue.pop_front();
    start(*job);
    return job;
}

// Counts the job as read ahead and as holding a descriptor until it is known to have none.
void FolderPrefetcher::start(Job& job) {
    job.stage = Stage::Reading;
    job.holdsDescriptor = true;
    ++mListingsAhead;
    ++mDescriptorsHeld;
}

// Runs without the mutex: the job is this thread's until it is marked done.
void FolderPrefetcher::read(Job& job, FolderReader& reader) {
    Folder& folder = job.folder;
    folder.listed = false;
    folder.cacheTagged = false;
    folder.error = 0;
    folder.firstJob = kNoJob;
    // Whether reads wait is judged on a sample: asking costs a system call.
    job.sampled = !mOptions.takeCacheAsCold &&
                  (!mJudged.load(std::memory_order_relaxed) || job.id % kSampleEvery == 0);
    const std::uint64_t waits = job.sampled ? FileSystem::waitsOfThisThread() : 0;
    const int fd = FileSystem::openFolder(job.parentFd, job.name.c_str());
    if (fd < 0) {
        folder.error = -fd;
        return;
    }
    folder.fd.reset(fd);
    folder.error = FileSystem::folderIdentity(fd, folder.identity);
    if (folder.error != 0) {
        folder.fd.reset();
        return;
    }
    if (FileSystem::isOtherMount(mStart, folder.identity)) return;
    if (mOptions.excludeCaches && FileSystem::holdsCacheTag(fd)) {
        folder.cacheTagged = true;
        folder.fd.reset();
        return;
    }
    reader.read(fd, folder.listing, job.path, job.shownPath);
    folder.listed = true;
    // Measured here, before finish() takes the mutex: waiting for the mutex gives up the processor
    // too, and would make every contended read look like one that waited for the disk.
    job.waited = job.sampled && FileSystem::waitsOfThisThread() != waits;
    // The walk would close it as soon as it took the folder: nothing is opened from it.
    if (folder.listing.folderItems == 0)
        folder.fd.reset();
    else if (!folder.listing.cancelled)
        folder.firstJob = queueSubfolders(fd, folder.listing, job.path, job.shownPath, false);
}

void FolderPrefetcher::finish(Job& job) {
    job.stage = Stage::Done;
    if (job.folder.listed && job.sampled) tally(job.waited);
    if (!job.folder.fd.isOpen()) {
        job.holdsDescriptor = false;
        --mDescriptorsHeld;
        wakeWorkers(false);  // a worker may be waiting for a descriptor to be given back
    }
    mJobDone.notify_all();
}

// Counts a sampled folder read, and every kSample of them judges whether reading waits for the
// disk: when a quarter of them waited, which cached reads hardly ever do. The mutex must be held.
void FolderPrefetcher::tally(bool waited) {
    if (mOptions.takeCacheAsCold) return;
    ++mSampled;
    if (waited) ++mSampledWaits;
    if (mSampled < kSample) return;
    const bool diskBound = mSampledWaits * 4 >= mSampled;
    mSampled = mSampledWaits = 0;
    mJudged.store(true, std::memory_order_relaxed);
    if (diskBound == mDiskBound) return;
    mDiskBound = diskBound;
    if (diskBound) mDiskWorkQueued.notify_all();  // the disk workers join in
}

// Closes what the job still holds and keeps its memory; the mutex must be held.
void FolderPrefetcher::recycle(Job* job) {
    if (job->stage != Stage::Queued) --mListingsAhead;
    if (job->holdsDescriptor) --mDescriptorsHeld;
    job->holdsDescriptor = false;
    job->folder.fd.reset();
    job->folder.firstJob = kNoJob;
    job->id = kNoJob;
    mSpare.push_back(job);
}

}  // namespace lumbrix
