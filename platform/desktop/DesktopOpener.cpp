/*
 * Opens paths and addresses by one route: a path becomes a file address, then GIO, loaded on
 * demand, launches the default handler.
 */
#include "DesktopOpener.h"

#include "GioLibrary.h"
#include "UriList.h"

namespace lumbrix {

std::string DesktopOpener::fileUri(std::string_view path) { return UriList::fileUri(path); }

bool DesktopOpener::openPath(std::string_view path, std::string& error) {
    return openAddress(fileUri(path), error);
}

bool DesktopOpener::openAddress(std::string_view address, std::string& error) {
    const GioLibrary::Functions* gio = GioLibrary::functions(error);
    if (gio == nullptr) return false;
    // The view need not end in a NUL, which the C call requires.
    const std::string uri(address);
    GError* failure = nullptr;
    if (gio->launchDefaultForUri(uri.c_str(), nullptr, &failure)) return true;
    error = failure ? failure->message : "";
    g_clear_error(&failure);
    return false;
}

}  // namespace lumbrix
