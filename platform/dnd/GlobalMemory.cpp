/*
 * Implements global memory handles on the C++ heap. A handle points to a small record that in turn
 * points to the bytes, so reallocation can move the bytes while the handle stays the same. The
 * lock count affects only what GlobalUnlock returns; reallocating and freeing do not consult it.
 */
#include "GlobalMemory.h"

#include <cstring>
#include <new>

#include "ComInterfaces.h"

namespace lumbrix {

struct GlobalBlock {
    std::size_t size = 0;
    unsigned char* bytes = nullptr;
    int locks = 0;
};

namespace {

unsigned char* zeroedBytes(std::size_t size) {
    // One byte at least, so that an empty block still has an address to lock.
    auto* bytes = new (std::nothrow) unsigned char[size == 0 ? 1 : size];
    if (bytes) std::memset(bytes, 0, size == 0 ? 1 : size);
    return bytes;
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned, std::size_t bytes) {
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) return nullptr;
    block->bytes = zeroedBytes(bytes);
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    // Records the size asked for, so an empty block reports 0 although one byte is allocated for
    // it.
    block->size = bytes;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, unsigned) {
    if (!block) return nullptr;
    // The new bytes are obtained before the old ones are freed, which keeps the block intact on
    // failure. Growing from 4 to 10 copies 4 bytes and leaves 6 zero; shrinking from 10 to 4
    // copies 4.
    unsigned char* grown = zeroedBytes(bytes);
    if (!grown) return nullptr;
    std::memcpy(grown, block->bytes, block->size < bytes ? block->size : bytes);
    delete[] block->bytes;
    block->bytes = grown;
    block->size = bytes;
    return block;
}

void* GlobalLock(HGLOBAL block) {
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes;
}

bool GlobalUnlock(HGLOBAL block) {
    // The count does not fall below zero. After two locks the first unlock returns true, the
    // second false, and a third also false.
    if (!block || block->locks == 0) return false;
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (block) {
        delete[] block->bytes;
        delete block;
    }
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // With a pUnkForRelease the memory is that object's to free, so the handle is not freed here
    // as well.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL) {
        GlobalFree(medium->hGlobal);
    }
    *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
}

}  // namespace lumbrix
