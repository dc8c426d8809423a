#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "ResultStore.h"
#include "StoreIdTable.h"

namespace lumbrix {

// Turns each location read into a folder of the store, each folder once: a location is split
// into its parts, and each part is looked up below its parent among the folders made so far, so
// rows may come in any order and a folder read again is the same folder. Rows of one folder
// mostly follow each other, so the last location is remembered whole.
class ResultsFolderTable {
public:
    // A folder's key in a StoreIdTable: its parent and its name.
    struct Key {
        const ResultStore* store;
        std::pair<FolderId, std::string_view> operator()(FolderId folder) const {
            return {store->parentFolder(folder), store->folderName(folder)};
        }
    };

    explicit ResultsFolderTable(ResultStore& store)
        : mStore(store), mFolders(kNoFolder, {&store}) {}

    // The folder whose path is exactly `location`; false when `location` is not a path a search
    // lists files in: "/" or "/" followed by parts joined by single "/", none of them empty, "."
    // or "..", nor longer than a store can hold. Anything else names a folder in more than one
    // way, or one that depends on where it is read.
    bool folderOf(std::string_view location, FolderId& folder);
    // Whether `path` is such a path.
    static bool plainPath(std::string_view path);
    // The folder made for `location`, a path folderOf() took; kNoFolder when no row is there.
    FolderId find(std::string_view location) const;

private:
    // The folder `name` below `parent`, made when there is none yet.
    FolderId child(FolderId parent, std::string_view name);

    ResultStore& mStore;
    StoreIdTable<FolderId, Key> mFolders;
    FolderId mLast = kNoFolder;
    std::string mLastPath;
};

}  // namespace lumbrix
