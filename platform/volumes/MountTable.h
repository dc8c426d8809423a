#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "VolumeSource.h"

namespace lumbrix {

// The computer's mounted volumes as the kernel lists them in /proc/self/mountinfo, read once when
// the table is made. Mount points and file-system names are kept as the bytes the kernel gives (its
// octal escapes of blanks, tabs, newlines and backslashes undone).
class MountTable : public VolumeSource {
public:
    // One line of mountinfo, reduced to what the volume rules need.
    struct Mount {
        int mountId = 0;
        unsigned devMajor = 0;
        unsigned devMinor = 0;
        std::string root;  // the part of the file system mounted here ("/" for a whole volume)
        std::string mountPoint;
        std::string fileSystem;  // mountinfo's file-system type ("ext4", "fuse.sshfs")
        std::string source;      // mountinfo's mount source ("/dev/sda1", "server:/export")
    };

    // Reads /proc/self/mountinfo. A root the table does not show (inside a chroot, or with the
    // table unreadable) is added as a volume of its own, described by statfs.
    MountTable();
    // Builds the table from mountinfo text, for tests.
    explicit MountTable(std::string_view mountinfo);

    std::vector<std::string> volumeRoots() const override;
    std::optional<VolumeInfo> describedVolume(const std::string& root) const override;
    std::optional<VolumeInfo> volumeInformation(const std::string& root) const override;
    std::optional<VolumeInfo> volumeHolding(const std::string& path) const override;
    std::vector<std::string> mountPoints() const override;

    const std::vector<Mount>& mounts() const { return mMounts; }

    // Parses mountinfo text; lines that do not parse are left out.
    static std::vector<Mount> parse(std::string_view mountinfo);
    // True for kernel pseudo file systems (proc, sysfs, cgroup, devpts, ...), which are not
    // volumes.
    static bool isPseudoFileSystem(std::string_view fileSystem);
    // The type a mount has by its file-system name, its source ("host:/path", "//host/share") and
    // its backing block device as /sys/dev/block describes it.
    static VolumeType classify(const Mount& mount);
    // The file-system name shown in the report: mountinfo's name, with the NTFS drivers read
    // "NTFS".
    static std::string displayFileSystem(const Mount& mount);

private:
    std::vector<Mount> mMounts;
};

}  // namespace lumbrix
