#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The subfolders of one folder, for a folder picker: what a single directory read says, the
// entry types included, so that no entry is looked at on its own (an entry's stat could wait on a
// mount below it that stopped answering). Only on a file system that gives no entry types is each
// entry asked, without following a link and without triggering an automount.
namespace FolderNames {

// Fills `names` with the folders in `path` whose names do not start with "." (hidden ones), sorted
// by their bytes; symbolic links are left out. Returns 0, or the errno of the failed open or read.
int read(const std::string& path, std::vector<std::string>& names);

}  // namespace FolderNames

}  // namespace lumbrix
