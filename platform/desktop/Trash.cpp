/*
 * Trashes one entry through GIO, loaded on demand, and passes on the reason for a failure.
 */
#include "Trash.h"

#include "GioLibrary.h"

namespace lumbrix {

bool Trash::moveToTrash(const std::string& path, std::string& error) {
    const GioLibrary::Functions* gio = GioLibrary::functions(error);
    if (gio == nullptr) return false;
    GFile* file = gio->fileNewForPath(path.c_str());
    GError* failure = nullptr;
    const bool moved = gio->fileTrash(file, nullptr, &failure);
    if (!moved) error = failure ? failure->message : "";
    // Comes after the message is copied, since this frees it.
    g_clear_error(&failure);
    gio->objectUnref(file);
    return moved;
}

}  // namespace lumbrix
