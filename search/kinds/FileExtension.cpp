#include "FileExtension.h"

#include <algorithm>
#include <string>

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
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
        name.size() - dot - 1 > kMaxLength)
        return extension;
    const std::string_view part = name.substr(dot + 1);
    char lower[kMaxLength];
    std::ranges::transform(part, lower, folded);
    const std::string_view last(lower, part.size());
    // ".tar" needs a name before it: ".tar.gz" is a hidden gzip file named ".tar".
    constexpr std::string_view tar = ".tar";
    std::size_t length = 0;
    if (dot > tar.size() && isTarCompression(last)) {
        const std::string_view before = name.substr(dot - tar.size(), tar.size());
        if (std::ranges::equal(before, tar, {}, folded)) {
            std::ranges::copy(tar.substr(1), extension.mBytes.begin());
            extension.mBytes[tar.size() - 1] = '.';
            length = tar.size();
        }
    }
    std::ranges::copy(last, extension.mBytes.begin() + std::ptrdiff_t(length));
    extension.mLength = std::uint8_t(length + last.size());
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
