#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "DuplicateGroups.h"
#include "DuplicateSearch.h"
#include "LeavableTask.h"
#include "ResultStore.h"

namespace lumbrix {

// Carries out one DuplicateSearch as a LeavableTask, for an owner that must answer at once: the
// window's Cancel, the scanner's Ctrl+C. The task shares ownership of all it reads (the store, the
// rows, the counters) and of nothing else, so a search whose read is blocked in the kernel (a dead
// mount) is left behind: the owner gets no groups, and the thread ends by itself whenever the
// kernel lets it.
class DuplicateJob {
public:
    DuplicateJob() = default;
    // Leaves a search that has not ended behind; never waits for it.
    ~DuplicateJob() = default;
    DuplicateJob(const DuplicateJob&) = delete;
    DuplicateJob& operator=(const DuplicateJob&) = delete;

    // Starts the search among `rows` of `store` (complete: no one appends to it any more); once
    // per job. false when no thread could be started.
    bool start(std::shared_ptr<const ResultStore> store, std::vector<RowId> rows,
               unsigned threads = 0);
    // Asks the search to stop at its next check. Lock-free, so safe in a signal handler.
    void cancel();
    bool ended() const;
    // Waits up to `timeout` for the end; true when it has ended.
    bool waitEnded(std::chrono::milliseconds timeout);
    // Cancels and waits LeavableTask::kGrace; a search that is still not over is left behind.
    // true when it ended within the grace.
    bool stop();

    const DuplicateSearch::Progress& progress() const;
    // After the end (not for a search left behind): its groups, not computed when it was
    // cancelled or failed.
    DuplicateGroups takeGroups();

private:
    struct Core;

    std::shared_ptr<Core> mCore;
    LeavableTask mTask;
};

}  // namespace lumbrix
