#include "SearchJob.h"

#include "ResultOrder.h"
#include "SearchReport.h"
#include "SearchRun.h"

namespace lumbrix {

namespace {

// Twenty looks a second keep the folder name and the report lively; each look takes what piled up
// since the last one, so the walk never waits for the screen.
constexpr int kBatchMilliseconds = 50;

}  // namespace

SearchJob::SearchJob(ResultStore& store, QObject* parent) : QObject(parent), mStore(store) {
    mBatchTimer.setInterval(kBatchMilliseconds);
    connect(&mBatchTimer, &QTimer::timeout, this, &SearchJob::deliverBatch);
    mGraceTimer.setSingleShot(true);
    mGraceTimer.setInterval(kCancelGraceMilliseconds);
    connect(&mGraceTimer, &QTimer::timeout, this, &SearchJob::abandonRun);
}

// The worker's destructor abandons a run still under way; it never waits.
SearchJob::~SearchJob() = default;

void SearchJob::start(const SearchSettings& settings, std::shared_ptr<const VolumeSource> volumes) {
    if (underWay()) return;
    // A run abandoned before may still be blocked: it keeps its own sink, this run gets a new one.
    mSink = std::make_shared<QueuedSearchSink>();
    mWorker = std::make_unique<SearchWorker>(std::move(volumes), mStore, mSink);
    mWantCompressed = settings.wantCompressed;
    mFailure.clear();
    mState = State::Searching;
    const unsigned generation = ++mGeneration;
    mBatchTimer.start();
    mWorker->start(settings, [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { workerEnded(generation); }, Qt::QueuedConnection);
    });
    if (mWorker->ended()) workerEnded(generation);  // no thread could be started
}

void SearchJob::cancel() {
    if (mState != State::Searching) return;
    mState = State::Cancelling;
    mWorker->cancel();
    mGraceTimer.start();
}

std::int64_t SearchJob::fileCount() const {
    return mWorker ? mWorker->progress().FileCount.value() : 0;
}

std::int64_t SearchJob::folderCount() const {
    return mWorker ? mWorker->progress().FolderCount.value() : 0;
}

void SearchJob::deliverBatch() {
    if (!mSink) return;
    QueuedSearchSink::Batch batch = mSink->take();
    if (batch.folderChanged) Q_EMIT folderEntered(SearchReport::displayText(batch.folder));
    for (const QString& line : batch.lines) Q_EMIT reportLine(line);
    Q_EMIT rowsArrived(mStore.rowCount(), mStore.secondListCount());
}

void SearchJob::workerEnded(unsigned generation) {
    if (generation != mGeneration || !underWay() || !mWorker->join()) return;
    mGraceTimer.stop();
    mBatchTimer.stop();
    deliverBatch();
    if (mWorker->failed()) {
        // The run cannot finish its own report; it is closed here, with what was found.
        mFailure = mWorker->failure();
        Q_EMIT listsReady(ResultOrder::sizeListRows(mStore), ResultOrder::secondListRows(mStore));
        closeReport(false);
        mState = State::Failed;
        Q_EMIT ended();
        return;
    }
    Q_EMIT listsReady(mWorker->takeSizeOrder(), mWorker->takeSecondOrder());
    SearchRun& run = mWorker->run();
    run.finish();
    deliverBatch();
    mState = run.progress().Running ? State::Done : State::Cancelled;
    Q_EMIT ended();
}

// The run did not stop within its grace: it is blocked in the kernel. It is left behind, and what
// it found so far becomes the run's result.
void SearchJob::abandonRun() {
    if (mState != State::Cancelling) return;
    mBatchTimer.stop();
    mWorker->abandon();
    deliverBatch();
    Q_EMIT reportLine(SearchReport::cancelLine());
    Q_EMIT listsReady(
        ResultOrder::bySizeLargestFirst(mStore, ResultOrder::sizeListRows(mStore)),
        ResultOrder::byDiskSizeLargestFirst(mStore, ResultOrder::secondListRows(mStore)));
    closeReport(true);
    mState = State::Cancelled;
    Q_EMIT ended();
}

// The closing lines of a run that could not write them itself, from its counters so far.
void SearchJob::closeReport(bool cancelled) {
    for (const QString& line :
         SearchRun::closingLines(false, mWorker->progress(), mStore.rowCount(),
                                 mStore.secondListCount(), mWantCompressed))
        Q_EMIT reportLine(line);
    mSink->finished(cancelled);
}

}  // namespace lumbrix
