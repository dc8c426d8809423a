#include "FreedMemory.h"

#include <malloc.h>

namespace lumbrix {

namespace {

// The allocator's own default for both: blocks from 128 KiB on have pages of their own.
constexpr int kLargeBlock = 128 * 1024;

}  // namespace

void FreedMemory::returnLargeBlocks() {
    // Setting either fixes both, so that the allocator no longer raises them as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
}

void FreedMemory::returnFreePages() { malloc_trim(0); }

}  // namespace lumbrix
