#include "MountTable.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace lumbrix {

namespace {

namespace fs = std::filesystem;

using namespace std::string_view_literals;

// Kernel bookkeeping file systems: they hold no user files, and the sizes some of them report
// (/proc/kcore) are not taken up on any disk.
constexpr std::array kPseudoFileSystems = {
    "autofs"sv,    "binfmt_misc"sv, "bpf"sv,        "cgroup"sv,    "cgroup2"sv,  "configfs"sv,
    "cpuset"sv,    "debugfs"sv,     "devpts"sv,     "devtmpfs"sv,  "efivarfs"sv, "fusectl"sv,
    "hugetlbfs"sv, "mqueue"sv,      "nfsd"sv,       "nsfs"sv,      "proc"sv,     "pstore"sv,
    "resctrl"sv,   "rpc_pipefs"sv,  "securityfs"sv, "selinuxfs"sv, "smackfs"sv,  "sysfs"sv,
    "tracefs"sv,   "xenfs"sv};

constexpr std::array kRamDiskFileSystems = {"tmpfs"sv, "ramfs"sv, "rootfs"sv};

// Shares whose files live on another machine, including the host side of a virtual machine.
constexpr std::array kNetworkFileSystems = {"9p"sv,
                                            "afs"sv,
                                            "beegfs"sv,
                                            "ceph"sv,
                                            "cifs"sv,
                                            "coda"sv,
                                            "davfs"sv,
                                            "fuse.ceph-fuse"sv,
                                            "fuse.curlftpfs"sv,
                                            "fuse.davfs"sv,
                                            "fuse.gcsfuse"sv,
                                            "fuse.glusterfs"sv,
                                            "fuse.goofys"sv,
                                            "fuse.gvfs-fuse-daemon"sv,
                                            "fuse.gvfsd-fuse"sv,
                                            "fuse.juicefs"sv,
                                            "fuse.kio-fuse"sv,
                                            "fuse.mfs"sv,
                                            "fuse.rclone"sv,
                                            "fuse.s3fs"sv,
                                            "fuse.smbnetfs"sv,
                                            "fuse.sshfs"sv,
                                            "fuse.vmhgfs-fuse"sv,
                                            "glusterfs"sv,
                                            "lustre"sv,
                                            "ncp"sv,
                                            "ncpfs"sv,
                                            "nfs"sv,
                                            "nfs4"sv,
                                            "orangefs"sv,
                                            "smb3"sv,
                                            "smbfs"sv,
                                            "vboxsf"sv,
                                            "virtiofs"sv};

// Read-only images are treated like discs: snaps, live systems and mounted ISO files are copies of
// something that lives elsewhere.
constexpr std::array kImageFileSystems = {"squashfs"sv, "erofs"sv, "cramfs"sv, "fuse.squashfuse"sv};

constexpr std::array kDiscFileSystems = {"iso9660"sv, "udf"sv};

// Local disk file systems, for when the backing block device cannot be found in sysfs (btrfs and
// zfs report anonymous device numbers; overlay has no device of its own).
constexpr std::array kLocalFileSystems = {
    "bcachefs"sv, "btrfs"sv,   "exfat"sv,    "ext2"sv, "ext3"sv,  "ext4"sv,   "f2fs"sv,
    "fuseblk"sv,  "hfs"sv,     "hfsplus"sv,  "jfs"sv,  "msdos"sv, "nilfs2"sv, "ntfs"sv,
    "ntfs3"sv,    "overlay"sv, "reiserfs"sv, "ufs"sv,  "vfat"sv,  "xfs"sv,    "zfs"sv};

constexpr std::array kNtfsDrivers = {"ntfs"sv, "ntfs3"sv, "ntfs-3g"sv, "lowntfs-3g"sv};

constexpr unsigned kLoopMajor = 7;
constexpr unsigned kScsiCdRomMajor = 11;

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Undoes the kernel's escaping of blanks, tabs, newlines and backslashes as "\ooo"; a backslash
// not followed by three octal digits is kept as it is.
std::string decodeOctalEscapes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '\\' && text.size() - i > 3) {
            const char* first = text.data() + i + 1;
            const auto [end, error] = std::from_chars(first, first + 3, value, 8);
            if (error == std::errc() && end == first + 3 && value <= 0377) {
                bytes.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

// Splits on single blanks: the kernel separates fields with exactly one, and an empty mount source
// shows as two blanks in a row that must still count as a field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos) return fields;
        start = blank + 1;
    }
}

template <typename Number>
bool parseNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<MountTable::Mount> parseLine(std::string_view line) {
    const std::vector<std::string_view> fields = splitFields(line);
    // Mount ID, parent ID, device, root, mount point and options come first; the optional fields
    // end at a lone "-", after which come the type and the source.
    constexpr std::size_t kFixedFields = 6;
    const auto separator =
        std::find(fields.begin() + std::min(kFixedFields, fields.size()), fields.end(), "-"sv);
    if (fields.end() - separator < 3) return std::nullopt;

    MountTable::Mount mount;
    const std::string_view device = fields[2];
    const std::size_t colon = device.find(':');
    if (!parseNumber(fields[0], mount.mountId) || colon == std::string_view::npos ||
        !parseNumber(device.substr(0, colon), mount.devMajor) ||
        !parseNumber(device.substr(colon + 1), mount.devMinor)) {
        return std::nullopt;
    }
    mount.root = decodeOctalEscapes(fields[3]);
    mount.mountPoint = decodeOctalEscapes(fields[4]);
    mount.fileSystem = decodeOctalEscapes(separator[1]);
    mount.source = decodeOctalEscapes(separator[2]);
    if (mount.root.empty() || mount.mountPoint.empty() || mount.fileSystem.empty()) {
        return std::nullopt;
    }
    return mount;
}

// True when `path` is `folder` or lies below it, compared by whole components.
bool isWithin(std::string_view path, std::string_view folder) {
    if (!path.starts_with(folder)) return false;
    return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// "fuse.sshfs" -> "fuse"; the kernel appends a FUSE driver's subtype to the type after a dot.
std::string_view baseType(std::string_view fileSystem) {
    return fileSystem.substr(0, fileSystem.find('.'));
}

std::string_view subtype(std::string_view fileSystem) {
    const std::size_t dot = fileSystem.find('.');
    return dot == std::string_view::npos ? std::string_view() : fileSystem.substr(dot + 1);
}

// "server:/export" (NFS) and "//server/share" (SMB) name another machine whatever the driver.
bool isRemoteSource(std::string_view source) {
    if (source.starts_with("//")) return source.size() > 2;
    return !source.starts_with('/') && source.find(":/") != std::string_view::npos;
}

// The block device behind a mount. Btrfs and a few others report an anonymous device number in
// mountinfo, so a "/dev/..." source is asked for its device number instead; no other source is
// looked at, as a stat of a path on a dead share could hang.
std::optional<dev_t> blockDevice(const MountTable::Mount& mount) {
    if (mount.devMajor != 0) return makedev(mount.devMajor, mount.devMinor);
    if (!mount.source.starts_with("/dev/")) return std::nullopt;
    struct stat node {};
    if (stat(mount.source.c_str(), &node) != 0 || !S_ISBLK(node.st_mode)) return std::nullopt;
    return node.st_rdev;
}

std::string deviceNumberText(dev_t device) {
    return std::to_string(major(device)) + ':' + std::to_string(minor(device));
}

// The sysfs folder of the whole disk for a block device (the parent of a partition's folder), or
// an empty path when sysfs does not know the device.
fs::path sysfsDisk(dev_t device) {
    std::error_code error;
    fs::path folder = fs::canonical(fs::path("/sys/dev/block") / deviceNumberText(device), error);
    if (error) return {};
    if (fs::exists(folder / "partition", error)) folder = folder.parent_path();
    return folder;
}

bool readsOne(const fs::path& attribute) {
    std::ifstream file(attribute);
    char value = 0;
    return file >> value && value == '1';
}

// Removable when the disk says so, when it hangs off USB (USB hard disks report themselves as not
// removable), or when a disk it is built on is removable (an encrypted USB stick opened through
// device mapper shows up as a virtual "dm-N" disk whose "slaves" are the stick's partitions).
bool isRemovableDisk(const fs::path& disk, int depth = 0) {
    constexpr int kMaxStackDepth = 8;
    if (disk.empty() || depth > kMaxStackDepth) return false;
    if (readsOne(disk / "removable") || disk.native().find("/usb") != std::string::npos) {
        return true;
    }
    std::error_code error;
    for (fs::directory_iterator slave(disk / "slaves", error), end; !error && slave != end;
         slave.increment(error)) {
        fs::path slaveFolder = fs::canonical(slave->path(), error);
        if (error) return false;
        if (fs::exists(slaveFolder / "partition", error)) slaveFolder = slaveFolder.parent_path();
        if (isRemovableDisk(slaveFolder, depth + 1)) return true;
    }
    return false;
}

// ntfs-3g mounts show up as plain "fuseblk" with the device as their source; udev's record of the
// device says what it holds.
bool udevSaysNtfs(const MountTable::Mount& mount) {
    const std::optional<dev_t> device = blockDevice(mount);
    if (!device) return false;
    std::ifstream record("/run/udev/data/b" + deviceNumberText(*device));
    std::string line;
    while (std::getline(record, line)) {
        if (line == "E:ID_FS_TYPE=ntfs") return true;
    }
    return false;
}

// The mount that is visible at each mount point: a later mount on the same mount point covers the
// earlier ones, which can no longer be reached by path.
std::vector<const MountTable::Mount*> visibleMounts(const std::vector<MountTable::Mount>& mounts) {
    std::unordered_map<std::string_view, const MountTable::Mount*> topmost;
    for (const MountTable::Mount& mount : mounts) topmost[mount.mountPoint] = &mount;
    std::vector<const MountTable::Mount*> visible;
    for (const MountTable::Mount& mount : mounts) {
        if (topmost[mount.mountPoint] == &mount) visible.push_back(&mount);
    }
    return visible;
}

std::optional<struct statx> statxOf(const char* path) {
    struct statx status {};
    if (statx(AT_FDCWD, path, AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) != 0) return std::nullopt;
    return status;
}

// Names for the file systems a root can be on, by the magic number statfs reports.
std::string fileSystemByMagic(__fsword_t magic) {
    static const std::unordered_map<__fsword_t, std::string_view> names = {
        {EXT4_SUPER_MAGIC, "ext4"},
        {BTRFS_SUPER_MAGIC, "btrfs"},
        {XFS_SUPER_MAGIC, "xfs"},
        {F2FS_SUPER_MAGIC, "f2fs"},
        {TMPFS_MAGIC, "tmpfs"},
        {RAMFS_MAGIC, "ramfs"},
        {OVERLAYFS_SUPER_MAGIC, "overlay"},
        {SQUASHFS_MAGIC, "squashfs"},
        {NFS_SUPER_MAGIC, "nfs"},
        {0x5346544e, "ntfs3"},
        {0x2fc12fc1, "zfs"},
        {0x65735546, "fuse"}};
    const auto name = names.find(magic);
    return std::string(name == names.end() ? "unknown" : name->second);
}

// A process in a chroot sees only the mounts below its root, not the one its root lies on. That
// root is still a volume: it is described from what statfs and stat say of "/".
std::optional<MountTable::Mount> hiddenRoot(const std::vector<MountTable::Mount>& mounts) {
    if (std::ranges::any_of(mounts, [](const auto& mount) { return mount.mountPoint == "/"; }))
        return std::nullopt;
    struct statfs usage {};
    struct stat status {};
    if (statfs("/", &usage) != 0 || stat("/", &status) != 0) return std::nullopt;
    return MountTable::Mount{
        -1, major(status.st_dev), minor(status.st_dev), "/", "/", fileSystemByMagic(usage.f_type),
        {}};
}

}  // namespace

MountTable::MountTable() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    mMounts = parse(text.view());
    if (std::optional<Mount> root = hiddenRoot(mMounts)) mMounts.insert(mMounts.begin(), *root);
}

MountTable::MountTable(std::string_view mountinfo) : mMounts(parse(mountinfo)) {}

std::vector<MountTable::Mount> MountTable::parse(std::string_view mountinfo) {
    std::vector<Mount> mounts;
    while (!mountinfo.empty()) {
        const std::size_t end = mountinfo.find('\n');
        if (std::optional<Mount> mount = parseLine(mountinfo.substr(0, end))) {
            mounts.push_back(std::move(*mount));
        }
        if (end == std::string_view::npos) break;
        mountinfo.remove_prefix(end + 1);
    }
    return mounts;
}

bool MountTable::isPseudoFileSystem(std::string_view fileSystem) {
    return contains(kPseudoFileSystems, fileSystem);
}

VolumeType MountTable::classify(const Mount& mount) {
    const std::string_view fileSystem = mount.fileSystem;
    if (isPseudoFileSystem(fileSystem)) return VolumeType::Other;
    if (contains(kRamDiskFileSystems, fileSystem)) return VolumeType::RamDisk;
    if (contains(kNetworkFileSystems, fileSystem) || isRemoteSource(mount.source)) {
        return VolumeType::Network;
    }
    if (contains(kImageFileSystems, fileSystem)) return VolumeType::CdRom;

    if (const std::optional<dev_t> device = blockDevice(mount)) {
        if (major(*device) == kScsiCdRomMajor) return VolumeType::CdRom;
        const fs::path disk = sysfsDisk(*device);
        const std::string diskName = disk.filename().native();
        if (diskName.starts_with("sr")) return VolumeType::CdRom;
        const bool loop = major(*device) == kLoopMajor || diskName.starts_with("loop");
        if (loop && contains(kDiscFileSystems, fileSystem)) return VolumeType::CdRom;
        if (isRemovableDisk(disk)) return VolumeType::Removable;
        if (!disk.empty()) return VolumeType::Fixed;
    }
    return contains(kLocalFileSystems, baseType(fileSystem)) ? VolumeType::Fixed
                                                             : VolumeType::Other;
}

std::string MountTable::displayFileSystem(const Mount& mount) {
    const std::string_view base = baseType(mount.fileSystem);
    const bool ntfs = contains(kNtfsDrivers, mount.fileSystem) ||
                      ((base == "fuseblk" || base == "fuse") &&
                       (contains(kNtfsDrivers, subtype(mount.fileSystem)) ||
                        contains(kNtfsDrivers, mount.source))) ||
                      (mount.fileSystem == "fuseblk" && udevSaysNtfs(mount));
    return ntfs ? std::string("NTFS") : mount.fileSystem;
}

// A volume is listed once however often it is mounted: a mount is left out when another listed
// mount of the same device shows the same folder of it (the first by mount point is kept) or a
// folder above it. Mounts of unrelated folders of one device stay separate volumes, as btrfs
// subvolumes ("/@" on "/", "/@home" on "/home") are.
std::vector<std::string> MountTable::volumeRoots() const {
    std::vector<const Mount*> candidates = visibleMounts(mMounts);
    std::erase_if(candidates,
                  [](const Mount* mount) { return isPseudoFileSystem(mount->fileSystem); });
    std::ranges::sort(candidates, {}, &Mount::mountPoint);

    std::vector<std::string> roots;
    for (const Mount* candidate : candidates) {
        const Mount& mount = *candidate;
        const bool shownElsewhere = std::ranges::any_of(candidates, [&](const Mount* other) {
            if (other == &mount || other->devMajor != mount.devMajor ||
                other->devMinor != mount.devMinor || !isWithin(mount.root, other->root)) {
                return false;
            }
            return other->root != mount.root || other->mountPoint < mount.mountPoint;
        });
        if (!shownElsewhere) roots.push_back(mount.mountPoint);
    }
    return roots;
}

std::optional<VolumeInfo> MountTable::describedVolume(const std::string& root) const {
    const auto mount =
        std::ranges::find(mMounts.rbegin(), mMounts.rend(), root, &Mount::mountPoint);
    if (mount == mMounts.rend()) return std::nullopt;
    return VolumeInfo{displayFileSystem(*mount), classify(*mount)};
}

std::optional<VolumeInfo> MountTable::volumeInformation(const std::string& root) const {
    std::optional<VolumeInfo> info = describedVolume(root);
    struct statfs usage {};
    if (!info || !statxOf(root.c_str()) || statfs(root.c_str(), &usage) != 0) return std::nullopt;
    return info;
}

std::vector<std::string> MountTable::mountPoints() const {
    std::vector<std::string> points;
    points.reserve(mMounts.size());
    for (const Mount& mount : mMounts) points.push_back(mount.mountPoint);
    return points;
}

// The final symlink is followed: a folder picked through a link is searched where the link leads,
// so that is the volume that matters. Without a mount ID from the kernel (before Linux 5.8), or
// for a mount made after the table was read, the longest visible mount point above the path is
// taken instead.
std::optional<VolumeInfo> MountTable::volumeHolding(const std::string& path) const {
    fs::path existing = path;
    std::optional<struct statx> status;
    while (!(status = statxOf(existing.c_str()))) {
        fs::path parent = existing.parent_path();
        if (parent.empty() || parent == existing) return std::nullopt;
        existing = std::move(parent);
    }

    const Mount* holder = nullptr;
    if (status->stx_mask & STATX_MNT_ID) {
        const auto byId = std::ranges::find_if(mMounts, [&](const Mount& mount) {
            return static_cast<std::uint64_t>(mount.mountId) == status->stx_mnt_id;
        });
        if (byId != mMounts.end()) holder = &*byId;
    }
    if (holder == nullptr) {
        const std::string normal = existing.lexically_normal().native();
        for (const Mount* mount : visibleMounts(mMounts)) {
            if (isWithin(normal, mount->mountPoint) &&
                (holder == nullptr || mount->mountPoint.size() > holder->mountPoint.size())) {
                holder = mount;
            }
        }
    }
    if (holder == nullptr) return std::nullopt;
    return VolumeInfo{displayFileSystem(*holder), classify(*holder)};
}

}  // namespace lumbrix
