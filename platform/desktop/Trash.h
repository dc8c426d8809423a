#pragma once

#include <string>

namespace lumbrix {

// Moves files to the desktop's trash as the freedesktop.org trash standard lays it down, so
// that the file manager can list and restore them: the home trash for files on the volume of the
// user's data folder, the volume's own trash (".Trash/UID" or ".Trash-UID" at its top) for files
// elsewhere, with an information file holding the percent-encoded original path and the deletion
// date. A file is only ever renamed into a trash on its own volume, never copied to another.
class Trash {
public:
    // Moves the entry at `path` (exact bytes) to the trash; a symbolic link goes itself, not what
    // it points to. Returns true when it is in the trash; false with `error` set (a sentence for
    // the user) when it stayed where it was.
    static bool moveToTrash(const std::string& path, std::string& error);
};

}  // namespace lumbrix
