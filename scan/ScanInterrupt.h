#pragma once

#include <cstdint>

namespace lumbrix {

// One Ctrl+C, however it is delivered. A SIGINT sent to the scanner's process group without a
// terminal (as timeout, CI systems and supervisors send it) reaches the scanner and its relay,
// which passes on what a process sent it, and timeout sends it to its child and to the group both:
// one interrupt arrives as two or three signals within a moment. The first has the scanner print
// its report; those that follow it within kSameInterruptNs are the same interrupt and are dropped;
// a later one is a second Ctrl+C. SIGINT stays blocked in every thread and is taken by sigwait
// only.
class ScanInterrupt {
public:
    static constexpr std::int64_t kSameInterruptNs = 1'000'000'000;

    // Blocks SIGINT and SIGUSR1 in the calling thread. Called first in main, before any thread
    // starts, so that every thread inherits the mask and only the main thread's sigwait takes
    // them; a SIGINT that comes before the search starts waits for it.
    static void blockBeforeThreads();
    // Called for each SIGINT sigwait took: true for a new interrupt (the first, or one that comes
    // kSameInterruptNs or more after the first), false for a copy of the first.
    static bool taken();
    // The monotonic clock in nanoseconds.
    static std::int64_t now();
};

}  // namespace lumbrix
