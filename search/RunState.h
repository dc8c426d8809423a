#pragma once

#include <atomic>
#include <cstdint>

namespace lumbrix {

class SearchSink;

// The state of one search run: the settings it took at its start, its counters, and whether it may
// go on. The walk and the run read and write it on the searching thread; only requestCancel() may
// be called from elsewhere (another thread, or a signal handler). Threads reading folders ahead of
// the walk read the settings and cancelRequested() only.
class RunState {
public:
    // Taken at the start of the run.
    bool WantCompressed = false;
    bool SkipSmall = true;
    std::uint64_t LimitBytes = 0;
    // Threads that read folders, the walk's own included; other threads only read ahead.
    int Workers = 1;
    // What the walk saw: files (entries that are not folders) whatever their size, and folders
    // entered below the starting folders.
    std::int64_t FileCount = 0;
    std::int64_t FolderCount = 0;
    // The run has not been cancelled. Stays true after a run that ended by itself.
    bool Running = true;

    // Starts a run: Running again, counters at 0. A cancel request made before, while the run was
    // being set up, still counts.
    void start();
    // Ends a run: a cancel request made from now on is for the next run.
    void end() { mCancelRequested.store(false, std::memory_order_relaxed); }
    // Asks the run to stop at its next check. Lock-free, so safe in a signal handler.
    void requestCancel() { mCancelRequested.store(true, std::memory_order_relaxed); }
    // The walk's check at every directory entry, folder and volume. The first check after a cancel
    // request clears Running and writes the cancellation line to `sink`, in order with the rest of
    // the report. Returns Running.
    bool stillRunning(SearchSink& sink);
    // A cheap look at the request alone, for loops that only need to stop early.
    bool cancelRequested() const { return mCancelRequested.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> mCancelRequested{false};
};

}  // namespace lumbrix
