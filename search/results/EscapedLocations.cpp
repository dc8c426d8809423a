/*
 * Escapes a folder's path into one reused buffer, again only when the folder id changes.
 */
#include "EscapedLocations.h"

#include "LineEscape.h"

namespace lumbrix {

const std::string& EscapedLocations::of(FolderId folder) {
    if (folder != mFolder) {
        mFolder = folder;
        mText.clear();
        LineEscape::append(mText, mStore.folderPath(folder));
    }
    return mText;
}

}  // namespace lumbrix
