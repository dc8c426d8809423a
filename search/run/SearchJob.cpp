#include "SearchJob.h"

#include "SearchReport.h"
#include "SearchRun.h"

namespace lumbrix {

namespace {

// Twenty looks a second keep the folder name and the report lively; each look takes what piled up
// since the last one, so the walk never waits for the screen.
constexpr int kBatchMilliseconds = 50;

}  // namespace

SearchJob::SearchJob(QObject* parent) : QObject(parent) {
    mBatchTimer.setInterval(kBatchMilliseconds);
    connect(&mBatchTimer, &QTimer::timeout, this, &SearchJob::deliverBatch);
    mGraceTimer.setSingleShot(true);
    mGraceTimer.setInterval(LeavableTask::kGrace);
    connect(&mGraceTimer, &QTimer::timeout, this, &SearchJob::graceOver);
}

// The worker's destructor leaves a run still under way behind; it never waits.
SearchJob::~SearchJob() = default;

void SearchJob::start(const SearchSettings& settings, std::shared_ptr<const VolumeSource> volumes) {
    if (underWay()) return;
    // A run left behind before may still be blocked: it keeps its own sink and store.
    mSink = std::make_shared<QueuedSearchSink>();
    mWorker = std::make_unique<SearchWorker>(std::move(volumes), mSink);
    mWorker->makeShownResults();
    mOutcome.reset();
    mFailure.clear();
    const std::function<void()> ended = mEnd.forward([this] { workerEnded(); });
    setState(State::Searching);
    mBatchTimer.start();
    if (!mWorker->start(settings, ended)) ended();  // no thread could be started
}

void SearchJob::cancel() {
    if (mState != State::Searching) return;
    mWorker->cancel();
    mGraceTimer.start();
    setState(State::Cancelling);
}

std::shared_ptr<const ResultStore> SearchJob::store() const {
    if (mOutcome) return mOutcome->store;
    return mWorker ? mWorker->store() : nullptr;
}

void SearchJob::setState(State state) {
    mState = state;
    Q_EMIT stateChanged(state);
}

void SearchJob::deliverBatch() {
    if (!mSink) return;
    QueuedSearchSink::Batch batch = mSink->take();
    if (batch.folderChanged) Q_EMIT folderEntered(SearchReport::displayText(batch.folder));
    for (const QString& line : batch.lines) Q_EMIT reportLine(line);
    const std::shared_ptr<const ResultStore> store = mWorker->store();
    Q_EMIT rowsArrived(store->rowCount(), store->secondListCount());
}

void SearchJob::workerEnded() {
    if (!underWay() || !mWorker->join()) return;
    mGraceTimer.stop();
    mBatchTimer.stop();
    deliverBatch();
    if (mWorker->failed()) {
        mFailure = mWorker->failure();
        closeForRun();
        setState(State::Failed);
        return;
    }
    handOver(mWorker->takeOutcome());
    SearchRun& run = mWorker->run();
    run.finish();
    deliverBatch();
    setState(run.progress().Running ? State::Done : State::Cancelled);
}

// A run whose walk is over is only sorting its lists, which ends by itself; one still on the disk
// is blocked in the kernel, and is left behind with what it found so far as the run's result.
void SearchJob::graceOver() {
    if (mState != State::Cancelling || !mWorker->onDisk()) return;
    mBatchTimer.stop();
    mWorker->abandon();
    mEnd.drop();
    deliverBatch();
    closeForRun();
    setState(State::Cancelled);
}

// The lists and the report's last lines of a run that could not write them itself.
void SearchJob::closeForRun() {
    handOver(mWorker->takeOutcome());
    for (const QString& line : mWorker->closingLines(*mOutcome)) Q_EMIT reportLine(line);
}

void SearchJob::handOver(RunOutcome outcome) {
    mOutcome = std::make_shared<const RunOutcome>(std::move(outcome));
    Q_EMIT outcomeReady(mOutcome);
}

}  // namespace lumbrix
