#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// Hands a file, a folder or an address to the desktop's default application for it, as the
// desktop's own "open" does, without a shell: nothing in a path or an address can become a command.
// Both calls return when the application has been started, or has failed to start.
class DesktopOpener {
public:
    // Opens the file or folder at `path` (exact bytes, invalid UTF-8 included). Returns true when
    // an application took it; false with `error` set (a sentence for the user) otherwise.
    static bool openPath(std::string_view path, std::string& error);
    // Opens an address such as "https://..." or "mailto:..." with the handler of its scheme.
    // Returns as openPath does.
    static bool openAddress(std::string_view address, std::string& error);

    // The "file://" address of an absolute path: every byte other than an unreserved character or
    // "/" percent-encoded, so that any byte sequence survives the trip and decodes back exactly.
    static std::string fileUri(std::string_view path);
};

}  // namespace lumbrix
