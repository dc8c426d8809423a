/*
 * Checks the two forms a list of dropped files can take: the DROPFILES memory block and the text
 * of a URI list. Malformed blocks are put together byte by byte with header and with, then given
 * to the parser, while well-formed input for the other tests comes from build and encode. Paths
 * are compared as raw bytes, because a file name need not be valid UTF-8. The tables pair accepted
 * input with input that must be dropped without losing the good entries around it.
 */
#include <gtest/gtest.h>

#include "Blocks.h"
#include "ComDropFiles.h"
#include "UriList.h"

namespace lumbrix::test {
namespace {

// Lays out the 20-byte DROPFILES header in little-endian order: the list's offset at byte 0 and
// the wide flag at byte 16. The bytes between stay zero. An offset of 200 is stored as C8 00 00
// 00.
std::vector<std::uint8_t> header(std::uint32_t offset, std::uint32_t wide) {
    std::vector<std::uint8_t> bytes(20, 0);
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(i)] = std::uint8_t(offset >> (8 * i));
        bytes[16 + std::size_t(i)] = std::uint8_t(wide >> (8 * i));
    }
    return bytes;
}

// Takes the bytes by value, so the caller's header is left alone. Tails holding NULs need a
// string_view with an explicit length, or they would stop at the first NUL.
std::vector<std::uint8_t> with(std::vector<std::uint8_t> bytes, std::string_view tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(DropFilesParser, TakesOnlyWhatLiesInTheBlock) {
    using Paths = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        Paths paths;
    };
    // Seven UTF-16 little-endian units: "/a", a NUL, "/" and U+00E9, a NUL, and the closing empty
    // entry. The parser must turn U+00E9 into the UTF-8 bytes C3 A9.
    const std::string wide("/\0a\0\0\0/\0\xE9\0\0\0\0\0", 14);
    // The first block is one byte short of a header. A path counts only once its own NUL is found,
    // so "/bcd" cut off by the end of the block is dropped, while a list lacking just the closing
    // empty entry keeps both paths. An unpaired surrogate becomes U+FFFD.
    const Case cases[] = {
        {"too short for a header", std::vector<std::uint8_t>(19, 0), {}},
        {"list offset past the end", header(200, 0), {}},
        {"list offset inside the header", with(header(4, 0), std::string_view("/x\0\0", 4)), {}},
        {"two paths", with(header(20, 0), std::string_view("/a\0/bc\0\0", 8)), Paths{"/a", "/bc"}},
        {"no closing empty entry", with(header(20, 0), std::string_view("/a\0/b\0", 6)),
         Paths{"/a", "/b"}},
        {"last path unterminated", with(header(20, 0), std::string_view("/a\0/bcd", 7)),
         Paths{"/a"}},
        {"list starts later", with(header(24, 0), std::string_view("junk/a\0\0", 8)), Paths{"/a"}},
        {"empty entry ends the list", with(header(20, 0), std::string_view("/a\0\0/b\0\0", 8)),
         Paths{"/a"}},
        {"wide", with(header(20, 1), wide), Paths{"/a", "/\xC3\xA9"}},
        {"wide unpaired surrogate", with(header(20, 1), std::string_view("\x00\xD8\0\0\0\0", 6)),
         Paths{"\xEF\xBF\xBD"}},
        {"wide odd byte at the end", with(header(20, 1), std::string_view("/\0a", 3)), Paths{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComDropFiles::parse(c.block), c.paths);
    }
}

TEST(DropFilesParser, QueryFileCountsLengthsAndCuts) {
    HGLOBAL block = ComDropFiles::build({"/tmp/abc", "/tmp/abcdef"});
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(block, 0xFFFFFFFFu, nullptr, 0), 2u);
    // A null buffer asks for the length without the NUL: "/tmp/abcdef" has 11 bytes.
    EXPECT_EQ(DragQueryFile(block, 1, nullptr, 0), 11u);
    char buffer[6];
    // Six bytes hold five characters and the NUL, and the result counts only the five.
    EXPECT_EQ(DragQueryFile(block, 1, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "/tmp/");
    EXPECT_EQ(DragQueryFile(block, 2, buffer, sizeof buffer), 0u);
    GlobalFree(block);
}

TEST(UriList, EncodesThePathsExactBytes) {
    // FF and FE never occur in UTF-8, so each must be escaped as a byte of its own, with no
    // decoding in between.
    const std::string invalidUtf8 = "/tmp/a b/\xFF\xFE%#?.txt";
    EXPECT_EQ(UriList::encode({invalidUtf8, "/x~y_z-1.2"}),
              "file:///tmp/a%20b/%FF%FE%25%23%3F.txt\r\nfile:///x~y_z-1.2\r\n");
}

TEST(UriList, DecodesLocalFilesOnly) {
    using Paths = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string_view list;
        Paths paths;
    };
    // A refused line costs only itself, and the lines after it are still read. A CR belongs to the
    // line end only when an LF follows it directly. A literal "?" in a name arrives as %3F, so an
    // unescaped one starts the query.
    const Case cases[] = {
        {"CRLF lines", "file:///a\r\nfile:///b\r\n", Paths{"/a", "/b"}},
        {"LF lines, no last newline", "file:///a\nfile:///b", Paths{"/a", "/b"}},
        {"comments and empty lines", "# a comment\r\n\r\nfile:///a\r\n#file:///b\r\n", Paths{"/a"}},
        {"escapes to exact bytes", "file:///%FF%fe%20x", Paths{"/\xFF\xFE x"}},
        {"localhost and our host", "file://localhost/a\nfile://MyHost/b\n", Paths{"/a", "/b"}},
        {"other hosts refused", "file://elsewhere/a\nfile:///b\n", Paths{"/b"}},
        {"other schemes refused", "http://myhost/a\nsmb:///b\nfile:///c\n", Paths{"/c"}},
        {"scheme in any case, one slash", "FILE:///a\nfile:/b\n", Paths{"/a", "/b"}},
        {"bad escapes refuse the line", "file:///a%2\nfile:///b%zz\nfile:///c%\nfile:///d\n",
         Paths{"/d"}},
        {"escaped NUL refused", "file:///a%00b\n", Paths{}},
        {"no path", "file:\nfile://myhost\nfile:relative\n", Paths{}},
        {"query and fragment end the path", "file:///a?x=1\nfile:///b#frag\n", Paths{"/a", "/b"}},
        {"a CR inside a line refuses it", "file:///a\rfile:///b\nfile:///c\n", Paths{"/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is passed in lower case, so the row with "MyHost" also shows that case is
        // ignored.
        EXPECT_EQ(UriList::decode(c.list, "myhost"), c.paths);
    }
}

TEST(UriList, RoundTripsAwkwardNames) {
    // The name with a literal "%20" is written as "%2520", and decoding must undo just one level.
    const std::vector<std::string> paths = {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC", "/tmp/\x80\x81 bad",
                                            "/tmp/percent%20literal", "/tmp/hash#name?"};
    EXPECT_EQ(UriList::decode(UriList::encode(paths), "host"), paths);
}

}  // namespace
}  // namespace lumbrix::test
