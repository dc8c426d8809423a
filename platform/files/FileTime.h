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

}  // namespace lumbrix
