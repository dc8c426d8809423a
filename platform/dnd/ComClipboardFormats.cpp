/*
 * Numbers clipboard format names by their place in one process-wide list, and derives from a
 * number its name or MIME type. The list only grows, so a number once given keeps its name.
 */
#include "ComClipboardFormats.h"

#include <vector>

namespace lumbrix {

namespace {

constexpr unsigned FirstRegistered = 0xC000;
// 0xC000 + 0x4000 is 0x10000, so the last number, 0xFFFF, still fits the 16-bit CLIPFORMAT.
constexpr std::size_t MaxRegistered = 0x4000;

std::vector<std::string>& registeredNames() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

CLIPFORMAT RegisterClipboardFormat(const std::string& name) {
    if (name.empty()) return 0;
    std::vector<std::string>& names = registeredNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return CLIPFORMAT(FirstRegistered + i);
    // Tested after the search, so a known name still gets its number when the list is full.
    if (names.size() == MaxRegistered) return 0;
    names.push_back(name);
    return CLIPFORMAT(FirstRegistered + names.size() - 1);
}

std::string clipboardFormatName(CLIPFORMAT format) {
    const std::vector<std::string>& names = registeredNames();
    if (format < FirstRegistered || format - FirstRegistered >= names.size()) return {};
    return names[format - FirstRegistered];
}

std::string mimeTypeForFormat(CLIPFORMAT format) {
    switch (format) {
        case CF_HDROP:
            return "text/uri-list";
        case CF_TEXT:
            return "text/plain";
        case CF_DIB:
            return "image/bmp";
        default:
            break;
    }
    const std::string name = clipboardFormatName(format);
    if (name.empty()) return {};
    std::string mime = "application/x-lumbrix-";
    // A run of other characters is only noted here and written as one dash before the next letter
    // or digit, so none trails: "My (Format) 2" ends as "my-format-2".
    bool gap = false;
    for (const char c : name) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            gap = true;
            continue;
        }
        if (gap && mime.back() != '-') mime += '-';
        gap = false;
        mime += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return mime;
}

}  // namespace lumbrix
