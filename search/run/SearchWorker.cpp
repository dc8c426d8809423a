#include "SearchWorker.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "ResultOrder.h"

namespace lumbrix {

namespace {

std::atomic<int> gThreadsAlive{0};

}  // namespace

// What the run's thread keeps alive for itself, whatever becomes of its owner.
struct SearchWorker::Core {
    Core(std::shared_ptr<const VolumeSource> volumeSource, ResultStore& store,
         std::shared_ptr<SearchSink> searchSink)
        : volumes(std::move(volumeSource)),
          sink(std::move(searchSink)),
          run(*volumes, store, *sink) {}

    void work(const SearchSettings& settings, ResultStore& store);

    std::shared_ptr<const VolumeSource> volumes;
    std::shared_ptr<SearchSink> sink;
    SearchRun run;
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    std::function<void()> onEnded;  // cleared when the run is abandoned
    bool failed = false;
    QString failure;
    std::vector<RowId> sizeOrder;
    std::vector<RowId> secondOrder;
};

void SearchWorker::Core::work(const SearchSettings& settings, ResultStore& store) {
    try {
        run.search(settings);
        const CancelToken::Inside inside(run.token());
        if (inside) {
            sizeOrder = ResultOrder::bySizeLargestFirst(store, ResultOrder::sizeListRows(store));
            secondOrder =
                ResultOrder::byDiskSizeLargestFirst(store, ResultOrder::secondListRows(store));
        }
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    }
    const std::lock_guard lock(mutex);
    ended = true;
    endedChanged.notify_all();
    if (onEnded) onEnded();
}

SearchWorker::SearchWorker(std::shared_ptr<const VolumeSource> volumes, ResultStore& store,
                           std::shared_ptr<SearchSink> sink)
    : mStore(store), mCore(std::make_shared<Core>(std::move(volumes), store, std::move(sink))) {}

SearchWorker::~SearchWorker() {
    if (!mThread.joinable()) return;
    if (ended())
        mThread.join();
    else
        abandon();
}

bool SearchWorker::start(const SearchSettings& settings, std::function<void()> onEnded) {
    mCore->onEnded = std::move(onEnded);
    try {
        ++gThreadsAlive;
        mThread = std::thread([core = mCore, settings, &store = mStore]() mutable {
            core->work(settings, store);
            core.reset();
            --gThreadsAlive;
        });
    } catch (const std::system_error& error) {
        --gThreadsAlive;
        mCore->failed = true;
        mCore->failure = QString::fromLocal8Bit(error.what());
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

bool SearchWorker::join() {
    if (mAbandoned) return false;
    if (mThread.joinable()) mThread.join();
    return true;
}

void SearchWorker::abandon() {
    if (mAbandoned) return;
    mAbandoned = true;
    mCore->run.token().abandon();
    {
        const std::lock_guard lock(mCore->mutex);
        mCore->onEnded = nullptr;
    }
    if (mThread.joinable()) mThread.detach();
}

void SearchWorker::cancel() { mCore->run.token().cancel(); }

const RunProgress& SearchWorker::progress() const { return mCore->run.progress(); }

SearchRun& SearchWorker::run() { return mCore->run; }

bool SearchWorker::failed() const { return mCore->failed; }

const QString& SearchWorker::failure() const { return mCore->failure; }

std::vector<RowId> SearchWorker::takeSizeOrder() { return std::move(mCore->sizeOrder); }

std::vector<RowId> SearchWorker::takeSecondOrder() { return std::move(mCore->secondOrder); }

int SearchWorker::threadsAlive() { return gThreadsAlive.load(); }

}  // namespace lumbrix
