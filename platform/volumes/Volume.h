#pragma once

#include <string>

namespace lumbrix {

// How a whole-computer search treats a volume: fixed volumes are always walked, the three switchable
// kinds only when the user asked for them, and the rest is neither walked nor reported as skipped.
enum class VolumeType { Removable, Fixed, Network, CdRom, RamDisk, Other };

// What the volume information query answers for one volume.
struct VolumeInfo {
    std::string fileSystem;  // as Linux names it ("ext4", "btrfs"); NTFS volumes read "NTFS"
    VolumeType type = VolumeType::Other;
};

}  // namespace lumbrix
