/*
 * Resets a listing for reuse; a field missed here would carry over into the next folder.
 */
#include "FolderListing.h"

namespace lumbrix {

void FolderListing::clear() {
    items.clear();
    // Items hold offsets into this buffer, so both empty together.
    names.clear();
    filesAfter = 0;
    folderItems = 0;
    skippedSize = 0;
    skippedDiskSize = 0;
    skippedNewest = kUnknownTime;
    kinds.clear();
    listError = 0;
    metadataRefused = false;
    cancelled = false;
    cleanupMarkers = 0;
    cacheTagged = false;
}

}  // namespace lumbrix
