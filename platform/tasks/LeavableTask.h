#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace lumbrix {

// Work on a thread of its own that its owner may stop waiting for: a call that the kernel holds
// for ever (on a network mount whose server stopped answering) must not hold the window or the
// scanner with it. The owner starts the work, may ask it to stop, waits for its end as long as it
// likes, and leaves it behind when it does not come: the thread then ends by itself whenever the
// kernel lets it. So the work must own everything it touches (copies or shared pointers, never the
// owner's locals or members), unless its owner never leaves it behind.
//
// Every task's thread is counted from just before it starts until its last act, and the program's
// end asks whether any is still there (endProgram). One grace is the same for the whole program:
// how long a cancelled task gets to stop by itself before its owner leaves it behind.
//
// The calls are for the owner's thread, apart from cancel(), which any thread may make.
class LeavableTask {
public:
    static constexpr std::chrono::milliseconds kGrace{300};

    LeavableTask();
    // Waits for a task that has ended (its thread is only letting go of what it held); leaves one
    // that has not ended behind, cancelled, and never waits for it.
    ~LeavableTask();
    LeavableTask(const LeavableTask&) = delete;
    LeavableTask& operator=(const LeavableTask&) = delete;

    // Starts `work` on a thread of its own; once per task. `onEnded` is called on that thread after
    // `work` has returned, unless the task was left behind first; it must not block (it usually
    // posts a word to the owner's thread). `cancel` is what cancel() calls to ask `work` to stop
    // at its next check; it must be lock-free. An exception that escapes `work` ends it as a
    // return would; failed() says so. false when no thread could be started: the task has then
    // ended at once, failed, without `work` or `onEnded`.
    bool start(std::function<void()> work, std::function<void()> onEnded = {},
               std::function<void()> cancel = {});
    // Asks the work to stop at its next check; safe in a signal handler when `cancel` is.
    void cancel();
    // Whether the work has returned (or the task could not start).
    bool ended() const;
    // Waits up to `timeout` for the end; true when the work has returned.
    bool waitEnded(std::chrono::milliseconds timeout);
    // Waits for the end; false when the task was left behind, which is then never waited for.
    bool join();
    // Cancels and waits kGrace; a task that has still not ended is left behind. true when it ended.
    bool stop();
    // Leaves the task behind, cancelled: `onEnded` is not called from the moment this returns, and
    // the thread ends by itself. Nothing for a task that has ended.
    void abandon();
    bool abandoned() const { return mAbandoned; }
    // After the end: whether the work threw, or no thread could be started.
    bool failed() const;

    // Threads of tasks that have not made their last act yet, left behind or not.
    static int alive();
    // How main() ends, once every owner of tasks is gone: returns `status` for main to return while
    // no task's thread is alive. Otherwise ends the process at once with `status`, after flushing
    // the C streams: a thread left behind may wake up at any time and would then run into what
    // static destructors and exit handlers are tearing down (Qt's and the C++ library's objects
    // alike). _Exit runs none of them, and the kernel ends the thread with the process, blocked or
    // not.
    static int endProgram(int status);

private:
    struct Shared;

    std::shared_ptr<Shared> mShared;
    std::thread mThread;
    bool mAbandoned = false;
};

}  // namespace lumbrix
