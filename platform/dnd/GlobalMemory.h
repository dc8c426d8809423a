#pragma once

#include <cstddef>

#include "ComTypes.h"

// Global memory blocks as the data object hands them out: a handle owns a zero-initialised byte
// block that the receiver frees (GlobalFree, or ReleaseStgMedium on the medium). The handle is not
// the block's address, fixed or not; GlobalLock gives the address, valid until the block is freed
// or reallocated.
namespace lumbrix {

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GMEM_DDESHARE = 0x2000;

// A new block of `bytes` bytes, all zero whatever the flags say (no reader may see stale bytes);
// null when there is no memory.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes);
// Gives `block` the size `bytes`, keeping its first bytes and zeroing the rest; the handle stays
// the same. Null (and `block` unchanged) when there is no memory or the block is null.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, unsigned flags);
// The block's bytes; null for a null handle. Locks nest; they only count.
void* GlobalLock(HGLOBAL block);
// True while locks remain after this one.
bool GlobalUnlock(HGLOBAL block);
// Frees the block; returns null, as a freed handle must not be used again.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes; 0 for a null handle.
std::size_t GlobalSize(HGLOBAL block);
// Frees what a medium holds (global memory, or a release through pUnkForRelease) and empties it.
void ReleaseStgMedium(STGMEDIUM* medium);

}  // namespace lumbrix
