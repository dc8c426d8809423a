#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "LeavableTask.h"

namespace lumbrix {

// Brings what work off the GUI thread found back to one receiver on that thread, the newest
// request's only: a request supersedes the one before, whose work is told to stop and left to end
// by itself, and whose result is dropped should it come after all. It keeps the one count of
// requests that tells a late result from the awaited one, so that its receivers keep none.
//
// The delivery is a member of its receiver: it goes first, and from then on nothing is delivered.
// Its calls are for the receiver's thread; the call forward() returns is for any thread.
class GuiDelivery {
public:
    explicit GuiDelivery(QObject& receiver) : mReceiver(receiver) {}
    // The request under way is dropped (see drop()).
    ~GuiDelivery();
    GuiDelivery(const GuiDelivery&) = delete;
    GuiDelivery& operator=(const GuiDelivery&) = delete;

    // Runs `work(stop)` as a LeavableTask and hands what it returns to `deliver` on the receiver's
    // thread, unless a newer request or drop() came first. `stop` turns true when the request is
    // superseded or dropped: the work may give up then, as its result will be dropped. The work
    // must own what it touches. Work that throws delivers nothing, and so does a request whose
    // thread could not be started (then false).
    template <typename Work, typename Deliver>
    bool run(Work work, Deliver deliver);

    // For work whose task its owner keeps (a search run): makes a request, superseding the one
    // before, and returns the call that brings `deliver` to the receiver's thread, to be made once,
    // from any thread, while the receiver lives; `deliver` is called unless a newer request or
    // drop() came first. (A task that its owner leaves behind never calls it.)
    std::function<void()> forward(std::function<void()> deliver);

    // Drops the request under way: its work is told to stop and left to end by itself, and nothing
    // of it is delivered.
    void drop();
    // Whether a request's result is still to come.
    bool pending() const { return mPending; }

private:
    QObject& mReceiver;
    std::uint64_t mRequest = 0;  // the newest request's number
    bool mPending = false;
    std::unique_ptr<LeavableTask> mTask;  // the task of the newest request made by run()
};

template <typename Work, typename Deliver>
bool GuiDelivery::run(Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&, const std::atomic<bool>&>;
    auto result = std::make_shared<std::optional<Result>>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::function<void()> arrived = forward([result, deliver = std::move(deliver)]() mutable {
        if (*result) deliver(std::move(**result));
    });
    mTask = std::make_unique<LeavableTask>();
    const bool started = mTask->start(
        [work = std::move(work), result, stop]() mutable { result->emplace(work(*stop)); },
        std::move(arrived), [stop] { stop->store(true); });
    if (!started) drop();
    return started;
}

}  // namespace lumbrix
