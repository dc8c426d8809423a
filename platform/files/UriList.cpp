/*
 * Converts between path bytes and lines of file URIs. encode() writes one fileUri() per line;
 * decode() splits a list into lines and passes each to localPath(), which checks scheme and host
 * before percentDecoded() restores the bytes. A refused line yields no value and the remaining
 * lines are still read.
 */
#include "UriList.h"

#include <optional>

namespace lumbrix::UriList {

namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Decodes in one pass, so "%2541" becomes "%41" and not "A".
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end is refused, while "%41" just fits.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char byte = char(high * 16 + low);
        // A NUL would cut the path short wherever it is used as a C string.
        if (byte == '\0') return std::nullopt;
        out += byte;
        i += 2;
    }
    return out;
}

std::optional<std::string> localPath(std::string_view line, std::string_view localHost) {
    // Looks at the raw line only, so an escaped line feed, "%0A", is still accepted as part of a
    // name.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    constexpr std::string_view scheme = "file:";
    if (line.size() < scheme.size() || !equalsIgnoringCase(line.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = line.substr(scheme.size());
    // Cut before decoding, so a "?" in a file name, written "%3F", stays in the path.
    const std::size_t cut = rest.find_first_of("?#");
    if (cut != std::string_view::npos) rest = rest.substr(0, cut);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // An empty `localHost` matches no host name.
        if (!host.empty() && !equalsIgnoringCase(host, "localhost") &&
            (localHost.empty() || !equalsIgnoringCase(host, localHost)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    return percentDecoded(rest);
}

}  // namespace

std::string fileUri(std::string_view path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Enough for the worst case, where each byte becomes three characters.
    uri.reserve(uri.size() + path.size() * 3);
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || byte == '/') {
            uri += c;
        } else {
            uri += '%';
            // The high four bits come first: the byte 0xC3 becomes "%C3".
            uri += digits[byte >> 4];
            uri += digits[byte & 0x0F];
        }
    }
    return uri;
}

std::string encode(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        list += fileUri(path);
        list += "\r\n";
    }
    return list;
}

std::vector<std::string> decode(std::string_view list, std::string_view localHost) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t newline = list.find('\n');
        std::string_view line = list.substr(0, newline);
        // A last line without a line feed is read as well.
        list = newline == std::string_view::npos ? std::string_view() : list.substr(newline + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = localPath(line, localHost)) paths.push_back(*path);
    }
    return paths;
}

}  // namespace lumbrix::UriList
