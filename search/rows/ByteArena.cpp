/*
 * Packs strings end to end; one that does not fit in the rest of the last chunk starts the next,
 * so no string spans two.
 */
#include "ByteArena.h"

#include <cstring>
#include <utility>

namespace lumbrix {

ByteArena::ByteArena() : mChunks(new std::unique_ptr<char[]>[kMaxChunks]) {}

ByteArena::Ref ByteArena::add(std::string_view bytes) {
    if (bytes.size() > kMaxLength) bytes = bytes.substr(0, kMaxLength);
    if (mChunkCount == 0 || kChunkSize - mUsed < bytes.size()) {
        if (!mChunks[mChunkCount]) mChunks[mChunkCount].reset(new char[kChunkSize]);
        ++mChunkCount;
        mUsed = 0;
    }
    const std::size_t chunk = mChunkCount - 1;
    std::memcpy(mChunks[chunk].get() + mUsed, bytes.data(), bytes.size());
    // Five bytes at offset 10 of chunk 2 give 5 << 48 | 2 << 20 | 10.
    const Ref ref = (Ref{bytes.size()} << kLengthShift) | (chunk << kChunkBits) | mUsed;
    mUsed += bytes.size();
    return ref;
}

void ByteArena::clear() {
    // Chunk 0 stays allocated, and add() uses it again.
    for (std::size_t c = 1; c < mChunkCount; ++c) mChunks[c].reset();
    mChunkCount = 0;
    mUsed = kChunkSize;
}

std::size_t ByteArena::memoryBytes() const {
    std::size_t held = 0;
    while (held < kMaxChunks && mChunks[held]) ++held;
    return kMaxChunks * sizeof(std::unique_ptr<char[]>) + held * kChunkSize;
}

}  // namespace lumbrix
