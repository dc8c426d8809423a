#include "FileExtension.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace lumbrix {

namespace {

// The compressions whose suffix follows ".tar" in an archive's name: those GNU tar chooses by the
// suffix it is given (gzip, bzip2, xz, zstd, lzip, lzma, lzop, compress's ".Z") and lz4, which
// it runs as an external compressor. A compressed tar is one archive to the user, not "a gzip
// file": its kind keeps both parts. Sorted for the search below.
constexpr std::string_view kTarCompressions[] = {"bz2", "gz", "lz", "lz4", "lzma",
                                                 "lzo", "xz", "z",  "zst"};

static_assert(std::ranges::is_sorted(kTarCompressions));

char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isTarCompression(std::string_view part) {
    return std::ranges::binary_search(kTarCompressions, part);
}

}  // namespace

FileExtension FileExtension::of(std::string_view name) {
    FileExtension extension;
    // A dot further back would make too long a part: the look stops there, whatever the name.
    const std::size_t from = name.size() > kMaxLength + 1 ? name.size() - kMaxLength - 1 : 0;
    const std::size_t found = name.substr(from).rfind('.');
    if (found == std::string_view::npos) return extension;
    const std::size_t dot = from + found;
    const std::size_t length = name.size() - dot - 1;
    if (dot == 0 || length == 0) return extension;
    char* bytes = extension.mBytes.data();
    for (std::size_t i = 0; i < length; ++i) bytes[i] = folded(name[dot + 1 + i]);
    extension.mBytes[kSize - 1] = char(length);
    // ".tar" needs a name before it: ".tar.gz" is a hidden gzip file named ".tar". The look at the
    // four bytes comes first: most names are no archive, and it is the cheaper test.
    constexpr std::string_view tar = ".tar";
    if (dot <= tar.size() || length > kMaxLength - tar.size() ||
        !std::ranges::equal(name.substr(dot - tar.size(), tar.size()), tar, {}, folded) ||
        !isTarCompression(extension.text()))
        return extension;
    std::memmove(bytes + tar.size(), bytes, length);
    std::memcpy(bytes, "tar.", tar.size());
    extension.mBytes[kSize - 1] = char(length + tar.size());
    return extension;
}

std::optional<FileExtension> FileExtension::fromText(std::string_view text) {
    if (text.empty()) return FileExtension();
    // No name holds a "/" or a NUL.
    if (text.size() > kMaxLength || text.find_first_of(std::string_view("/\0", 2)) != text.npos)
        return std::nullopt;
    std::string name = "x.";
    name += text;
    const FileExtension extension = of(name);
    if (extension.text() != text) return std::nullopt;
    return extension;
}

std::string_view FileExtension::lastPart() const {
    const std::string_view whole = text();
    return whole.substr(whole.rfind('.') + 1);
}

}  // namespace lumbrix
