#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <vector>

#include "GuiDelivery.h"
#include "QueuedSearchSink.h"
#include "ResultStore.h"
#include "RunOutcome.h"
#include "SearchSettings.h"
#include "SearchWorker.h"
#include "VolumeSource.h"

namespace lumbrix {

// One search run as a window shows it. The job owns the run's thread (a SearchWorker), the queued
// sink the thread reports into and the timer that carries the reports over in batches; the window
// shows the run's store as it grows and what the job signals. All calls and signals are on the GUI
// thread.
//
// Cancel always answers within a second: the run gets LeavableTask::kGrace to stop by itself
// (its report then ends exactly as a single thread's would); a run still blocked in the kernel
// after that is left behind: the report gets the cancellation line and the totals so far, the
// outcome holds a copy of the rows found so far, and whatever the thread finds later stays in its
// own store, below no page. A new run can start at once, and destroying the job never waits for a
// thread.
class SearchJob : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Searching, Cancelling, Done, Cancelled, Failed };

    explicit SearchJob(QObject* parent = nullptr);
    ~SearchJob() override;

    // Starts a run of `settings` on the volumes of `volumes`, into a store of its own. Only when
    // no run is under way. Every signal of the run comes later, from the event loop.
    void start(const SearchSettings& settings, std::shared_ptr<const VolumeSource> volumes);
    // Turns a run under way into a cancelled one, within LeavableTask::kGrace and a little.
    void cancel();

    State state() const { return mState; }
    bool underWay() const { return mState == State::Searching || mState == State::Cancelling; }
    // The store of the run started last: the one it fills from start() on, the outcome's once the
    // run has ended; null before.
    std::shared_ptr<const ResultStore> store() const;
    // Why the run failed, in state Failed.
    const QString& failure() const { return mFailure; }

Q_SIGNALS:
    void stateChanged(SearchJob::State state);
    // The walk is entering a folder; `shown` is its path as text.
    void folderEntered(const QString& shown);
    void reportLine(const QString& line);
    // The store holds `rows` rows and `secondRows` entries of the compressed-size list.
    void rowsArrived(std::size_t rows, std::size_t secondRows);
    // The search is over: its one end-of-run value (see RunOutcome), sent once. The closing
    // report lines follow, then the change to the final state.
    void outcomeReady(std::shared_ptr<const lumbrix::RunOutcome> outcome);

private:
    void setState(State state);
    void deliverBatch();
    void workerEnded();
    void graceOver();
    void closeForRun();
    void handOver(RunOutcome outcome);

    // Tells the end of the run started last from a late word of an earlier one. Declared before
    // the worker, so that a run left behind by the worker's going finds it still there.
    GuiDelivery mEnd{*this};
    std::shared_ptr<QueuedSearchSink> mSink;
    std::unique_ptr<SearchWorker> mWorker;
    // The last run's end-of-run value, once it has ended.
    std::shared_ptr<const RunOutcome> mOutcome;
    QTimer mBatchTimer;
    QTimer mGraceTimer;
    State mState = State::Idle;
    QString mFailure;
};

}  // namespace lumbrix
