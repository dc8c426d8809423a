#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumbrix {

// An append-only array that never moves what it holds: elements live in fixed chunks reached
// through a directory allocated once. One thread appends while others read the elements below
// size(): a reader that loads size() (acquire) sees every element the writer stored before
// publishing it (release). Growing costs no copy, so memory stays at what the elements need, even
// at tens of millions of them.
template <typename T, unsigned ChunkBits = 16, std::size_t MaxChunks = std::size_t{1} << 16>
class ChunkedArray {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << ChunkBits;
    static constexpr std::size_t kMaxSize = kChunkSize * MaxChunks;

    ChunkedArray() : mChunks(new std::unique_ptr<T[]>[MaxChunks]) {}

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
        std::unique_ptr<T[]>& chunk = mChunks[index >> ChunkBits];
        if (!chunk) chunk.reset(new T[kChunkSize]);
        chunk[index & (kChunkSize - 1)] = value;
        mSize.store(index + 1, std::memory_order_release);
        return index;
    }

    // Forgets every element but keeps the first chunk for the next fill. No reader may be active.
    void clear() {
        for (std::size_t c = 1; c < MaxChunks && mChunks[c]; ++c) mChunks[c].reset();
        mSize.store(0, std::memory_order_release);
    }

    // Bytes held, for measuring.
    std::size_t memoryBytes() const {
        std::size_t chunks = 0;
        while (chunks < MaxChunks && mChunks[chunks]) ++chunks;
        return MaxChunks * sizeof(std::unique_ptr<T[]>) + chunks * kChunkSize * sizeof(T);
    }

private:
    std::unique_ptr<std::unique_ptr<T[]>[]> mChunks;
    std::atomic<std::size_t> mSize{0};
};

}  // namespace lumbrix
