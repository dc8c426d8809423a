/*
 * Maps a file name to the colour group of the treemap by a binary search over a fixed table of
 * extensions. FileExtension takes the name apart, and its last part is the search key; a key that
 * is not in the table gives Other. The table is built at compile time and never changes, so a
 * lookup shares no mutable state.
 */
#include "FileKind.h"

#include <algorithm>
#include <array>

#include "FileExtension.h"

namespace lumbrix {

namespace {

// The groups are coarse: sound files such as mp3, flac and wav share Video with the films.
struct Extension {
    std::string_view text;
    FileKind kind;
};

// Sorted by text for the binary search below.
constexpr auto kExtensions = std::to_array<Extension>({
    {"7z", FileKind::Archive},    {"aac", FileKind::Video},       {"apk", FileKind::Archive},
    {"avi", FileKind::Video},     {"bmp", FileKind::Image},       {"bz2", FileKind::Archive},
    {"c", FileKind::Code},        {"cc", FileKind::Code},         {"cpp", FileKind::Code},
    {"csv", FileKind::Document},  {"deb", FileKind::Archive},     {"dmg", FileKind::DiskImage},
    {"doc", FileKind::Document},  {"docx", FileKind::Document},   {"epub", FileKind::Document},
    {"flac", FileKind::Video},    {"flv", FileKind::Video},       {"gif", FileKind::Image},
    {"go", FileKind::Code},       {"gz", FileKind::Archive},      {"h", FileKind::Code},
    {"heic", FileKind::Image},    {"hpp", FileKind::Code},        {"html", FileKind::Document},
    {"img", FileKind::DiskImage}, {"iso", FileKind::DiskImage},   {"jar", FileKind::Archive},
    {"java", FileKind::Code},     {"jpeg", FileKind::Image},      {"jpg", FileKind::Image},
    {"js", FileKind::Code},       {"json", FileKind::Code},       {"m4a", FileKind::Video},
    {"m4v", FileKind::Video},     {"md", FileKind::Document},     {"mkv", FileKind::Video},
    {"mov", FileKind::Video},     {"mp3", FileKind::Video},       {"mp4", FileKind::Video},
    {"mpeg", FileKind::Video},    {"mpg", FileKind::Video},       {"o", FileKind::Code},
    {"odp", FileKind::Document},  {"ods", FileKind::Document},    {"odt", FileKind::Document},
    {"ogg", FileKind::Video},     {"pdf", FileKind::Document},    {"png", FileKind::Image},
    {"ppt", FileKind::Document},  {"pptx", FileKind::Document},   {"psd", FileKind::Image},
    {"py", FileKind::Code},       {"qcow2", FileKind::DiskImage}, {"raw", FileKind::DiskImage},
    {"rb", FileKind::Code},       {"rpm", FileKind::Archive},     {"rs", FileKind::Code},
    {"sh", FileKind::Code},       {"so", FileKind::Code},         {"svg", FileKind::Image},
    {"tar", FileKind::Archive},   {"tgz", FileKind::Archive},     {"tif", FileKind::Image},
    {"tiff", FileKind::Image},    {"txt", FileKind::Document},    {"vdi", FileKind::DiskImage},
    {"vhd", FileKind::DiskImage}, {"vhdx", FileKind::DiskImage},  {"vmdk", FileKind::DiskImage},
    {"wav", FileKind::Video},     {"webm", FileKind::Video},      {"webp", FileKind::Image},
    {"wmv", FileKind::Video},     {"xls", FileKind::Document},    {"xlsx", FileKind::Document},
    {"xz", FileKind::Archive},    {"zip", FileKind::Archive},     {"zst", FileKind::Archive},
});

// The binary search would miss entries in an unsorted table without any error, so a misplaced line
// fails the build instead. The order is that of string_view: digits before letters, and a prefix
// before the longer text, as "c" before "cc" and "cpp".
static_assert(std::ranges::is_sorted(kExtensions, {}, &Extension::text));

}  // namespace

FileKind fileKindOf(std::string_view name) {
    // A compressed tar is an archive by its last part, as any compressed file is.
    const FileExtension extension = FileExtension::of(name);
    // Finds the first entry not less than the key, which need not be equal to it. For "jpeg" that
    // is its own entry and the result is Image; for "jpe" it is also "jpeg", and only the
    // comparison below turns that into Other.
    const auto found =
        std::ranges::lower_bound(kExtensions, extension.lastPart(), {}, &Extension::text);
    // A key that sorts after "zst" gives end(), so that is tested before the entry is read.
    return found != kExtensions.end() && found->text == extension.lastPart() ? found->kind
                                                                             : FileKind::Other;
}

}  // namespace lumbrix
