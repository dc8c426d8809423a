#pragma once

#include <algorithm>
#include <cstddef>

#include "ZeroedPages.h"

namespace lumbrix {

// The table of chunk pointers behind ChunkedArray and ByteArena: a fixed number of slots, each
// null until a chunk is made for it, allocated once so that it never moves while readers use it.
// The slots are zeroed pages from the system (ZeroedPages) rather than written null one by one:
// no page costs memory until a slot on it is written, so the few slots a store fills cost their
// pages alone, not the whole table (64K slots, 512 KiB), as they would if every slot were written
// at construction. Owns the chunks; `Chunk` is the element type of a chunk (chunks are
// `new Chunk[n]`).
template <typename Chunk>
class ChunkDirectory {
public:
    explicit ChunkDirectory(std::size_t slots)
        : mTable(slots * sizeof(Chunk*)),
          mSlots(static_cast<Chunk**>(mTable.data())),
          mCount(slots) {}
    ChunkDirectory(const ChunkDirectory&) = delete;
    ChunkDirectory& operator=(const ChunkDirectory&) = delete;
    ~ChunkDirectory() {
        for (std::size_t slot = 0; slot < mCount && mSlots[slot]; ++slot) delete[] mSlots[slot];
    }

    Chunk* operator[](std::size_t slot) const { return mSlots[slot]; }
    // The chunk of `slot`, made with `length` elements (left as `new[]` leaves them) unless it
    // exists. Chunks are made in the order of their slots.
    Chunk* ensure(std::size_t slot, std::size_t length) {
        if (!mSlots[slot]) mSlots[slot] = new Chunk[length];
        return mSlots[slot];
    }
    // Deletes the chunks from `slot` on; the slots before keep theirs.
    void releaseFrom(std::size_t slot) {
        for (; slot < mCount && mSlots[slot]; ++slot) {
            delete[] mSlots[slot];
            mSlots[slot] = nullptr;
        }
    }
    // How many chunks are made.
    std::size_t chunks() const {
        std::size_t made = 0;
        while (made < mCount && mSlots[made]) ++made;
        return made;
    }
    // The bytes of the table in memory: the pages that hold the slots of the chunks made (at least
    // one page), not the pages no slot was written on.
    std::size_t tableBytes() const {
        constexpr std::size_t kPage = 4096;
        const std::size_t written = chunks() * sizeof(Chunk*);
        return std::max<std::size_t>(kPage, (written + kPage - 1) / kPage * kPage);
    }

private:
    ZeroedPages mTable;
    Chunk** mSlots;
    std::size_t mCount;
};

}  // namespace lumbrix
