#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "LeavableTask.h"

namespace lumbrix::test {
namespace {

// Holds a task's work until opened, as the kernel holds a call on a dead mount.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mMutex);
        mOpened.wait(lock, [this] { return mOpen; });
    }
    void open() {
        const std::lock_guard lock(mMutex);
        mOpen = true;
        mOpened.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mOpened;
    bool mOpen = false;
};

// A task that does not stop within the grace is left behind: counted until its last act, never
// calling back its owner once left, and holding what it shares alone until then.
TEST(LeavableTask, ATaskBlockedPastTheGraceIsLeftBehindAndCountedUntilItEnds) {
    ASSERT_EQ(LeavableTask::alive(), 0);
    auto gate = std::make_shared<Gate>();
    auto calledBack = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        LeavableTask task;
        ASSERT_TRUE(task.start([gate] { gate->pass(); }, [calledBack] { *calledBack = true; },
                               [cancelled] { *cancelled = true; }));
        EXPECT_EQ(LeavableTask::alive(), 1);
        EXPECT_FALSE(task.stop());
        EXPECT_TRUE(*cancelled);
        EXPECT_TRUE(task.abandoned());
        EXPECT_FALSE(task.join());
    }
    EXPECT_EQ(LeavableTask::alive(), 1);
    gate->open();
    while (LeavableTask::alive() != 0) std::this_thread::yield();
    EXPECT_FALSE(*calledBack);
    EXPECT_EQ(gate.use_count(), 1);
}

// Work that returns or throws ends the task either way, and the owner is called back.
TEST(LeavableTask, WorkThatReturnsOrThrowsEndsAndCallsBack) {
    for (const bool throws : {false, true}) {
        auto calledBack = std::make_shared<std::atomic<bool>>(false);
        LeavableTask task;
        ASSERT_TRUE(task.start(
            [throws] {
                if (throws) throw std::runtime_error("out of memory");
            },
            [calledBack] { *calledBack = true; }));
        EXPECT_TRUE(task.stop()) << throws;
        EXPECT_TRUE(task.ended());
        EXPECT_EQ(task.failed(), throws);
        EXPECT_TRUE(*calledBack);
    }
    EXPECT_EQ(LeavableTask::alive(), 0);
}

}  // namespace
}  // namespace lumbrix::test
