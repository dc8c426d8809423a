#include "LeavableTask.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace lumbrix {

namespace {

std::atomic<int> gAlive{0};

}  // namespace

// What the owner and the thread share; the thread holds it until its last act, so it outlives an
// owner that left the task behind.
struct LeavableTask::Shared {
    std::function<void()> cancel;  // set before the thread starts, never changed after
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    bool failed = false;
    std::function<void()> onEnded;  // cleared when the task is left behind
};

LeavableTask::LeavableTask() : mShared(std::make_shared<Shared>()) {}

LeavableTask::~LeavableTask() {
    if (!mThread.joinable()) return;
    if (ended())
        mThread.join();
    else
        abandon();
}

bool LeavableTask::start(std::function<void()> work, std::function<void()> onEnded,
                         std::function<void()> cancel) {
    mShared->cancel = std::move(cancel);
    mShared->onEnded = std::move(onEnded);
    ++gAlive;
    try {
        mThread = std::thread([shared = mShared, work = std::move(work)]() mutable {
            bool threw = false;
            try {
                work();
            } catch (...) {
                threw = true;
            }
            // What the work held goes before its end is told, so that nothing of it is left to
            // an owner that waited for the end.
            work = nullptr;
            {
                const std::lock_guard lock(shared->mutex);
                shared->failed = threw;
                shared->ended = true;
                shared->endedChanged.notify_all();
                if (shared->onEnded) shared->onEnded();
                shared->onEnded = nullptr;
            }
            shared.reset();
            --gAlive;
        });
    } catch (const std::exception&) {
        --gAlive;
        const std::lock_guard lock(mShared->mutex);
        mShared->onEnded = nullptr;
        mShared->failed = true;
        mShared->ended = true;
        return false;
    }
    return true;
}

void LeavableTask::cancel() {
    if (mShared->cancel) mShared->cancel();
}

bool LeavableTask::ended() const {
    const std::lock_guard lock(mShared->mutex);
    return mShared->ended;
}

bool LeavableTask::waitEnded(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mShared->mutex);
    return mShared->endedChanged.wait_for(lock, timeout, [this] { return mShared->ended; });
}

bool LeavableTask::join() {
    if (mAbandoned) return false;
    if (mThread.joinable()) mThread.join();
    return true;
}

bool LeavableTask::stop() {
    cancel();
    if (waitEnded(kGrace)) return join();
    abandon();
    return false;
}

void LeavableTask::abandon() {
    if (mAbandoned) return;
    mAbandoned = true;
    cancel();
    {
        const std::lock_guard lock(mShared->mutex);
        mShared->onEnded = nullptr;
    }
    if (mThread.joinable()) mThread.detach();
}

bool LeavableTask::failed() const {
    const std::lock_guard lock(mShared->mutex);
    return mShared->failed;
}

int LeavableTask::alive() { return gAlive.load(); }

int LeavableTask::endProgram(int status) {
    if (alive() == 0) return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace lumbrix
