#include "ResultsFolderTable.h"

namespace lumbrix {

bool ResultsFolderTable::folderOf(std::string_view location, FolderId& folder) {
    if (mLast != kNoFolder && location == mLastPath) {
        folder = mLast;
        return true;
    }
    if (location.empty() || location.front() != '/') return false;
    folder = child(kNoFolder, "/");
    if (location.size() > 1) {
        for (std::size_t start = 1; start <= location.size();) {
            std::size_t end = location.find('/', start);
            if (end == std::string_view::npos) end = location.size();
            const std::string_view part = location.substr(start, end - start);
            if (part.empty() || part == "." || part == ".." || part.size() > ByteArena::kMaxLength)
                return false;
            folder = child(folder, part);
            start = end + 1;
        }
    }
    mLast = folder;
    mLastPath.assign(location);
    return true;
}

FolderId ResultsFolderTable::find(std::string_view location) const {
    std::size_t slot = 0;
    FolderId folder = mFolders.find(kNoFolder, "/", slot);
    for (std::size_t start = 1; folder != kNoFolder && start < location.size();) {
        std::size_t end = location.find('/', start);
        if (end == std::string_view::npos) end = location.size();
        folder = mFolders.find(folder, location.substr(start, end - start), slot);
        start = end + 1;
    }
    return folder;
}

FolderId ResultsFolderTable::child(FolderId parent, std::string_view name) {
    std::size_t slot = 0;
    FolderId folder = mFolders.find(parent, name, slot);
    if (folder != kNoFolder) return folder;
    folder = mStore.addFolder(parent, name);
    mFolders.insert(slot, folder);
    return folder;
}

}  // namespace lumbrix
