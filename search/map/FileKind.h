#pragma once

#include <cstdint>
#include <string_view>

namespace lumbrix {

// The kinds of file the map colours apart, told by the name's extension alone: the map must not
// look at the files, and the name is all a results file keeps.
enum class FileKind : std::uint8_t { Video, Image, Archive, DiskImage, Document, Code, Other };
inline constexpr int kFileKindCount = 7;

// The kind of a file named `name` (its last component), by a small table of the last parts of
// extensions as FileExtension reads them (ASCII case folded); a name without a known extension is
// Other.
FileKind fileKindOf(std::string_view name);

}  // namespace lumbrix
