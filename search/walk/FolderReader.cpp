#include "FolderReader.h"

#include <dirent.h>

#include <cerrno>

#include "FileSystem.h"

namespace lumbrix {

namespace {

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

void addItem(FolderListing& listing, std::string_view name, FolderListing::Item item,
             std::uint32_t& filesSkipped) {
    item.nameOffset = static_cast<std::uint32_t>(listing.names.size());
    item.filesBefore = filesSkipped;
    filesSkipped = 0;
    listing.names.insert(listing.names.end(), name.begin(), name.end());
    listing.names.push_back('\0');
    listing.items.push_back(item);
}

}  // namespace

FolderReader::FolderReader(const RunOptions& options, const CancelToken& token)
    : mOptions(options), mToken(token), mStream(options.readBatch) {}

void FolderReader::read(int fd, FolderListing& listing, std::string_view path) {
    listing.clear();
    mStream.reset(fd);
    const bool skipSmall = mOptions.SkipSmall;
    const std::uint64_t limit = mOptions.LimitBytes;
    const bool holdsMountPoints = mOptions.mountPoints.holdsMountPoints(path);
    std::uint32_t filesSkipped = 0;
    DirectoryStream::Entry entry;
    while (mStream.next(entry)) {
        if (mToken.cancelled()) {
            listing.cancelled = true;
            break;
        }
        if (isDotOrDotDot(entry.name)) continue;
        FolderListing::Item item;
        if (holdsMountPoints && mOptions.mountPoints.isMountPoint(path, entry.name)) {
            item.isFolder = true;
            item.isMountPoint = true;
        } else if (entry.type != DT_DIR) {
            FileSystem::EntryMetadata metadata;
            const int error = FileSystem::entryMetadata(fd, entry.name.data(), true,
                                                        entry.type == DT_UNKNOWN, metadata);
            if (error == ENOENT) continue;  // gone since it was listed: there is no size to report
            if (error != 0) {
                listing.metadataRefused = true;
                ++filesSkipped;
                continue;
            }
            if (!metadata.isFolder) {
                const std::uint64_t diskSize =
                    metadata.hasDiskSize ? metadata.diskSize : metadata.size;
                if (skipSmall && metadata.size <= limit) {
                    if (metadata.links <= 1 && !mOptions.observer) {
                        ++filesSkipped;
                        listing.skippedSize += metadata.size;
                        listing.skippedDiskSize += diskSize;
                        continue;
                    }
                    item.countOnly = true;
                }
                item.size = metadata.size;
                item.diskSize = metadata.diskSize;
                item.hasDiskSize = metadata.hasDiskSize;
                item.device = metadata.device;
                item.inode = metadata.inode;
                item.links = metadata.links;
            }
            item.isFolder = metadata.isFolder;
        } else {
            item.isFolder = true;
        }
        if (item.isFolder) ++listing.folderItems;
        addItem(listing, entry.name, item, filesSkipped);
    }
    listing.listError = mStream.error();
    listing.filesAfter = filesSkipped;
}

}  // namespace lumbrix
