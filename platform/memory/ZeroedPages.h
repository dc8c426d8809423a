#pragma once

#include <cstddef>

namespace lumbrix {

// A block of zeroed memory taken straight from the system (an anonymous mapping), whose pages
// cost memory only once something is written on them: for large tables of which a few entries
// are ever used. The allocator's zeroed memory gives no such promise, as it may clear a block it
// had used before page by page. Owns the block; not copied.
class ZeroedPages {
public:
    // At least `bytes` of zeros; throws std::bad_alloc when the system has no room for them.
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* data() const { return mData; }

private:
    void* mData;
    std::size_t mBytes;
};

}  // namespace lumbrix
