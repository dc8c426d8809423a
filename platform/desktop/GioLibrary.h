#pragma once

#include <gio/gio.h>

#include <string>

namespace lumbrix {

// GIO's functions that the desktop services call, taken from the library opened on the first call
// instead of linked in: GIO and the libraries it brings (libmount, libblkid, libselinux, libffi,
// ...) cost every start of the program milliseconds before its window shows, for a trash or an
// opening that most starts never ask for. Safe from any thread; the library stays open.
class GioLibrary {
public:
    struct Functions {
        decltype(&g_file_new_for_path) fileNewForPath;
        decltype(&g_file_trash) fileTrash;
        decltype(&g_app_info_launch_default_for_uri) launchDefaultForUri;
        decltype(&g_object_unref) objectUnref;
    };

    // GIO's functions, or null when the library or one of its functions cannot be had; `error`
    // then says why, in the loader's words.
    static const Functions* functions(std::string& error);
};

}  // namespace lumbrix
