#pragma once

#include <atomic>

namespace lumbrix {

// How the owner of a search stops it. cancel() asks the searching threads to stop at their next
// check; abandon() goes further and hands the shared store back for good, for a searching thread
// that may be blocked in the kernel for ever (a dead network mount): whatever it finds later is
// dropped, and the owner may clear or refill the store at once.
//
// The searching thread brackets every write to the store with enter() and leave(); abandon() waits
// only for a write under way, which never makes a system call that could block.
class CancelToken {
public:
    // Lock-free, so safe in a signal handler.
    void cancel() { mCancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return mCancelled.load(std::memory_order_relaxed); }

    // The searching thread is about to touch the store. false once the run was abandoned: the
    // store is no longer the run's, and leave() is not called.
    bool enter();
    void leave() { mInside.store(false, std::memory_order_release); }

    // enter() for a scope: leave() when the scope ends, by an exception too. Converts to false
    // when the run was abandoned.
    class Inside {
    public:
        explicit Inside(CancelToken& token) : mToken(token), mEntered(token.enter()) {}
        ~Inside() {
            if (mEntered) mToken.leave();
        }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
        explicit operator bool() const { return mEntered; }

    private:
        CancelToken& mToken;
        bool mEntered;
    };

    // Cancels, and returns once the searching thread is outside the store and can never enter it
    // again. Any thread but the searching one.
    void abandon();
    bool abandoned() const { return mAbandoned.load(std::memory_order_acquire); }

private:
    std::atomic<bool> mCancelled{false};
    std::atomic<bool> mAbandoned{false};
    std::atomic<bool> mInside{false};
};

}  // namespace lumbrix
