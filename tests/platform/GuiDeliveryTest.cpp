#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "GuiDelivery.h"

namespace lumbrix::test {
namespace {

// Turns the event loop until `done`; the deliveries come through it.
template <typename Done>
void deliverUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A newer request supersedes an older one: the older one's work is told to stop, and its result,
// come late, is dropped; a dropped request delivers nothing.
TEST(GuiDelivery, OnlyTheNewestRequestIsDelivered) {
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication application(argc, argv);
    QObject receiver;
    std::vector<int> delivered;
    {
        GuiDelivery delivery(receiver);
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto sawStop = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(delivery.run(
            [release, sawStop](const std::atomic<bool>& stop) {
                while (!*release) std::this_thread::yield();
                *sawStop = stop.load();
                return 1;
            },
            [&delivered](int result) { delivered.push_back(result); }));
        ASSERT_TRUE(delivery.run([](const std::atomic<bool>&) { return 2; },
                                 [&delivered](int result) { delivered.push_back(result); }));
        EXPECT_TRUE(delivery.pending());
        *release = true;
        deliverUntil([&] { return !delivery.pending(); });
        deliverUntil([] { return LeavableTask::alive() == 0; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(*sawStop);
        EXPECT_EQ(delivered, std::vector<int>{2});

        ASSERT_TRUE(delivery.run([](const std::atomic<bool>&) { return 3; },
                                 [&delivered](int result) { delivered.push_back(result); }));
        // Its result is on its way to the receiver, not taken in yet.
        while (LeavableTask::alive() != 0) std::this_thread::yield();
        delivery.drop();
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivery.pending());
        EXPECT_EQ(delivered, std::vector<int>{2});
    }
}

}  // namespace
}  // namespace lumbrix::test
