#pragma once

#include <cstdint>
#include <limits>

namespace lumbrix {

// A file's modification time: nanoseconds since 1970-01-01 00:00 UTC, negative before it. The
// smallest value stands for a time the file system did not report; as it is below every time, the
// newest of several is their plain maximum, unknown ones included. A time beyond what 64 bits of
// nanoseconds hold (about 292 years either side of 1970) is kept at the nearest end of that range,
// one above the unknown value in the past, so that it still orders as it should.
using FileTime = std::int64_t;
inline constexpr FileTime kUnknownTime = std::numeric_limits<FileTime>::min();

// The time `seconds` and `nanoseconds` after 1970 as the kernel gives it, held at the ends of the
// range it cannot hold.
inline FileTime fileTimeOf(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr std::int64_t kPerSecond = 1'000'000'000;
    nanoseconds = nanoseconds < 0 ? 0 : nanoseconds >= kPerSecond ? kPerSecond - 1 : nanoseconds;
    FileTime total = 0;
    if (__builtin_mul_overflow(seconds, kPerSecond, &total) ||
        __builtin_add_overflow(total, nanoseconds, &total))
        return seconds < 0 ? kUnknownTime + 1 : std::numeric_limits<FileTime>::max();
    // The earliest whole second that fits lies 854775808 ns after -2^63: never the unknown time.
    return total;
}

}  // namespace lumbrix
