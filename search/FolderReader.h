#pragma once

#include <cstdint>

#include "DirectoryStream.h"
#include "FolderListing.h"
#include "RunState.h"

namespace lumbrix {

// Reads one open folder into a FolderListing with the fewest system calls: large directory reads,
// nothing for entries the read already marks as folders, and one metadata call per other entry
// asking for the size (and the blocks when compressed sizes are wanted). Files that are at or below
// the limit of a run that skips small files are counted and forgotten.
class FolderReader {
public:
    explicit FolderReader(const RunState& state);

    // Fills `listing` from the folder open as `fd` (not taken over). Stops early when the run's
    // cancel request is seen; the listing then says so.
    void read(int fd, FolderListing& listing);

private:
    const RunState& mState;
    DirectoryStream mStream;
};

}  // namespace lumbrix
