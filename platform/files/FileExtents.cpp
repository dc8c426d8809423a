/*
 * Reads a file's extent list from the kernel batch by batch and compares such lists by their place
 * on the device. read() turns an open descriptor into a vector of extents; sameBlocks() and
 * sharedBytes() work on those vectors alone and ask the kernel nothing. No state is kept between
 * calls, so a list is only as current as the moment it was read.
 */
#include "FileExtents.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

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
    // Allocated as 64-bit words because the kernel's structures hold 64-bit fields; the division
    // rounds up, so the words cover `bytes`.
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
            // Extents already added stay in the list on this return, so only the result tells
            // whether the list is complete.
            if (e.fe_flags & kNoPlace) return false;
            extents.push_back({e.fe_logical, e.fe_physical, e.fe_length,
                               (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0});
            if (e.fe_flags & FIEMAP_EXTENT_LAST) return true;
            // The next batch begins right behind this extent: logical 8192 with length 4096 gives
            // 12288.
            start = e.fe_logical + e.fe_length;
        }
    }
}

bool FileExtents::mayShare(int fd) {
    struct statfs info;
    if (::fstatfs(fd, &info) != 0) return true;
    return info.f_type != EXT4_SUPER_MAGIC && info.f_type != TMPFS_MAGIC;
}

bool FileExtents::sameBlocks(const std::vector<Extent>& a, const std::vector<Extent>& b) {
    // Files without extents have no blocks in common, so empty lists never match. The same blocks
    // cut differently, one extent of 8192 bytes against two of 4096, count as different too.
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].shared || !b[i].shared || a[i].logical != b[i].logical ||
            a[i].physical != b[i].physical || a[i].length != b[i].length)
            return false;
    return true;
}

std::uint64_t FileExtents::sharedBytes(const std::vector<Extent>& file,
                                       const std::vector<const std::vector<Extent>*>& others) {
    // The others' shared blocks as ranges [begin, end) on the device, merged where they overlap.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const std::vector<Extent>* other : others)
        for (const Extent& extent : *other)
            if (extent.shared)
                ranges.emplace_back(extent.physical, extent.physical + extent.length);
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    for (const auto& range : ranges) {
        // Ranges that only touch are joined as well: [0, 4096) and [4096, 8192) become [0, 8192).
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    std::uint64_t bytes = 0;
    for (const Extent& extent : file) {
        if (!extent.shared) continue;
        const std::uint64_t begin = extent.physical;
        const std::uint64_t end = extent.physical + extent.length;
        // Finds the first range that starts after `begin`, then steps back to the one before,
        // which may reach into the extent. With merged [0, 100) and [200, 300), the extent [50,
        // 250) starts at [0, 100) and counts 50 + 50 = 100 bytes.
        auto it = std::upper_bound(merged.begin(), merged.end(),
                                   std::pair<std::uint64_t, std::uint64_t>{begin, UINT64_MAX});
        if (it != merged.begin()) --it;
        for (; it != merged.end() && it->first < end; ++it)
            if (it->second > begin) bytes += std::min(end, it->second) - std::max(begin, it->first);
    }
    return bytes;
}

}  // namespace lumbrix
