#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ChunkDirectory.h"

namespace lumbrix {

// Append-only storage for many short byte strings (file and folder names). Strings are packed into
// 1 MiB chunks that never move (through a directory whose untouched slots cost no memory: see
// ChunkDirectory), and each is reached through an 8-byte reference, so a million names
// cost their bytes plus eight bytes each. Like ChunkedArray, one thread adds while others read
// strings whose references they were handed.
class ByteArena {
public:
    using Ref = std::uint64_t;
    static constexpr std::size_t kMaxLength = 0xffff;

    ByteArena();

    // Stores `bytes` (at most kMaxLength of them) and returns the reference to them.
    Ref add(std::string_view bytes);
    std::string_view get(Ref ref) const {
        return {mChunks[(ref & kOffsetMask) >> kChunkBits] + (ref & (kChunkSize - 1)),
                static_cast<std::size_t>(ref >> kLengthShift)};
    }
    // Forgets every string. No reader may be active.
    void clear();
    std::size_t memoryBytes() const;

private:
    static constexpr unsigned kChunkBits = 20;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kMaxChunks = std::size_t{1} << 16;
    static constexpr unsigned kLengthShift = 48;
    static constexpr Ref kOffsetMask = (Ref{1} << kLengthShift) - 1;

    ChunkDirectory<char> mChunks;
    std::size_t mChunkCount = 0;
    std::size_t mUsed = kChunkSize;  // bytes used in the last chunk; full before the first add
};

}  // namespace lumbrix
