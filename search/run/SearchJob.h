#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "QueuedSearchSink.h"
#include "ResultStore.h"
#include "SearchSettings.h"
#include "SearchWorker.h"
#include "VolumeSource.h"

namespace lumbrix {

// One search run as a window shows it. The job owns the run's thread (a SearchWorker), the queued
// sink the thread reports into, the timer that carries the reports over in batches, the lists'
// end-of-run order and the report's closing lines; the window only displays what it signals. All
// calls and signals are on the GUI thread.
//
// Cancel always answers within a second: the run gets kCancelGrace to stop by itself (its report
// then ends exactly as a single thread's would); a run still blocked in the kernel after that is
// abandoned: the report gets the cancellation line and the totals so far, the lists keep the rows
// found so far, and whatever the abandoned thread finds later is dropped. A new run can start at
// once, and destroying the job never waits for a thread.
class SearchJob : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Searching, Cancelling, Done, Cancelled, Failed };

    // How long a cancelled run may take to stop by itself.
    static constexpr int kCancelGraceMilliseconds = 300;

    // The job fills `store`, which outlives it; the store must be empty at each start().
    explicit SearchJob(ResultStore& store, QObject* parent = nullptr);
    ~SearchJob() override;

    // Starts a run of `settings` on the volumes of `volumes`. Only when no run is under way.
    void start(const SearchSettings& settings, std::shared_ptr<const VolumeSource> volumes);
    // Turns a run under way into a cancelled one, within kCancelGraceMilliseconds and a little.
    void cancel();

    State state() const { return mState; }
    bool underWay() const { return mState == State::Searching || mState == State::Cancelling; }
    // The run's counters so far (0 before the first run).
    std::int64_t fileCount() const;
    std::int64_t folderCount() const;
    // Why the run failed, in state Failed.
    const QString& failure() const { return mFailure; }

Q_SIGNALS:
    // The walk is entering a folder; `shown` is its path as text.
    void folderEntered(const QString& shown);
    void reportLine(const QString& line);
    // The store holds `rows` rows and `secondRows` entries of the compressed-size list.
    void rowsArrived(std::size_t rows, std::size_t secondRows);
    // The search is over; both lists' rows in their end-of-run order. The closing report lines
    // follow.
    void listsReady(std::vector<RowId> sizeList, std::vector<RowId> secondList);
    // The run has ended in state(); every line of its report has been signalled.
    void ended();

private:
    void deliverBatch();
    void workerEnded(unsigned generation);
    void abandonRun();
    void closeReport(bool cancelled);

    ResultStore& mStore;
    std::shared_ptr<QueuedSearchSink> mSink;
    std::unique_ptr<SearchWorker> mWorker;
    QTimer mBatchTimer;
    QTimer mGraceTimer;
    State mState = State::Idle;
    bool mWantCompressed = false;
    unsigned mGeneration = 0;  // tells a late word from an earlier run's thread from this one's
    QString mFailure;
};

}  // namespace lumbrix
