#include "SearchWorker.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "DetachedThreads.h"
#include "SearchReport.h"

namespace lumbrix {

// What the run's thread keeps alive for itself, whatever becomes of its owner.
struct SearchWorker::Core {
    Core(std::shared_ptr<const VolumeSource> volumeSource, std::shared_ptr<SearchSink> searchSink)
        : volumes(std::move(volumeSource)),
          sink(std::move(searchSink)),
          run(*volumes, *store, *sink) {}

    void work(const SearchSettings& settings);
    void fail(const char* what);

    std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();
    std::shared_ptr<const VolumeSource> volumes;
    std::shared_ptr<SearchSink> sink;
    SearchRun run;
    bool wantCompressed = false;
    std::atomic<bool> onDisk{true};
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    std::function<void()> onEnded;  // cleared when the run is left behind
    bool failed = false;
    QString failure;
    // The walk went through everything: not cancelled, not failed.
    bool complete = false;
    ResultOrder::Lists order;
    std::shared_ptr<const FolderTree> tree;
};

void SearchWorker::Core::fail(const char* what) {
    if (failed) return;
    failed = true;
    failure = QString::fromLocal8Bit(what);
}

void SearchWorker::Core::work(const SearchSettings& settings) {
    try {
        run.search(settings);
    } catch (const std::exception& error) {
        fail(error.what());
    }
    onDisk.store(false);
    // A failed run's lists are shown too, in the same order as a finished one's.
    try {
        order = ResultOrder::endOfRun(*store);
        tree = std::make_shared<const FolderTree>(*store);
    } catch (const std::exception& error) {
        fail(error.what());
    }
    // Running tells of the walk alone: a Cancel after it (while ordering) cut nothing short.
    complete = !failed && run.progress().Running;
    if (!complete) store->clearFolderTotals();
    const std::lock_guard lock(mutex);
    ended = true;
    endedChanged.notify_all();
    if (onEnded) onEnded();
}

SearchWorker::SearchWorker(std::shared_ptr<const VolumeSource> volumes,
                           std::shared_ptr<SearchSink> sink)
    : mCore(std::make_shared<Core>(std::move(volumes), std::move(sink))) {}

SearchWorker::~SearchWorker() {
    if (!mThread.joinable()) return;
    if (ended())
        mThread.join();
    else
        abandon();
}

bool SearchWorker::start(const SearchSettings& settings, std::function<void()> onEnded) {
    mCore->onEnded = std::move(onEnded);
    mCore->wantCompressed = settings.wantCompressed;
    try {
        DetachedThreads::add();
        mThread = std::thread([core = mCore, settings]() mutable {
            core->work(settings);
            core.reset();
            DetachedThreads::remove();
        });
    } catch (const std::system_error& error) {
        DetachedThreads::remove();
        mCore->fail(error.what());
        mCore->onDisk.store(false);
        mCore->ended = true;
        return false;
    }
    return true;
}

bool SearchWorker::waitEnded(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mCore->mutex);
    return mCore->endedChanged.wait_for(lock, timeout, [this] { return mCore->ended; });
}

bool SearchWorker::ended() const {
    const std::lock_guard lock(mCore->mutex);
    return mCore->ended;
}

bool SearchWorker::onDisk() const { return mCore->onDisk.load(); }

bool SearchWorker::join() {
    if (mAbandoned) return false;
    if (mThread.joinable()) mThread.join();
    return true;
}

void SearchWorker::abandon() {
    if (mAbandoned) return;
    mAbandoned = true;
    mCore->run.token().cancel();
    {
        const std::lock_guard lock(mCore->mutex);
        mCore->onEnded = nullptr;
    }
    if (mThread.joinable()) mThread.detach();
}

void SearchWorker::cancel() { mCore->run.token().cancel(); }

std::shared_ptr<const ResultStore> SearchWorker::store() const { return mCore->store; }

const RunProgress& SearchWorker::progress() const { return mCore->run.progress(); }

SearchRun& SearchWorker::run() { return mCore->run; }

bool SearchWorker::failed() const { return mCore->failed; }

const QString& SearchWorker::failure() const { return mCore->failure; }

RunOutcome SearchWorker::takeOutcome() {
    RunOutcome outcome;
    if (mAbandoned) {
        std::shared_ptr<ResultStore> rows = mCore->store->copyWithoutTotals();
        outcome.order = ResultOrder::endOfRun(*rows);
        outcome.tree = std::make_shared<const FolderTree>(*rows);
        outcome.store = std::move(rows);
        return outcome;
    }
    outcome.store = mCore->store;
    outcome.order = std::move(mCore->order);
    outcome.tree =
        mCore->tree ? std::move(mCore->tree) : std::make_shared<const FolderTree>(*mCore->store);
    outcome.complete = mCore->complete;
    outcome.hasTotals = outcome.complete && mCore->store->hasFolderTotals();
    return outcome;
}

QStringList SearchWorker::closingLines(const RunOutcome& outcome) const {
    QStringList lines;
    if (mAbandoned) lines.append(SearchReport::cancelLine());
    const std::size_t rows = outcome.order.sizeList.size();
    lines += SearchRun::closingLines(false, progress(), rows, outcome.order.secondList.size(),
                                     mCore->wantCompressed, outcome.store->linkedRows(rows));
    return lines;
}

}  // namespace lumbrix
