#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The desktop's file manager, asked over the session bus (the org.freedesktop.FileManager1
// interface that file managers offer) to show files in their folders with the files selected.
class FileManager {
public:
    // Asks the file manager to show the files at `paths` (exact bytes), each in its folder's
    // window with the file selected. Waits a few seconds at most for the answer. Returns true when
    // a file manager took the request; false with `error` set when there is no session bus, no
    // file manager on it, or it refused or did not answer in time.
    static bool showItems(const std::vector<std::string>& paths, std::string& error);
};

}  // namespace lumbrix
