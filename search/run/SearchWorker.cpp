/*
 * Runs one search on a thread and gives its owner the result, either after join() or after
 * abandon(). Owner and task share one Core, so whichever lets go last frees it. The thread walks,
 * clears onDisk, orders the rows, builds the tree and, if asked, makes the shown value. Its plain
 * result fields carry no lock: the owner reads them only after join(), and after abandon() works
 * from a copy of the store instead.
 */
#include "SearchWorker.h"

#include <atomic>
#include <cerrno>
#include <exception>

#include "SearchReport.h"
#include "SystemErrorText.h"

namespace lumbrix {

// What the run's task keeps alive for itself, whatever becomes of its owner.
struct SearchWorker::Core {
    Core(std::shared_ptr<const VolumeSource> volumeSource, std::shared_ptr<SearchSink> searchSink)
        : volumes(std::move(volumeSource)),
          sink(std::move(searchSink)),
          run(*volumes, *store, *sink) {}

    void work(const SearchSettings& settings);
    void fail(const QString& what);

    // The store, volumes and sink must stay declared above the run: members are built in
    // declaration order, and the run's constructor takes references to all three.
    std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();
    std::shared_ptr<const VolumeSource> volumes;
    std::shared_ptr<SearchSink> sink;
    SearchRun run;
    bool wantCompressed = false;
    // Starts true, so a run whose thread has not got going yet already counts as one that may
    // block. Atomic because the owner polls it while the thread works.
    std::atomic<bool> onDisk{true};
    // Written by the task before its end, read by the owner after join().
    bool failed = false;
    QString failure;
    // The walk went through everything: not cancelled, not failed.
    bool complete = false;
    ResultOrder::Lists order;
    std::shared_ptr<const FolderTree> tree;
    // Set before the task starts.
    bool makeShown = false;
    std::shared_ptr<const ShownResults> shown;
};

void SearchWorker::Core::fail(const QString& what) {
    // The first error is kept: if the walk throws and ordering then throws too, the failure text
    // is still the walk's.
    if (failed) return;
    failed = true;
    failure = what;
}

void SearchWorker::Core::work(const SearchSettings& settings) {
    try {
        run.search(settings);
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
    // Reached after a walk that threw as well. From here SearchJob::graceOver() no longer leaves
    // the run behind but waits for its end.
    onDisk.store(false);
    // A failed run's lists are shown too, in the same order as a finished one's.
    try {
        order = ResultOrder::endOfRun(*store);
        tree = std::make_shared<const FolderTree>(*store);
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
    // Running tells of the walk alone: a Cancel after it (while ordering) cut nothing short.
    complete = !failed && run.progress().Running;
    // Done before the shown value is made and before the owner can join, so neither meets the
    // totals of a partial walk.
    if (!complete) store->clearFolderTotals();
    if (!makeShown) return;
    try {
        shown = std::make_shared<const ShownResults>(store, order, tree, complete,
                                                     complete && store->hasFolderTotals());
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

SearchWorker::SearchWorker(std::shared_ptr<const VolumeSource> volumes,
                           std::shared_ptr<SearchSink> sink)
    : mCore(std::make_shared<Core>(std::move(volumes), std::move(sink))) {}

bool SearchWorker::start(const SearchSettings& settings, std::function<void()> onEnded) {
    // Kept apart from the run's own options, which the thread writes in search(), so
    // closingLines() can read it while a thread left behind still works.
    mCore->wantCompressed = settings.wantCompressed;
    const bool started =
        mTask.start([core = mCore, settings] { core->work(settings); }, std::move(onEnded),
                    [core = mCore] { core->run.token().cancel(); });
    if (!started) {
        mCore->fail(QString::fromStdString(SystemErrorText::text(EAGAIN)));
        mCore->onDisk.store(false);
    }
    return started;
}

void SearchWorker::makeShownResults() { mCore->makeShown = true; }

bool SearchWorker::waitEnded(std::chrono::milliseconds timeout) { return mTask.waitEnded(timeout); }

bool SearchWorker::ended() const { return mTask.ended(); }

bool SearchWorker::onDisk() const { return mCore->onDisk.load(); }

bool SearchWorker::join() { return mTask.join(); }

void SearchWorker::abandon() { mTask.abandon(); }

void SearchWorker::cancel() { mCore->run.token().cancel(); }

std::shared_ptr<const ResultStore> SearchWorker::store() const { return mCore->store; }

const RunProgress& SearchWorker::progress() const { return mCore->run.progress(); }

SearchRun& SearchWorker::run() { return mCore->run; }

bool SearchWorker::failed() const { return mCore->failed; }

const QString& SearchWorker::failure() const { return mCore->failure; }

RunOutcome SearchWorker::takeOutcome() {
    RunOutcome outcome;
    if (abandoned()) {
        // The thread may still be appending to its store and writing order and tree, so everything
        // here is built from the copy. The outcome's complete and hasTotals keep their default,
        // false.
        std::shared_ptr<ResultStore> rows = mCore->store->copyWithoutTotals();
        outcome.order = ResultOrder::endOfRun(*rows);
        outcome.tree = std::make_shared<const FolderTree>(*rows);
        outcome.store = std::move(rows);
        if (mCore->makeShown)
            outcome.shown = std::make_shared<const ShownResults>(outcome.store, outcome.order,
                                                                 outcome.tree, false, false);
        return outcome;
    }
    outcome.store = mCore->store;
    // Moved out, not copied, so a second call would find the lists empty.
    outcome.order = std::move(mCore->order);
    // The tree is null when no thread started, or when ordering or building it threw; it is then
    // built here, on the caller's thread.
    outcome.tree =
        mCore->tree ? std::move(mCore->tree) : std::make_shared<const FolderTree>(*mCore->store);
    outcome.complete = mCore->complete;
    outcome.hasTotals = outcome.complete && mCore->store->hasFolderTotals();
    outcome.shown = std::move(mCore->shown);
    return outcome;
}

QStringList SearchWorker::closingLines(const RunOutcome& outcome) const {
    QStringList lines;
    if (abandoned()) lines.append(SearchReport::cancelLine());
    // Counted from the outcome's lists, not the live store: if 1,000 rows were copied and the
    // thread left behind adds 5 more, the report still says 1,000.
    const std::size_t rows = outcome.order.sizeList.size();
    lines += SearchRun::closingLines(false, progress(), rows, outcome.order.secondList.size(),
                                     mCore->wantCompressed, outcome.store->linkedRows(rows));
    return lines;
}

}  // namespace lumbrix
