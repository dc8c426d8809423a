#pragma once

#include <atomic>
#include <cstdint>

namespace lumbrix {

class CancelToken;
class SearchSink;

// A count written by one thread (the walk's) and read by any: plain loads and stores, no locked
// instructions on the walk's path.
class RunCounter {
public:
    void add(std::int64_t amount) {
        mValue.store(mValue.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    }
    std::int64_t value() const { return mValue.load(std::memory_order_relaxed); }
    void reset() { mValue.store(0, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> mValue{0};
};

// What a run has done so far. The counters may be read from any thread while the run goes on;
// Running belongs to the run: search() and then finish() read and write it, never at once.
struct RunProgress {
    // Files (entries that are not folders) whatever their size, and folders entered below the
    // starting folders.
    RunCounter FileCount;
    RunCounter FolderCount;
    // Search-error lines written: folders that could not be read, in whole or in part.
    RunCounter SearchErrors;
    // The run has not been cancelled. Stays true after a run that ended by itself.
    bool Running = true;

    void start();
    // The check at every directory entry, folder and volume. The first check after a cancel clears
    // Running and writes the cancellation line to `sink`, in order with the rest of the report.
    // Returns Running.
    bool stillRunning(const CancelToken& token, SearchSink& sink);
};

}  // namespace lumbrix
