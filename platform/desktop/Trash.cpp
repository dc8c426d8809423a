/*
 * Gives one path to GIO's trash call and reports the outcome as a bool and a message.
 */
#include "Trash.h"

#include <gio/gio.h>

namespace lumbrix {

bool Trash::moveToTrash(const std::string& path, std::string& error) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* failure = nullptr;
    const bool moved = g_file_trash(file, nullptr, &failure);
    if (!moved) error = failure ? failure->message : "";
    // Does nothing when no error was set.
    g_clear_error(&failure);
    g_object_unref(file);
    return moved;
}

}  // namespace lumbrix
