/*
 * Writes and reads the file-drop block. Building always makes a narrow list, the path bytes
 * unchanged, while parsing takes narrow and wide lists and gives byte strings for both.
 * DragQueryFile locks a block, parses it afresh on each call and answers from the resulting
 * copies, so nothing is kept between calls.
 */
#include "ComDropFiles.h"

#include <cstring>

#include "GlobalMemory.h"

namespace lumbrix::ComDropFiles {

namespace {

constexpr std::size_t HeaderSize = 20;

// Shifting byte by byte gives little-endian order on any host and needs no alignment.
void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

// The caller makes sure that four bytes exist at `at`; there is no check here.
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + std::size_t(i)];
    return value;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Each search is limited to the bytes left in the list, so a missing terminator ends the loop
// instead of running past the block.
std::vector<std::string> parseNarrow(std::span<const std::uint8_t> list) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < list.size()) {
        const void* end = std::memchr(list.data() + start, 0, list.size() - start);
        if (!end) break;
        const std::size_t length =
            std::size_t(static_cast<const std::uint8_t*>(end) - list.data()) - start;
        if (length == 0) break;
        paths.emplace_back(reinterpret_cast<const char*>(list.data() + start), length);
        start += length + 1;
    }
    return paths;
}

std::vector<std::string> parseWide(std::span<const std::uint8_t> list) {
    std::vector<std::string> paths;
    std::string path;
    // An odd last byte is no whole unit and is dropped.
    const std::size_t units = list.size() / 2;
    const auto unit = [&](std::size_t i) {
        return std::uint32_t(list[2 * i]) | (std::uint32_t(list[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (u == 0) {
            // A zero with nothing gathered before it is the empty entry that closes the list.
            if (path.empty()) return paths;
            paths.push_back(std::move(path));
            // A moved-from string has no specified content, and the test for the closing entry
            // needs an empty one.
            path.clear();
        } else if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
                   unit(i + 1) < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half is
            // then skipped.
            appendUtf8(path, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(path, 0xFFFD);
        } else {
            appendUtf8(path, u);
        }
    }
    return paths;
}

}  // namespace

// No path may be empty: its lone zero would read as the end of the list.
HGLOBAL build(const std::vector<std::string>& paths) {
    // Header and closing zero. One path of 3 bytes makes 21 + 10 = 31 bytes, of which the list
    // fills up to byte 24.
    std::size_t size = 21;
    for (const std::string& path : paths) size += 2 * path.size() + 4;
    // The zero fill supplies each path's terminator, the closing zero and the two header flags,
    // none of which is written below.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    put32(bytes, HeaderSize);
    put32(bytes + 4, 10);
    put32(bytes + 8, 10);
    std::size_t at = HeaderSize;
    for (const std::string& path : paths) {
        std::memcpy(bytes + at, path.data(), path.size());
        at += path.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

std::vector<std::string> parse(std::span<const std::uint8_t> block) {
    if (block.size() < HeaderSize) return {};
    const std::uint32_t offset = get32(block, 0);
    // An offset equal to the block size passes and gives an empty list.
    if (offset < HeaderSize || offset > block.size()) return {};
    const bool wide = get32(block, 16) != 0;
    const std::span<const std::uint8_t> list = block.subspan(offset);
    return wide ? parseWide(list) : parseNarrow(list);
}

}  // namespace lumbrix::ComDropFiles

namespace lumbrix {

unsigned DragQueryFile(HGLOBAL drop, unsigned index, char* buffer, unsigned size) {
    if (!drop) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(drop));
    const std::vector<std::string> paths = ComDropFiles::parse({bytes, GlobalSize(drop)});
    GlobalUnlock(drop);
    if (index == 0xFFFFFFFFu) return unsigned(paths.size());
    if (index >= paths.size()) return 0;
    const std::string& path = paths[index];
    if (!buffer) return unsigned(path.size());
    // With a size of 0, size - 1 below would wrap to the largest unsigned value.
    if (size == 0) return 0;
    // A 5-byte path and a size of 4 copy 3 bytes and the NUL, and return 3.
    const std::size_t copied = path.size() < size - 1 ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return unsigned(copied);
}

}  // namespace lumbrix
