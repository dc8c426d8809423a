#pragma once

#include <cstdint>

namespace lumbrix {

// A sum of 64-bit sizes, which can pass 2^64 - 1: two files of the largest size a results file
// holds total 2^65 - 2 bytes. Never wraps for fewer than 2^64 files.
__extension__ typedef unsigned __int128 ByteTotal;

// A file's growth in bytes between earlier and current results, as sign and magnitude so that it
// is exact over the whole range of 64-bit sizes: a file of 2^64 - 1 bytes that is now empty shrank
// by 2^64 - 1, which no signed 64-bit number holds.
struct Growth {
    bool isNew = false;   // the earlier results do not hold the file
    bool shrank = false;  // the size went down by `bytes`; otherwise it went up by `bytes` (or 0)
    std::uint64_t bytes = 0;

    // The growth from `before` to `now`.
    static Growth between(std::uint64_t now, std::uint64_t before) {
        return now >= before ? Growth{false, false, now - before} : Growth{false, true, before - now};
    }
    // An order-keeping unsigned key: 2^64 plus the signed growth, so a larger growth has a larger
    // key over the whole range. A new file counts by `bytes` grown.
    ByteTotal sortKey() const {
        const ByteTotal middle = ByteTotal(1) << 64;
        return shrank ? middle - bytes : middle + bytes;
    }
    bool operator==(const Growth&) const = default;
};

}  // namespace lumbrix
