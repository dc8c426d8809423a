#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "DuplicateGroups.h"
#include "DuplicateSearch.h"
#include "ResultStore.h"

namespace lumbrix {

// Carries out one DuplicateSearch on a thread of its own (counted among the DetachedThreads), for
// an owner that must answer at once: the window's Cancel, the scanner's Ctrl+C. The thread shares
// ownership of all it reads (the store, the rows, the counters) and of nothing else, so a search
// whose read is blocked in the kernel (a dead mount) is left behind: the owner gets no groups, and
// the thread ends by itself whenever the kernel lets it.
class DuplicateJob {
public:
    // How long a cancelled search gets to stop by itself before its owner leaves it behind.
    static constexpr std::chrono::milliseconds kCancelGrace{300};

    DuplicateJob() = default;
    // Leaves a search that has not ended behind; never waits for it.
    ~DuplicateJob();
    DuplicateJob(const DuplicateJob&) = delete;
    DuplicateJob& operator=(const DuplicateJob&) = delete;

    // Starts the search among `rows` of `store` (complete: no one appends to it any more). false
    // when no thread could be started.
    bool start(std::shared_ptr<const ResultStore> store, std::vector<RowId> rows,
               unsigned threads = 0);
    // Asks the search to stop at its next check. Lock-free, so safe in a signal handler.
    void cancel();
    bool cancelled() const;
    bool ended() const;
    // Waits up to `timeout` for the end; true when it has ended.
    bool waitEnded(std::chrono::milliseconds timeout);
    // Cancels and waits the grace; a search that is still not over is left behind. true when
    // it ended within the grace.
    bool stop();

    const DuplicateSearch::Progress& progress() const;
    // After the end (not for a search left behind): its groups (not computed when cancelled) and
    // what it read.
    DuplicateGroups takeGroups();
    const DuplicateSearch::Figures& figures() const;

private:
    struct Core;

    std::shared_ptr<Core> mCore;
    std::thread mThread;
    bool mAbandoned = false;
};

}  // namespace lumbrix
