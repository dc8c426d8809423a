#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The entries of one folder, for a folder or file picker: what a single directory read says, the
// entry types included, so that no entry is looked at on its own (an entry's stat could wait on a
// mount below it that stopped answering). Only on a file system that gives no entry types is each
// entry asked, without following a link and without triggering an automount.
namespace FolderNames {

// One folder's entries, each list sorted by the names' bytes.
struct Listing {
    // Folders whose names do not start with "." (hidden ones); symbolic links are left out.
    std::vector<std::string> folders;
    // Entries that are no folders, not hidden, whose names end in "." and the suffix asked for.
    std::vector<std::string> files;
    // Every other entry, so that a picker knows a name is taken without asking the folder again.
    std::vector<std::string> others;
};

// Fills `listing` from the folder `path`; `files` and `others` only when `fileSuffix` is not empty
// (it is matched without regard to ASCII case; several suffixes are separated by spaces). Returns 0, or the errno of the failed open or read.
int read(const std::string& path, const std::string& fileSuffix, Listing& listing);

}  // namespace FolderNames

}  // namespace lumbrix
