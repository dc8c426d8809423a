/*
 * Tests a mount table built either from mountinfo text or, when constructed without arguments,
 * from the mounts of the running system. Parsing, classification and display names are checked on
 * single mounts, without a table. The later tests build whole tables and ask them which volumes to
 * list, which volume holds a path, and what is known about a mount point. Made-up tables pin down
 * exact answers, while temporary folders provide paths that exist on disk, since some answers
 * depend on both the table and the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "MountTable.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// The tuple holds references into the mount and copies nothing, so the mount must outlive it.
// Comparing two such tuples compares all seven fields at once.
auto fields(const MountTable::Mount& mount) {
    return std::tie(mount.mountId, mount.devMajor, mount.devMinor, mount.root, mount.mountPoint,
                    mount.fileSystem, mount.source);
}

TEST(MountTableTest, ParsesLinesAndDecodesEscapes) {
    struct Case {
        std::string line;
        std::optional<MountTable::Mount> expected;
    };
    // Escapes are a backslash and three octal digits: \134 gives a backslash, \040 a blank, \011 a
    // tab and \012 a newline. In the /odd line neither \9 nor \04 has that form, so both stay as
    // written. Two blanks after tmpfs mean an empty source, which is valid. Any number of optional
    // fields may stand before the lone "-". The rejected lines lack that separator, a numeric ID,
    // the minor device number, or everything after the file system.
    const std::vector<Case> cases = {
        {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue",
         MountTable::Mount{36, 98, 0, "/mnt1", "/mnt2", "ext3", "/dev/root"}},
        {"27 1 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw",
         MountTable::Mount{27, 259, 2, "/", "/", "ext4", "/dev/nvme0n1p2"}},
        {R"(90 27 0:50 /a\134b /media/My\040Disk\011\012x rw shared:7 master:2 - cifs //nas/my\040share rw)",
         MountTable::Mount{90, 0, 50, "/a\\b", "/media/My Disk\t\nx", "cifs", "//nas/my share"}},
        {"91 27 8:17 / /media/\xff\xfe rw - vfat /dev/sdb1 rw",
         MountTable::Mount{91, 8, 17, "/", "/media/\xff\xfe", "vfat", "/dev/sdb1"}},
        {R"(92 27 0:51 / /odd\9\04 rw - tmpfs  rw)",
         MountTable::Mount{92, 0, 51, "/", R"(/odd\9\04)", "tmpfs", ""}},
        {"garbage", std::nullopt},
        {"", std::nullopt},
        {"93 27 8:1 / /x rw ext4 /dev/sda1 rw", std::nullopt},
        {"x 27 8:1 / /x rw - ext4 /dev/sda1 rw", std::nullopt},
        {"94 27 8 / /x rw - ext4 /dev/sda1 rw", std::nullopt},
        {"95 27 8:1 / /x rw - ext4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<MountTable::Mount> mounts = MountTable::parse(c.line + "\n");
        // A malformed line is dropped without an error. This check has to stop the test on a
        // mismatch, because mounts[0] is read next.
        ASSERT_EQ(mounts.size(), c.expected ? 1U : 0U);
        if (c.expected) {
            EXPECT_EQ(fields(mounts[0]), fields(*c.expected));
        }
    }
}

TEST(MountTableTest, VolumeRootsAreSortedDeduplicatedAndVisible) {
    const MountTable table(
        "21 27 0:20 / /proc rw,relatime shared:12 - proc proc rw\n"
        "22 27 0:21 / /sys rw,relatime shared:2 - sysfs sysfs rw\n"
        "23 27 0:6 / /dev rw shared:3 - devtmpfs devtmpfs rw,size=8k\n"
        "24 22 0:26 / /sys/fs/cgroup rw shared:4 - cgroup2 cgroup2 rw\n"
        "27 1 0:40 /@ / rw,relatime shared:1 - btrfs /dev/nvme0n1p2 rw\n"
        "28 27 0:40 /@home /home rw,relatime shared:30 - btrfs /dev/nvme0n1p2 rw\n"
        "29 27 0:25 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
        // A folder of /home bound elsewhere sorts first but is still part of the /home volume.
        "30 27 0:40 /@home/ann/shared /data rw - btrfs /dev/nvme0n1p2 rw\n"
        "31 27 8:17 / /media/ann/My\\040Disk rw shared:40 master:2 - ext4 /dev/sdb1 rw\n"
        "32 27 8:17 / /mnt/again rw - ext4 /dev/sdb1 rw\n"
        "33 27 8:49 / /media/Backup rw - exfat /dev/sdd1 rw\n"
        "34 27 8:65 / /media/\xff rw - vfat /dev/sde1 rw\n"
        // An automount point with the share mounted over it.
        "35 27 0:45 / /mnt/nas rw - autofs systemd-1 rw\n"
        "36 35 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
        // /mnt/a hides a disk that is also mounted, and so still reachable, at /mnt/b.
        "37 27 8:33 / /mnt/a rw - ext4 /dev/sdc1 rw\n"
        "38 37 0:60 / /mnt/a rw - tmpfs tmpfs rw\n"
        "39 27 8:33 / /mnt/b rw - ext4 /dev/sdc1 rw\n");

    // Kernel file systems such as proc and sysfs are absent, but tmpfs counts as a volume. Order
    // is by bytes, so "Backup" precedes "ann" and \xff comes last within /media. Stacked mounts
    // give one entry: /mnt/a stands for the tmpfs on top, and the disk hidden there is listed
    // through /mnt/b.
    EXPECT_EQ(table.volumeRoots(), (std::vector<std::string>{
                                       "/",
                                       "/home",
                                       "/media/Backup",
                                       "/media/ann/My Disk",
                                       "/media/\xff",
                                       "/mnt/a",
                                       "/mnt/b",
                                       "/mnt/nas",
                                       "/tmp",
                                   }));
}

TEST(MountTableTest, ClassifiesByFileSystemAndSource) {
    struct Case {
        std::string fileSystem;
        std::string source;
        unsigned devMajor;
        unsigned devMinor;
        VolumeType expected;
    };
    // The file system decides where it is known. For fuse.unknownfs the source decides:
    // "server:/data" and "//server/data" both have the form of a network share. Images on loop
    // devices count as CdRom by their squashfs or iso9660 format. Overlay has no disk behind it,
    // yet is Fixed, and so is btrfs when its device cannot be found.
    const std::vector<Case> cases = {
        {"tmpfs", "tmpfs", 0, 30, VolumeType::RamDisk},
        {"ramfs", "none", 0, 31, VolumeType::RamDisk},
        {"nfs4", "nas:/export", 0, 50, VolumeType::Network},
        {"cifs", "//nas/music", 0, 51, VolumeType::Network},
        {"fuse.sshfs", "ann@host:", 0, 52, VolumeType::Network},
        {"fuse.unknownfs", "server:/data", 0, 53, VolumeType::Network},
        {"fuse.unknownfs", "//server/data", 0, 54, VolumeType::Network},
        {"squashfs", "/dev/loop3", 7, 3, VolumeType::CdRom},
        {"iso9660", "/dev/loop0", 7, 0, VolumeType::CdRom},
        {"udf", "/dev/sr0", 11, 0, VolumeType::CdRom},
        {"overlay", "overlay", 0, 35, VolumeType::Fixed},
        {"btrfs", "/dev/lumbrix-no-such-device", 0, 40, VolumeType::Fixed},
        {"proc", "proc", 0, 20, VolumeType::Other},
        {"fuse.portal", "portal", 0, 55, VolumeType::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSystem + " from " + c.source);
        const MountTable::Mount mount{1,        c.devMajor,   c.devMinor, "/",
                                      "/mnt/x", c.fileSystem, c.source};
        EXPECT_EQ(MountTable::classify(mount), c.expected);
    }
}

TEST(MountTableTest, DisplaysNtfsDriversAsNtfs) {
    struct Case {
        std::string fileSystem;
        std::string source;
        std::string expected;
    };
    // The name fuseblk says only that a FUSE driver works on a block device. It becomes NTFS when
    // the source or the type's suffix names ntfs-3g; otherwise the name is shown unchanged, as for
    // any other file system.
    const std::vector<Case> cases = {
        {"ntfs3", "/dev/sdb1", "NTFS"},
        {"ntfs", "/dev/sdb1", "NTFS"},
        {"fuseblk", "ntfs-3g", "NTFS"},
        {"fuseblk.ntfs-3g", "/dev/sdb1", "NTFS"},
        {"fuseblk", "/dev/lumbrix-no-such-device", "fuseblk"},
        {"ext4", "/dev/sda1", "ext4"},
        {"fuse.sshfs", "ann@host:", "fuse.sshfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSystem + " from " + c.source);
        const MountTable::Mount mount{1, 0, 0, "/", "/mnt/x", c.fileSystem, c.source};
        EXPECT_EQ(MountTable::displayFileSystem(mount), c.expected);
    }
}

// A private folder in the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "lumbrix-mounts-XXXXXX").native();
        // mkdtemp replaces the X's inside the buffer it is given, so the pattern must be a
        // writable string. On failure the path stays empty, which the tests check before using it.
        mPath = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TemporaryFolder() {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!mPath.empty()) fs::remove_all(mPath, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// Mountinfo writes a blank in a path as "\040".
std::string escaped(const std::string& path) {
    // Fields in a mountinfo line are separated by blanks, so an unescaped one in the temporary
    // path would shift every field after it.
    std::string text;
    for (const char c : path) text += c == ' ' ? std::string("\\040") : std::string(1, c);
    return text;
}

TEST(MountTableTest, VolumeHoldingFindsTheMountOfAPathOrItsNearestAncestor) {
    const TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const MountTable table;

    const std::optional<VolumeInfo> holding = table.volumeHolding(folder.path());
    ASSERT_TRUE(holding.has_value());
    // Nothing exists below the new folder, so the search climbs back to it and must give the same
    // volume.
    const std::optional<VolumeInfo> missing = table.volumeHolding(folder.path() + "/not/there");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->fileSystem, holding->fileSystem);
    EXPECT_EQ(missing->type, holding->type);

    // /proc/self/no is judged by /proc, a mount of its own rather than part of the root volume.
    const std::optional<VolumeInfo> proc = table.volumeHolding("/proc/self/no/such/file");
    ASSERT_TRUE(proc.has_value());
    EXPECT_EQ(proc->fileSystem, "proc");
    EXPECT_EQ(proc->type, VolumeType::Other);

    // An empty path has no ancestor to climb to.
    EXPECT_FALSE(table.volumeHolding("").has_value());
}

// The kernel's mount IDs are not in a made-up table, so these answers come from the mount points.
TEST(MountTableTest, VolumeHoldingFallsBackToTheLongestMountPoint) {
    const TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // "/vol" is also the beginning of the text "/volume", yet only the first is a mount point in
    // the table below. Both folders exist, so neither has to be judged by its parent.
    fs::create_directory(folder.path() + "/vol");
    fs::create_directory(folder.path() + "/volume");
    const MountTable table(
        "2000000001 1 0:9990 / / rw - ext4 /dev/lumbrix-no-such-device rw\n"
        "2000000002 2000000001 0:9991 / " +
        escaped(folder.path()) + "/vol rw - tmpfs tmpfs rw\n");

    struct Case {
        std::string path;
        std::string fileSystem;
        VolumeType type;
    };
    // A mount point matches only whole path components: "/volume" belongs to the root's ext4, not
    // to the tmpfs at "/vol". A missing path below "/vol" still gets the tmpfs, the longest mount
    // point above it.
    const std::vector<Case> cases = {
        {folder.path() + "/vol", "tmpfs", VolumeType::RamDisk},
        {folder.path() + "/vol/not/there", "tmpfs", VolumeType::RamDisk},
        {folder.path() + "/volume", "ext4", VolumeType::Fixed},
        {folder.path(), "ext4", VolumeType::Fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<VolumeInfo> holding = table.volumeHolding(c.path);
        ASSERT_TRUE(holding.has_value());
        EXPECT_EQ(holding->fileSystem, c.fileSystem);
        EXPECT_EQ(holding->type, c.type);
    }
}

TEST(MountTableTest, VolumeInformationOnlyForReadableMountPointsInTheTable) {
    const TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The folder was just created and nothing is mounted on it, so tmpfs and RamDisk can come only
    // from this text. The second mount point, "/gone", is listed but never created on disk.
    const MountTable table("50 1 0:9992 / " + escaped(folder.path()) +
                           " rw - tmpfs tmpfs rw\n"
                           "51 1 0:9993 / " +
                           escaped(folder.path()) +
                           "/gone rw - ext4 /dev/lumbrix-no-such-device rw\n");

    const std::optional<VolumeInfo> present = table.volumeInformation(folder.path());
    ASSERT_TRUE(present.has_value());
    EXPECT_EQ(present->fileSystem, "tmpfs");
    EXPECT_EQ(present->type, VolumeType::RamDisk);

    // Each lookup lacks one condition: "/gone" is in the table but not on disk, while "/" is on
    // disk but not in this table. Unlike volumeHolding, no ancestor is used instead.
    EXPECT_FALSE(table.volumeInformation(folder.path() + "/gone").has_value());
    EXPECT_FALSE(table.volumeInformation("/").has_value());
    EXPECT_FALSE(MountTable().volumeInformation("/lumbrix/not/a/mount/point").has_value());
}

}  // namespace
}  // namespace lumbrix
