#include "DuplicateJob.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "CancelToken.h"
#include "DetachedThreads.h"

namespace lumbrix {

// What the search's thread keeps alive for itself, whatever becomes of its owner.
struct DuplicateJob::Core {
    std::shared_ptr<const ResultStore> store;
    std::vector<RowId> rows;
    CancelToken token;
    DuplicateSearch::Progress progress;
    DuplicateSearch::Figures figures;
    DuplicateGroups groups;
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
};

DuplicateJob::~DuplicateJob() {
    if (!mThread.joinable()) return;
    if (ended()) {
        mThread.join();
    } else {
        mCore->token.cancel();
        mThread.detach();
    }
}

bool DuplicateJob::start(std::shared_ptr<const ResultStore> store, std::vector<RowId> rows,
                         unsigned threads) {
    mCore = std::make_shared<Core>();
    mCore->store = std::move(store);
    mCore->rows = std::move(rows);
    try {
        DetachedThreads::add();
        mThread = std::thread([core = mCore, threads]() mutable {
            DuplicateGroups groups;
            try {
                groups = DuplicateSearch::find(*core->store, core->rows, core->token,
                                               core->progress, &core->figures, threads);
            } catch (const std::exception&) {
                // Out of memory or threads: no groups, as for a cancelled search.
                groups = {};
            }
            {
                const std::lock_guard lock(core->mutex);
                core->groups = std::move(groups);
                core->ended = true;
                core->endedChanged.notify_all();
            }
            core.reset();
            DetachedThreads::remove();
        });
    } catch (const std::system_error&) {
        DetachedThreads::remove();
        mCore->ended = true;
        return false;
    }
    return true;
}

void DuplicateJob::cancel() {
    if (mCore) mCore->token.cancel();
}

bool DuplicateJob::cancelled() const { return mCore && mCore->token.cancelled(); }

bool DuplicateJob::ended() const {
    if (!mCore) return true;
    const std::lock_guard lock(mCore->mutex);
    return mCore->ended;
}

bool DuplicateJob::waitEnded(std::chrono::milliseconds timeout) {
    if (!mCore) return true;
    std::unique_lock lock(mCore->mutex);
    return mCore->endedChanged.wait_for(lock, timeout, [this] { return mCore->ended; });
}

bool DuplicateJob::stop() {
    cancel();
    if (waitEnded(kCancelGrace)) {
        if (mThread.joinable()) mThread.join();
        return true;
    }
    mAbandoned = true;
    if (mThread.joinable()) mThread.detach();
    return false;
}

const DuplicateSearch::Progress& DuplicateJob::progress() const { return mCore->progress; }

DuplicateGroups DuplicateJob::takeGroups() {
    if (mAbandoned || !mCore) return {};
    if (mThread.joinable()) mThread.join();
    const std::lock_guard lock(mCore->mutex);
    return std::move(mCore->groups);
}

const DuplicateSearch::Figures& DuplicateJob::figures() const { return mCore->figures; }

}  // namespace lumbrix
