/*
 * Holds one private anonymous mapping from constructor to destructor.
 */
#include "ZeroedPages.h"

#include <sys/mman.h>

#include <new>

namespace lumbrix {

// mmap refuses a length of 0, so that request maps one byte.
ZeroedPages::ZeroedPages(std::size_t bytes) : mBytes(bytes == 0 ? 1 : bytes) {
    mData = ::mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mData == MAP_FAILED) throw std::bad_alloc();
}

ZeroedPages::~ZeroedPages() { ::munmap(mData, mBytes); }

}  // namespace lumbrix
