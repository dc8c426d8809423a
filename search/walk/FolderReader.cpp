/*
 * Turns one open directory into a listing: each entry the stream yields is dropped, folded into
 * the listing's sums or stored as an item. Tests run from cheap to dear: the path, then the type
 * the directory read gave, then a metadata call. Files summed without an item go into a running
 * count that the next stored item carries off, so the walk adds them in directory order. The
 * stream and path buffer are reused from folder to folder, so a reader handles one read at a time.
 */
#include "FolderReader.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "CleanupRules.h"
#include "FileExtension.h"
#include "FileSystem.h"

namespace lumbrix {

namespace {

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// Names share one buffer and are found by offset, which stays valid when the buffer grows; after
// "ab" at 0 the next name starts at 3, past the terminator. If three files were skipped since the
// last item, this one gets filesBefore 3 and the count restarts at 0.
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

// Options and token are kept by reference, so both must outlive the reader.
FolderReader::FolderReader(const RunOptions& options, const CancelToken& token)
    : mOptions(options), mToken(token), mStream(options.readBatch) {}

void FolderReader::read(int fd, FolderListing& listing, std::string_view path,
                        std::string_view shownPath) {
    listing.clear();
    mStream.reset(fd);
    const bool skipSmall = mOptions.SkipSmall;
    const std::uint64_t limit = mOptions.LimitBytes;
    const bool holdsMountPoints = mOptions.mountPoints.holdsMountPoints(path);
    const ExclusionPatterns& exclusions = mOptions.exclusions;
    const bool excluding = !exclusions.empty();
    std::uint32_t filesSkipped = 0;
    DirectoryStream::Entry entry;
    while (mStream.next(entry)) {
        if (mToken.cancelled()) {
            listing.cancelled = true;
            break;
        }
        if (isDotOrDotDot(entry.name)) continue;
        using Match = ExclusionPatterns::Match;
        const Match excluded =
            excluding ? exclusions.match(shownPath, entry.name, mEntryPath) : Match::None;
        FolderListing::Item item;
        // Tested before anything that could touch the entry. An excluded mount point still becomes
        // an item, with both flags set.
        if (holdsMountPoints && mOptions.mountPoints.isMountPoint(path, entry.name)) {
            item.isFolder = item.isMountPoint = true;
            item.isExcluded = excluded != Match::None;
        } else if (excluded != Match::None && entry.type == DT_DIR) {
            item.isFolder = item.isExcluded = true;
        } else if (excluded == Match::Any && entry.type != DT_UNKNOWN) {
            // Match::Any drops files too, while other matches apply to folders only. An entry of
            // unknown type may be a folder, so it goes on to the metadata call.
            continue;
        } else if (entry.type != DT_DIR) {
            FileSystem::EntryMetadata metadata;
            const int error = FileSystem::entryMetadata(fd, entry.name.data(), true,
                                                        entry.type == DT_UNKNOWN, metadata);
            if (error == ENOENT) continue;  // gone since it was listed: there is no size to report
            // Left out whatever it is: no folder of it is entered, no file counted.
            if (excluded == Match::Any && !(error == 0 && metadata.isFolder)) continue;
            if (error != 0) {
                // Counted by its name alone, as the totals count it: a file of no known size.
                listing.metadataRefused = true;
                ++filesSkipped;
                listing.kinds.add(FileExtension::of(entry.name), 0, 0, kUnknownTime);
                continue;
            }
            if (excluded != Match::None && metadata.isFolder) {
                item.isExcluded = true;
            } else if (!metadata.isFolder) {
                // Noted before the size test, because a small marker file may leave no item
                // behind.
                listing.cleanupMarkers |= CleanupRules::marker(entry.name);
                const std::uint64_t diskSize =
                    metadata.hasDiskSize ? metadata.diskSize : metadata.size;
                // The limit itself is small: with a limit of 1000, a file of 1000 bytes is only
                // counted and one of 1001 gets a row.
                if (skipSmall && metadata.size <= limit) {
                    if (metadata.links <= 1 && !mOptions.observer) {
                        ++filesSkipped;
                        listing.skippedSize += metadata.size;
                        listing.skippedDiskSize += diskSize;
                        listing.skippedNewest = std::max(listing.skippedNewest, metadata.modified);
                        listing.kinds.add(FileExtension::of(entry.name), metadata.size, diskSize,
                                          metadata.modified);
                        continue;
                    }
                    // The walk counts this item, once per device and inode if it has several
                    // links, but adds no row for it.
                    item.countOnly = true;
                }
                item.size = metadata.size;
                item.diskSize = metadata.diskSize;
                item.hasDiskSize = metadata.hasDiskSize;
                item.device = metadata.device;
                item.inode = metadata.inode;
                item.links = metadata.links;
                item.modified = metadata.modified;
            }
            item.isFolder = metadata.isFolder;
        } else {
            item.isFolder = true;
        }
        // Excluded folders and mount points count as well, since the walk counts its remaining
        // folders down for each of them.
        if (item.isFolder) ++listing.folderItems;
        addItem(listing, entry.name, item, filesSkipped);
    }
    listing.listError = mStream.error();
    // Files skipped after the last item have no item to carry them. The walk ignores this count
    // when the listing was cancelled.
    listing.filesAfter = filesSkipped;
    // The one call a rule may cost, for the few folders that list a tag. A run that leaves tagged
    // folders out looked at the tag before reading the folder: it is no tag, or the folder would
    // not have been read.
    if ((listing.cleanupMarkers & CleanupRules::kCacheTag) != 0 && !listing.cancelled &&
        !mOptions.excludeCaches)
        listing.cacheTagged = FileSystem::holdsCacheTag(fd);
}

}  // namespace lumbrix
