#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ComTypes.h"

// The file-drop block (DROPFILES): a 20-byte header (offset of the path list, drop point,
// non-client flag, wide flag, each 32-bit little-endian) and a list of NUL-terminated paths ended
// by an empty one.
namespace lumbrix::ComDropFiles {

// A block of the documented layout for `paths`: header (20, 10, 10, 0, 0), each path's bytes and a
// zero, a closing zero; its size is 21 + sum(2 * length + 4), the bytes after the list zero. Null
// when there is no memory.
HGLOBAL build(const std::vector<std::string>& paths);

// The paths of a block made by anyone, its bytes taken as hostile: nothing is read outside
// `block`; a header that does not fit or whose list offset lies outside the block gives no paths;
// the list ends at its first empty entry or at the block's end, and a last path that runs into the
// end without its terminator is not taken. Wide (UTF-16) lists become UTF-8 bytes, an unpaired
// surrogate as U+FFFD.
std::vector<std::string> parse(std::span<const std::uint8_t> block);

}  // namespace lumbrix::ComDropFiles

namespace lumbrix {

// As the shell's call: with index 0xFFFFFFFF the number of paths; with a null buffer the byte
// length of path `index`; else copies up to size - 1 bytes of it and a NUL into `buffer` and
// returns the bytes copied. 0 for an index past the end or a null block.
unsigned DragQueryFile(HGLOBAL drop, unsigned index, char* buffer, unsigned size);

}  // namespace lumbrix
