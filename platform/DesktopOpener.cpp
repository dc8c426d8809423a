/*
 * Opens a path or address with the desktop's default application through GIO. A path is first
 * turned into a file URI, then takes the same route as an address.
 */
#include "DesktopOpener.h"

#include <gio/gio.h>

namespace lumbrix {

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string DesktopOpener::fileUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + path.size() * 3);
    for (const char c : path) {
        // The byte must be unsigned, or values from 0x80 up could give a negative index into kHex.
        // A space, 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || byte == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        }
    }
    return uri;
}

bool DesktopOpener::openPath(std::string_view path, std::string& error) {
    return openAddress(fileUri(path), error);
}

bool DesktopOpener::openAddress(std::string_view address, std::string& error) {
    // GIO needs a terminated string, which a string_view does not promise.
    const std::string uri(address);
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return true;
    error = failure ? failure->message : "";
    g_clear_error(&failure);
    return false;
}

}  // namespace lumbrix
