#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "LeavableTask.h"
#include "ResultStore.h"
#include "RunOutcome.h"
#include "SearchRun.h"
#include "SearchSettings.h"
#include "SearchSink.h"
#include "VolumeSource.h"

namespace lumbrix {

// Carries out one search run as a LeavableTask, into a store of its own, for an owner that must
// answer at once whatever the run meets: the window's run, the scanner's Ctrl+C. The thread shares
// ownership of everything it touches (the store, the volumes, the sink, the run and its counters)
// and of nothing else. So a run blocked in the kernel for ever (a dead network mount) can be left
// behind: the owner shows the store as it stands and closes the report from the counters so far,
// while the thread, once the kernel returns, stops at its next check and lets go of what it holds.
// The store lives on for as long as anyone shows it; nothing the thread could touch is ever freed
// under it.
//
// Once its walk is over the thread also works out the lists' end-of-run order and the folder tree,
// which take too long for a user interface thread on a million rows. A run whose walk is over
// cannot be blocked in the kernel any more, so a Cancel then waits for them instead of leaving the
// run behind and sorting a second time.
class SearchWorker {
public:
    SearchWorker(std::shared_ptr<const VolumeSource> volumes, std::shared_ptr<SearchSink> sink);
    // Leaves a run that has not ended behind; never waits for it.
    ~SearchWorker() = default;
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Starts the run. `onEnded` is called on the run's thread as it ends, unless the run was left
    // behind first; it must not block. false when no thread could be started: the run has then
    // ended at once, failed.
    bool start(const SearchSettings& settings, std::function<void()> onEnded);
    // Before start(): the outcome is to carry the value of results shown (RunOutcome::shown).
    void makeShownResults();
    // Asks the run to stop at its next check. Lock-free, so safe in a signal handler.
    void cancel();
    // Waits up to `timeout` for the run's end; true when it has ended.
    bool waitEnded(std::chrono::milliseconds timeout);
    bool ended() const;
    // Whether the run may still be in a call on the disk that never returns: until its walk is
    // over. Only such a run is worth leaving behind.
    bool onDisk() const;

    // For a run that has ended: waits for its thread and hands the run over to the owner's thread
    // (for finish()). false when the run was left behind.
    bool join();
    // Leaves the run behind: its thread ends by itself, whenever the kernel lets it.
    void abandon();
    bool abandoned() const { return mTask.abandoned(); }

    // Any time: the store the run fills. Readers read below its counts while it grows; its totals
    // are for no one but the outcome.
    std::shared_ptr<const ResultStore> store() const;
    // Any time: the run's counters, updated as it goes.
    const RunProgress& progress() const;
    // After join(): the run, for finish().
    SearchRun& run();
    // After join(): whether the run ended by an error, and which.
    bool failed() const;
    const QString& failure() const;
    // The run's end-of-run value, once: after join() as the thread left it, after abandon() made
    // here from a copy of the rows stored so far (see RunOutcome).
    RunOutcome takeOutcome();
    // The report's last lines for a run that could not write them itself (one that failed or was
    // left behind): the cancellation line of one left behind, then the closing lines from the
    // counters so far, counting the rows of the outcome's lists.
    QStringList closingLines(const RunOutcome& outcome) const;

private:
    struct Core;

    std::shared_ptr<Core> mCore;
    LeavableTask mTask;
};

}  // namespace lumbrix
