/*
 * Packs strings end to end into chunks, with length, chunk and offset all held in the reference.
 */
#include "ByteArena.h"

#include <cstring>
#include <utility>

namespace lumbrix {

ByteArena::ByteArena() : mChunks(kMaxChunks) {}

ByteArena::Ref ByteArena::add(std::string_view bytes) {
    if (bytes.size() > kMaxLength) bytes = bytes.substr(0, kMaxLength);
    // A string is not split: when it does not fit, the rest of the chunk stays unused.
    if (mChunkCount == 0 || kChunkSize - mUsed < bytes.size()) {
        mChunks.ensure(mChunkCount, kChunkSize);
        ++mChunkCount;
        mUsed = 0;
    }
    const std::size_t chunk = mChunkCount - 1;
    std::memcpy(mChunks[chunk] + mUsed, bytes.data(), bytes.size());
    const Ref ref = (Ref{bytes.size()} << kLengthShift) | (chunk << kChunkBits) | mUsed;
    mUsed += bytes.size();
    return ref;
}

void ByteArena::clear() {
    mChunks.releaseFrom(1);
    mChunkCount = 0;
    // Marked full, as at construction, though chunk 0 is kept and ensure() hands it out again.
    mUsed = kChunkSize;
}

std::size_t ByteArena::memoryBytes() const {
    return mChunks.tableBytes() + mChunks.chunks() * kChunkSize;
}

}  // namespace lumbrix
