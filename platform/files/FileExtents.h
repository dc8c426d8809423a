#pragma once

#include <cstdint>
#include <vector>

namespace lumbrix {

// Where an open file's bytes lie on its device, as the FIEMAP ioctl tells it: used to read many
// files in the order of their place on disk, and to tell files that share their blocks (reflink
// copies on btrfs and XFS) from files that only hold the same bytes.
class FileExtents {
public:
    struct Extent {
        std::uint64_t logical = 0;
        std::uint64_t physical = 0;
        std::uint64_t length = 0;
        bool shared = false;
    };

    // Fills `extents` with every extent of `fd`, in file order. false where the file system does
    // not tell (no FIEMAP, an extent whose place is not known yet, data kept inline): the file
    // then has no place and shares nothing, as far as the caller can know.
    static bool read(int fd, std::vector<Extent>& extents);
    // Whether the file system of `fd` may let files share blocks: false for those that never do
    // (the ext family, tmpfs), where extents tell only where bytes lie; true where it cannot be
    // told.
    static bool mayShare(int fd);
    // Whether two files' extent lists name the same blocks for the same bytes: then they hold the
    // same content, and removing one frees nothing the other uses.
    static bool sameBlocks(const std::vector<Extent>& a, const std::vector<Extent>& b);
    // How many bytes of `file` lie on blocks that one of `others` lies on too (a reflink copy with
    // some of its blocks rewritten shares the rest): only extents marked shared count, and a block
    // named by several of `others` counts once.
    static std::uint64_t sharedBytes(const std::vector<Extent>& file,
                                     const std::vector<const std::vector<Extent>*>& others);
};

}  // namespace lumbrix
