#include "FileExtents.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cstring>
#include <memory>

namespace lumbrix {

namespace {

constexpr unsigned kBatch = 64;
// Extents whose place is not a plain stretch of blocks on the device.
constexpr std::uint32_t kNoPlace = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC |
                                   FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL |
                                   FIEMAP_EXTENT_NOT_ALIGNED;

}  // namespace

bool FileExtents::read(int fd, std::vector<Extent>& extents) {
    extents.clear();
    const std::size_t bytes = sizeof(fiemap) + kBatch * sizeof(fiemap_extent);
    auto buffer = std::make_unique<std::uint64_t[]>((bytes + 7) / 8);
    auto* map = reinterpret_cast<fiemap*>(buffer.get());
    std::uint64_t start = 0;
    for (;;) {
        std::memset(map, 0, bytes);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_extent_count = kBatch;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) return false;
        if (map->fm_mapped_extents == 0) return true;  // no more extents: a hole to the end
        for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            if (e.fe_flags & kNoPlace) return false;
            extents.push_back({e.fe_logical, e.fe_physical, e.fe_length,
                               (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0});
            if (e.fe_flags & FIEMAP_EXTENT_LAST) return true;
            start = e.fe_logical + e.fe_length;
        }
    }
}

bool FileExtents::sameBlocks(const std::vector<Extent>& a, const std::vector<Extent>& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].shared || !b[i].shared || a[i].logical != b[i].logical ||
            a[i].physical != b[i].physical || a[i].length != b[i].length)
            return false;
    return true;
}

}  // namespace lumbrix
