#pragma once

namespace lumbrix {

// What a short-lived program that holds large tables for a moment does so that memory it frees
// goes back to the system rather than staying in the allocator's pools. The C library's allocator
// keeps a pool per thread that allocated (the walk's and the copies search's threads each had
// one) and keeps what is freed in them for the next allocation of that thread, which may never
// come; and after a large block is freed it raises the size from which blocks get pages of their
// own, so that later large tables come from the pools and stay there once freed too.
class FreedMemory {
public:
    // Keeps the size from which a block gets pages of its own at the allocator's default, and
    // the free space at a pool's end it keeps at the same, whatever is freed: large tables then
    // go back to the system as they are freed. For a program's start, before its threads.
    static void returnLargeBlocks();
    // Gives the system the pages of every pool that hold nothing any more: after the threads
    // that used them have ended.
    static void returnFreePages();
};

}  // namespace lumbrix
