#include "DuplicateJob.h"

#include "CancelToken.h"

namespace lumbrix {

// What the search's task keeps alive for itself, whatever becomes of its owner.
struct DuplicateJob::Core {
    std::shared_ptr<const ResultStore> store;
    std::vector<RowId> rows;
    CancelToken token;
    DuplicateSearch::Progress progress;
    // Written by the task, read by the owner once it has joined it.
    DuplicateGroups groups;
};

bool DuplicateJob::start(std::shared_ptr<const ResultStore> store, std::vector<RowId> rows,
                         unsigned threads) {
    mCore = std::make_shared<Core>();
    mCore->store = std::move(store);
    mCore->rows = std::move(rows);
    return mTask.start(
        [core = mCore, threads] {
            core->groups = DuplicateSearch::find(*core->store, core->rows, core->token,
                                                 core->progress, nullptr, threads);
        },
        {}, [core = mCore] { core->token.cancel(); });
}

void DuplicateJob::cancel() { mTask.cancel(); }

bool DuplicateJob::ended() const { return mTask.ended(); }

bool DuplicateJob::waitEnded(std::chrono::milliseconds timeout) { return mTask.waitEnded(timeout); }

bool DuplicateJob::stop() { return mTask.stop(); }

const DuplicateSearch::Progress& DuplicateJob::progress() const { return mCore->progress; }

DuplicateGroups DuplicateJob::takeGroups() {
    // A search that threw (out of memory or threads) has no groups, as a cancelled one.
    if (!mCore || !mTask.join() || mTask.failed()) return {};
    return std::move(mCore->groups);
}

}  // namespace lumbrix
