#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ResultStore.h"
#include "SearchRun.h"
#include "SearchSettings.h"
#include "SearchSink.h"
#include "VolumeSource.h"

namespace lumbrix {

// Carries out one search run on a thread of its own, for an owner that must answer at once
// whatever the run meets: the progress dialog, the scanner's Ctrl+C. The thread shares with its
// owner only the store, and only between the run token's enter() and leave(); the volumes, the
// sink, the run and its counters are kept alive by the thread itself. So a run blocked in the
// kernel for ever (a dead network mount) can be abandoned: the owner gets the store back at once
// and closes the report from the counters so far, while the thread, when the kernel returns,
// finds itself abandoned and ends without touching anything of the owner's.
//
// After a normal end the worker has also worked out the lists' end-of-run order (largest first),
// which takes too long for a user interface thread on a million rows.
class SearchWorker {
public:
    SearchWorker(std::shared_ptr<const VolumeSource> volumes, ResultStore& store,
                 std::shared_ptr<SearchSink> sink);
    // Abandons a run that has not ended; never waits for it.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Starts the run. `onEnded` is called on the run's thread as it ends, unless the run was
    // abandoned first; it must not block. false when no thread could be started: the run has then
    // ended at once, failed.
    bool start(const SearchSettings& settings, std::function<void()> onEnded);
    // Asks the run to stop at its next check. Lock-free, so safe in a signal handler.
    void cancel();
    // Waits up to `timeout` for the run's end; true when it has ended.
    bool waitEnded(std::chrono::milliseconds timeout);
    bool ended() const;

    // For a run that has ended: waits for its thread and hands the run over to the owner's thread
    // (for finish()). false when the run was abandoned.
    bool join();
    // Gives up the run: returns once the thread can no longer touch the store, and the run, its
    // sink and its thread are left to end by themselves.
    void abandon();
    bool abandoned() const { return mAbandoned; }

    // Any time: the run's counters, updated as it goes.
    const RunProgress& progress() const;
    // After join(): the run, for finish().
    SearchRun& run();
    // After join(): whether the run ended by an error, and which.
    bool failed() const;
    const QString& failure() const;
    // After join(): both lists' rows in their end-of-run order, when the run did not fail.
    std::vector<RowId> takeSizeOrder();
    std::vector<RowId> takeSecondOrder();

    // Threads of runs still under way in the process, abandoned ones included.
    static int threadsAlive();

private:
    struct Core;

    ResultStore& mStore;
    std::shared_ptr<Core> mCore;
    std::thread mThread;
    bool mAbandoned = false;
};

}  // namespace lumbrix
