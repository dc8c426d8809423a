/*
 * Resolves a location to a store folder by walking its parts down from the root. folderOf() checks
 * the path and then calls child() for each part, which adds the folders still lacking; find() only
 * looks up. The table keeps ids alone and reads their names back from the store.
 */
#include "ResultsFolderTable.h"

#include <algorithm>

namespace lumbrix {

bool ResultsFolderTable::folderOf(std::string_view location, FolderId& folder) {
    if (mLast != kNoFolder && location == mLastPath) {
        folder = mLast;
        return true;
    }
    if (!plainPath(location)) return false;
    folder = child(kNoFolder, "/");
    for (std::size_t start = 1; start < location.size();) {
        const std::size_t end = std::min(location.find('/', start), location.size());
        folder = child(folder, location.substr(start, end - start));
        start = end + 1;
    }
    mLast = folder;
    mLastPath.assign(location);
    return true;
}

bool ResultsFolderTable::plainPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.size() == 1) return true;
    // The <= gives a trailing "/" one last, empty part, which is refused: in "/a/" start reaches
    // 3, the size.
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.size() > ByteArena::kMaxLength)
            return false;
        start = end + 1;
    }
    return true;
}

FolderId ResultsFolderTable::find(std::string_view location) const {
    std::size_t slot = 0;
    const FolderId root = mFolders.find(kNoFolder, "/", slot);
    return location.size() <= 1 ? root : mFolders.findPath(root, location.substr(1));
}

FolderId ResultsFolderTable::child(FolderId parent, std::string_view name) {
    std::size_t slot = 0;
    FolderId folder = mFolders.find(parent, name, slot);
    if (folder != kNoFolder) return folder;
    folder = mStore.addFolder(parent, name);
    // The store must hold the folder first, because insert() may grow the table and then reads
    // each id's key from the store.
    mFolders.insert(slot, folder);
    return folder;
}

}  // namespace lumbrix
