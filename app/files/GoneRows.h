#pragma once

namespace lumbrix {

class ResultListView;

// Brings a result list into line with the disk after its selected rows' files were handed to
// someone who may have moved or removed them: the trash, a deletion, a drop target.
class GoneRows {
public:
    // Lets pending events through, waits half a second for whoever was handed the files to finish
    // with them (a drop target reads the dragged paths from us through the event loop, so the
    // wait runs it), lets events through again and then takes out the list's selected rows whose
    // paths name nothing any more. A row goes only when its entry is known to be gone
    // (FileSystem::isGone), never for a path that merely cannot be examined; the other rows keep
    // their selection and order. No key or click starts a command until the rows are settled;
    // painting and timers go on. The paths are examined off the GUI thread behind a BlockingCall
    // (they may sit on a mount that stopped answering); false when the user cancelled it, and
    // every row is kept.
    static bool settleAndDrop(ResultListView& list);
};

}  // namespace lumbrix
