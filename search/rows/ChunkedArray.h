#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ChunkDirectory.h"

namespace lumbrix {

// An append-only array that never moves what it holds: elements live in fixed chunks reached
// through a directory allocated once (whose untouched slots cost no memory: see ChunkDirectory).
// One thread appends while others read the elements below size(): a reader that loads size()
// (acquire) sees every element the writer stored before publishing it (release). Growing costs no
// copy, so memory stays at what the elements need, even at tens of millions of them.
template <typename T, unsigned ChunkBits = 16, std::size_t MaxChunks = std::size_t{1} << 16>
class ChunkedArray {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << ChunkBits;
    static constexpr std::size_t kMaxSize = kChunkSize * MaxChunks;

    ChunkedArray() : mChunks(MaxChunks) {}

    std::size_t size() const { return mSize.load(std::memory_order_acquire); }
    const T& operator[](std::size_t index) const {
        return mChunks[index >> ChunkBits][index & (kChunkSize - 1)];
    }

    // The writer's access to an element already appended; readers see the change only through
    // their own synchronisation with the writer.
    T& at(std::size_t index) { return mChunks[index >> ChunkBits][index & (kChunkSize - 1)]; }

    // Appends `value` and returns its index. The caller keeps below kMaxSize.
    std::size_t append(const T& value) {
        const std::size_t index = mSize.load(std::memory_order_relaxed);
        mChunks.ensure(index >> ChunkBits, kChunkSize)[index & (kChunkSize - 1)] = value;
        mSize.store(index + 1, std::memory_order_release);
        return index;
    }

    // Forgets every element but keeps the first chunk for the next fill. No reader may be active.
    void clear() {
        mChunks.releaseFrom(1);
        mSize.store(0, std::memory_order_release);
    }

    // Bytes held, for measuring.
    std::size_t memoryBytes() const {
        return mChunks.tableBytes() + mChunks.chunks() * kChunkSize * sizeof(T);
    }

private:
    ChunkDirectory<T> mChunks;
    std::atomic<std::size_t> mSize{0};
};

}  // namespace lumbrix
