#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CancelToken.h"
#include "DirectoryStream.h"
#include "FolderListing.h"
#include "RunOptions.h"

namespace lumbrix {

// Reads one open folder into a FolderListing with the fewest system calls: large directory reads,
// nothing for entries the read already marks as folders, and one metadata call per other entry
// asking for the size, the blocks (the folder totals need both whatever the lists show) and the
// modification time, which come with one call. Files
// that are at or below the limit of a run that skips small files are counted, their sizes summed,
// and forgotten, but for those with more than one link: the walk must see which file they are (and,
// for a run with an observer, every file: it sees them all). An entry that is another mount's
// mount point is known by its path and costs no call at all, and so does one the run's exclusions
// leave out when the directory read says what it is: a folder so left out becomes an item marked
// excluded, a file leaves no trace. The names of files that mark a reclaimable folder are noted on
// the way (CleanupRules::marker).
class FolderReader {
public:
    FolderReader(const RunOptions& options, const CancelToken& token);

    // Fills `listing` from the folder open as `fd` (not taken over), whose path is `path` as the
    // kernel resolves it (the mount points are known by that) and `shownPath` as the walk shows
    // it (the exclusions match that, as the user sees and writes paths). Stops early when the run
    // is cancelled; the listing then says so.
    void read(int fd, FolderListing& listing, std::string_view path, std::string_view shownPath);

private:
    const RunOptions& mOptions;
    const CancelToken& mToken;
    DirectoryStream mStream;
    // An entry's whole path, for the exclusions that match whole paths.
    std::string mEntryPath;
};

}  // namespace lumbrix
