#pragma once

#include <atomic>

namespace lumbrix {

// How the owner of a search asks it to stop: the searching threads look at it at their next check.
// An owner that cannot wait for a thread blocked in the kernel leaves the thread behind instead
// (see SearchWorker); the token plays no part in that, since such a thread only holds what is its
// own.
class CancelToken {
public:
    // Lock-free, so safe in a signal handler.
    void cancel() { mCancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return mCancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> mCancelled{false};
};

}  // namespace lumbrix
