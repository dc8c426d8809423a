#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// The patterns of what a run leaves out, written as gitignore writes them and matched on the bytes
// of absolute paths:
//   - a pattern without a "/" (a trailing one aside) matches a name at any depth: `*.o`, `.git`;
//   - one with a leading or inner "/" matches the whole path from the root: `/var/tmp`, `home/*/x`;
//   - a trailing "/" matches folders only: `build/`;
//   - `*` matches any bytes within one name, `?` one byte, `[a-z]`, `[!0-9]`, `[^x]` and
//     `[[:alpha:]]` one byte of a class (never a "/"); `**` matches across folders where it is a
//     whole part of the path (`**/x`, `a/**/b`, `x/**`; elsewhere it is a `*`); `\` takes the
//     next byte as it is.
// A pattern that starts with "!" is refused: gitignore would read it as taking an exclusion back,
// which cannot work for what is never entered. So is a pattern that cannot be read (an unclosed
// "[", a "\" at its end, an empty one).
//
// Matching costs at most the pattern's parts times the path's bytes, whatever the pattern: it
// follows every way the pattern could match at once instead of trying them one after the other,
// so `*a*a*a...b` against a long run of "a" cannot take exponential time. Matching is safe from
// any number of threads at once.
class ExclusionPatterns {
public:
    // What the patterns say of one entry: kept, left out if it is a folder, or left out whatever
    // it is.
    enum class Match { None, FoldersOnly, Any };

    // A pattern file longer than this is refused: no list of patterns is anywhere near as long,
    // and an endless stream given as the file must not fill the memory.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // Adds `pattern` as it is (a command line's or a settings list's: nothing is trimmed). false
    // when it is refused, with `error` saying why in one line, the pattern named.
    bool add(std::string_view pattern, std::string& error);
    // Why `pattern` would be refused, without the pattern named; empty when it would not.
    static std::string refusal(std::string_view pattern);
    // Adds the patterns of a pattern file's contents, one a line as gitignore reads them: blank
    // lines and lines starting with "#" are skipped, trailing spaces are cut unless escaped with
    // "\", a CR before the line's end and a byte-order mark at the file's start are dropped. A file
    // holding a NUL byte is no text and is refused whole. false at the first refused line, with
    // `error` naming `file` and the line.
    bool addLines(std::string_view text, std::string_view file, std::string& error);
    // Reads the pattern file at `path` and adds its patterns as addLines() does. false, with
    // `error` naming the file, when it cannot be read, is a folder, or is longer than
    // kMaxFileSize.
    bool addFile(const std::string& path, std::string& error);

    bool empty() const { return mPatterns.empty(); }

    // What the patterns say of the entry `name` of the folder at `folder` (an absolute path
    // without a trailing "/", the root being "/"). `scratch` is the caller's, reused from call to
    // call, for the entry's whole path.
    Match match(std::string_view folder, std::string_view name, std::string& scratch) const;
    // Whether the folder at the absolute path `path` is left out: a starting folder, matched as
    // its parent would match it. The root has no name, and is never left out.
    bool excludesFolder(std::string_view path) const;

private:
    enum class Kind : std::uint8_t {
        Byte,     // one given byte ("/" included)
        AnyByte,  // `?`: a byte other than "/"
        Class,    // `[...]`: a byte of classes[index], never "/"
        Star,     // `*`: bytes other than "/", none or more
        AnyRest,  // a final `/**`'s `**`: every byte
        AnyDirs,  // `**/`: whole folders, none or more, each with its "/"
    };
    struct Part {
        Kind kind;
        unsigned char byte = 0;
        std::uint32_t index = 0;
    };
    // The bytes every match starts with and ends with, compared as they are, and the parts between
    // them: most entries fail the comparison, and those that pass leave the parts less to read.
    struct Pattern {
        std::string head;
        std::vector<Part> parts;
        std::string tail;
        std::vector<std::bitset<256>> classes;
        // No wildcard at all: the whole pattern is `head`.
        bool isLiteral = false;
        bool anchored = false;
        bool foldersOnly = false;

        bool matches(std::string_view text) const;
    };

    // Parses `pattern` into `into`; false with the reason (no pattern named) in `reason`.
    static bool compile(std::string_view pattern, Pattern& into, std::string& reason);
    // Reads the class that starts at `pattern[at]` (just after its "["), leaving `at` after its
    // "]". false when it does not close, or names a class there is none of.
    static bool readClass(std::string_view pattern, std::size_t& at, std::bitset<256>& bytes,
                          std::string& reason);

    std::vector<Pattern> mPatterns;
    // Whether a pattern matches whole paths: the entries' paths are put together only then.
    bool mAnchored = false;
};

}  // namespace lumbrix
