#pragma once

#include <optional>
#include <vector>

#include "ResultStore.h"

namespace lumbrix {

class ResultListView;

// Finds which of a result list's selected rows left the disk after their files were handed to
// someone who may have moved or removed them: the trash, a deletion, a drop target.
class GoneRows {
public:
    // Lets pending events through, waits half a second for whoever was handed the files to finish
    // with them (a drop target reads the dragged paths from us through the event loop, so the
    // wait runs it), lets events through again and then returns the list's selected rows whose
    // paths name nothing any more, the topmost first; whoever shows results takes them out. A row
    // is returned only when its entry is known to be gone (FileSystem::isGone), never for a path
    // that merely cannot be examined. No key or click starts a command until the rows are
    // settled; painting and timers go on. The paths are examined off the GUI thread behind a
    // BlockingCall (they may sit on a mount that stopped answering); none when the user cancelled
    // it.
    static std::optional<std::vector<RowId>> settle(ResultListView& list);
};

}  // namespace lumbrix
