/*
 * Turns exclusion patterns in the style of gitignore into a small matching program and tests file
 * and folder names against it. Text from a file is cut into lines, and each pattern is compiled
 * before it is stored, so matching meets only well-formed ones; a refusal comes back as a message
 * for the user. Compiling splits a pattern into fixed bytes at the front, fixed bytes at the end
 * and the wildcard parts between. Matching compares the two fixed ends first and runs the parts
 * only on what lies between them. Patterns containing a slash are tested against the whole path,
 * others against the name alone.
 */
#include "ExclusionPatterns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "FileSystem.h"
#include "LineEscape.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

// The named classes `[[:name:]]` of the C locale, as gitignore knows them, by the byte test each
// stands for.
struct NamedClass {
    // Compared whole and with case, so `[:Alpha:]` is refused.
    std::string_view name;
    // readClass() calls it with 0 to 127 only, values that all the <cctype> functions accept.
    int (*test)(int);
};
constexpr std::array<NamedClass, 12> kNamedClasses = {{
    {"alnum", std::isalnum},
    {"alpha", std::isalpha},
    {"blank", std::isblank},
    {"cntrl", std::iscntrl},
    {"digit", std::isdigit},
    {"graph", std::isgraph},
    {"lower", std::islower},
    {"print", std::isprint},
    {"punct", std::ispunct},
    {"space", std::isspace},
    {"upper", std::isupper},
    {"xdigit", std::isxdigit},
}};

std::string quoted(std::string_view pattern) {
    std::string text = "\"";
    LineEscape::append(text, pattern);
    return text + '"';
}

// The length of `line` without its trailing spaces, but for one escaped with a backslash (which
// stays, with its backslash, for the pattern to read).
std::size_t withoutTrailingSpaces(std::string_view line) {
    // One past the last byte to keep. For `a\` followed by two spaces it ends at 3: the escaped
    // space stays and the second one goes.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // Steps over the escaped byte together with its backslash. In `\\` followed by a space the
        // second backslash is used up by the first, so the space is an ordinary trailing one and
        // is dropped.
        if (line[at] == '\\' && at + 1 < line.size()) {
            kept = ++at + 1;
        } else if (line[at] != ' ') {
            kept = at + 1;
        }
    }
    return kept;
}

}  // namespace

// Compiles into a pattern that is thrown away. Every failure in compile() sets a reason, so an
// empty result means that the pattern can be used.
std::string ExclusionPatterns::refusal(std::string_view pattern) {
    Pattern compiled;
    std::string reason;
    return compile(pattern, compiled, reason) ? std::string() : reason;
}

// Compiles into a local first, so a refused pattern leaves the stored ones unchanged.
bool ExclusionPatterns::add(std::string_view pattern, std::string& error) {
    Pattern compiled;
    std::string reason;
    if (!compile(pattern, compiled, reason)) {
        error = "ﾊﾟﾀｰﾝ " + quoted(pattern) + " は使えません: " + reason;
        return false;
    }
    // Once one pattern needs the whole path, match() has to build it on each call; until then it
    // saves that work.
    mAnchored = mAnchored || compiled.anchored;
    mPatterns.push_back(std::move(compiled));
    return true;
}

// Stops at the first line refused; the patterns of the lines before it have been added by then.
bool ExclusionPatterns::addLines(std::string_view text, std::string_view file, std::string& error) {
    const auto where = [file](std::size_t line) {
        std::string name;
        LineEscape::append(name, file);
        return name + " (" + std::to_string(line) + "行目)";
    };
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = where(1 + std::size_t(std::count(text.begin(), text.begin() + long(nul), '\n'))) +
                " はﾃｷｽﾄﾌｧｲﾙではありません (NUL 文字があります)";
        return false;
    }
    // A byte order mark would otherwise become part of the first pattern, or hide a `#` that
    // starts the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline; npos + 1 would wrap to 0, remove nothing and keep the
        // loop going for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Comes before the trimming of spaces, since a carriage return at the end would shield the
        // spaces before it.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Only a `#` in the first column makes a comment; `\#` starts a pattern with that
        // character.
        if (line.starts_with('#')) continue;
        line = line.substr(0, withoutTrailingSpaces(line));
        if (line.empty()) continue;
        std::string refused;
        if (!add(line, refused)) {
            error = where(number) + ": " + refused;
            return false;
        }
    }
    return true;
}

bool ExclusionPatterns::addFile(const std::string& path, std::string& error) {
    std::string text;
    // Returns 0 or an error number. EFBIG gets its own text with the limit, which the shift by 20
    // turns from bytes into MiB.
    const int failure = FileSystem::readWholeFile(path.c_str(), kMaxFileSize, text);
    if (failure != 0) {
        std::string name;
        LineEscape::append(name, path);
        error =
            "ﾊﾟﾀｰﾝﾌｧｲﾙ " + name + " を読めません: " +
            (failure == EFBIG ? "大きすぎます (" + std::to_string(kMaxFileSize >> 20) + " MiB まで)"
                              : SystemErrorText::text(failure));
        return false;
    }
    return addLines(text, path, error);
}

// No pattern can take back another's match, so their order does not affect the result. `scratch`
// belongs to the caller, who can pass the same string again and so reuse its memory.
ExclusionPatterns::Match ExclusionPatterns::match(std::string_view folder, std::string_view name,
                                                  std::string& scratch) const {
    if (mAnchored) {
        scratch.assign(folder);
        // The folder "/" already ends in a slash and gives "/b"; "/a" needs one added to give
        // "/a/b".
        if (scratch.empty() || scratch.back() != '/') scratch += '/';
        scratch += name;
    }
    Match found = Match::None;
    for (const Pattern& pattern : mPatterns) {
        // After a match for folders only, just a pattern without that limit can still change the
        // answer, so the others are skipped.
        if (pattern.foldersOnly && found != Match::None) continue;
        if (!pattern.matches(pattern.anchored ? std::string_view(scratch) : name)) continue;
        if (!pattern.foldersOnly) return Match::Any;
        found = Match::FoldersOnly;
    }
    return found;
}

// Tests this one folder and not those above it. "/a/b" is split into "/a" and "b"; for "/b" the
// folder part is kept as "/" instead of becoming empty. A path without a slash, or ending in one
// as "/" does, is not excluded.
bool ExclusionPatterns::excludesFolder(std::string_view path) const {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size()) return false;
    std::string scratch;
    return match(path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1), scratch) !=
           Match::None;
}

// Appends to `into`, which must therefore be freshly made, and may leave it half filled on
// failure. The stages are reading the characters, taking off trailing slashes, anchoring, settling
// what each `*` run means, and splitting off the fixed ends.
bool ExclusionPatterns::compile(std::string_view pattern, Pattern& into, std::string& reason) {
    if (pattern.empty()) {
        reason = "ﾊﾟﾀｰﾝが空です";
        return false;
    }
    if (pattern.front() == '!') {
        reason = "! による除外の取り消しはできません (先頭の ! は \\! と書きます)";
        return false;
    }
    if (pattern.find('\0') != std::string_view::npos) {
        reason = "NUL 文字は使えません";
        return false;
    }
    // First as written: a run of `*` stays one part with its length (`index`), until the slashes
    // around it say whether it is a `**`.
    std::vector<Part> written;
    for (std::size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        // The byte after a backslash becomes a plain one, so `\*` matches a star and `\!` gets
        // past the refusal above.
        if (c == '\\') {
            if (at + 1 == pattern.size()) {
                reason = "末尾の \\ の後に文字がありません";
                return false;
            }
            written.push_back({Kind::Byte, static_cast<unsigned char>(pattern[at + 1])});
            at += 2;
        } else if (c == '*') {
            const std::size_t run = pattern.find_first_not_of('*', at);
            const std::size_t end = run == std::string_view::npos ? pattern.size() : run;
            // The length is capped at 2, so `***` is read like `**`.
            written.push_back({Kind::Star, 0, std::uint32_t(std::min<std::size_t>(end - at, 2))});
            at = end;
        } else if (c == '?') {
            written.push_back({Kind::AnyByte});
            ++at;
        } else if (c == '[') {
            // readClass() expects the position after the `[` and leaves it after the closing `]`.
            ++at;
            std::bitset<256> bytes;
            if (!readClass(pattern, at, bytes, reason)) return false;
            written.push_back({Kind::Class, 0, std::uint32_t(into.classes.size())});
            into.classes.push_back(bytes);
        } else {
            written.push_back({Kind::Byte, static_cast<unsigned char>(c)});
            ++at;
        }
    }
    const auto isSlash = [](const Part& part) {
        return part.kind == Kind::Byte && part.byte == '/';
    };
    // Done before the search for slashes below, so that `build/` still matches by name at any
    // depth.
    while (!written.empty() && isSlash(written.back())) {
        written.pop_back();
        into.foldersOnly = true;
    }
    if (written.empty()) {
        reason = "名前の部分がありません";
        return false;
    }
    // A slash at the front or in the middle ties the pattern to the whole path. `src/build` gets a
    // leading slash and so matches "/src/build" but not "/home/src/build".
    into.anchored = std::ranges::any_of(written, isSlash);
    if (into.anchored && !isSlash(written.front())) into.parts.push_back({Kind::Byte, '/'});
    for (std::size_t k = 0; k < written.size(); ++k) {
        Part part = written[k];
        if (part.kind == Kind::Star) {
            const bool twice = part.index >= 2;
            const bool afterSlash = k == 0 || isSlash(written[k - 1]);
            const bool beforeSlash = k + 1 < written.size() && isSlash(written[k + 1]);
            if (twice && afterSlash && beforeSlash) {
                part.kind = Kind::AnyDirs;
                ++k;  // its "/" is part of it
            } else if (twice && k > 0 && afterSlash && k + 1 == written.size()) {
                part.kind = Kind::AnyRest;
            }
            // The run's length has served its purpose; from here on `index` has a meaning for
            // Class parts alone.
            part.index = 0;
        }
        into.parts.push_back(part);
    }
    std::vector<Part>& parts = into.parts;
    const auto fixed = [](const Part& p) { return p.kind == Kind::Byte; };
    // `a*b*c` ends up with head "a", the parts `*`, b and `*`, and tail "c". A pattern without
    // wildcards goes into the head completely.
    const auto headEnd = std::ranges::find_if_not(parts, fixed);
    for (auto part = parts.begin(); part != headEnd; ++part) into.head += char(part->byte);
    parts.erase(parts.begin(), headEnd);
    // Must be read before the tail is cut off. If parts are left here, the first is a wildcard, so
    // the cut below cannot empty them.
    into.isLiteral = parts.empty();
    // base() of the reverse search is the position just after the last wildcard.
    const auto tailStart = std::ranges::find_if_not(parts.rbegin(), parts.rend(), fixed).base();
    for (auto part = tailStart; part != parts.end(); ++part) into.tail += char(part->byte);
    parts.erase(tailStart, parts.end());
    return true;
}

bool ExclusionPatterns::readClass(std::string_view pattern, std::size_t& at,
                                  std::bitset<256>& bytes, std::string& reason) {
    // Set in advance, as every failure but the unknown class name means that the pattern ended too
    // early.
    reason = "[ が閉じていません";
    const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
    if (negated) ++at;
    // The byte at `at`, escaped or not, and the position after it; false at the pattern's end.
    const auto take = [&pattern](std::size_t& from, unsigned char& byte) {
        if (from < pattern.size() && pattern[from] == '\\') ++from;
        if (from >= pattern.size()) return false;
        byte = static_cast<unsigned char>(pattern[from++]);
        return true;
    };
    for (bool first = true;; first = false) {
        if (at >= pattern.size()) return false;
        // A `]` in first place, also after `!` or `^`, is an ordinary member: `[]a]` holds `]` and
        // a.
        if (pattern[at] == ']' && !first) {
            ++at;
            break;
        }
        if (pattern.substr(at).starts_with("[:")) {
            const std::size_t close = pattern.find(":]", at + 2);
            if (close == std::string_view::npos) return false;
            const std::string_view name = pattern.substr(at + 2, close - at - 2);
            const auto* named = std::ranges::find(kNamedClasses, name, &NamedClass::name);
            if (named == kNamedClasses.end()) {
                reason = "[:" + std::string(name) + ":] という文字ｸﾗｽはありません";
                return false;
            }
            // Bytes from 128 up belong to no named class, whatever the test would say of them.
            for (int byte = 0; byte < 128; ++byte)
                if (named->test(byte)) bytes.set(std::size_t(byte));
            at = close + 2;
            continue;
        }
        unsigned char low = 0;
        if (!take(at, low)) return false;
        unsigned char high = low;
        // A `-` just before the closing bracket is a member itself: `[a-c]` sets a, b and c, while
        // `[a-]` sets a and `-`.
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
            std::size_t after = at + 1;
            if (!take(after, high)) return false;
            at = after;
        }
        // The counter is wider than a byte, so a range ending at 255 comes to an end. A range
        // written backwards, such as `z-a`, sets nothing.
        for (unsigned byte = low; byte <= high; ++byte) bytes.set(byte);
    }
    if (negated) bytes.flip();
    // Follows the flip, which would otherwise let `[!a]` match a slash and cross into another
    // folder.
    bytes.reset('/');
    return true;
}

// Compares the head and the tail, then follows every way the parts between them can match the
// bytes between so far at once: state i is "parts [0, i) have matched the bytes read", and an `**/`
// part has a second state, inside a folder name it has begun. Each byte costs one step per part,
// whatever the pattern.
bool ExclusionPatterns::Pattern::matches(std::string_view text) const {
    if (isLiteral) return text == head;
    // The length test keeps head and tail from sharing bytes: `ab*ba` must not match "aba",
    // although it starts with "ab" and ends with "ba".
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
        return false;
    text = text.substr(head.size(), text.size() - head.size() - tail.size());
    const std::size_t count = parts.size();
    // Keeps its memory between calls, and being one per thread lets several threads match with the
    // same pattern.
    thread_local std::vector<unsigned char> states;
    // [0, count]: the states after the bytes read; [count + 1, 2 count + 1): inside a folder of an
    // `**/` part. Then the same again for the next byte.
    const std::size_t width = 2 * count + 1;
    states.assign(2 * width, 0);
    unsigned char* now = states.data();
    unsigned char* next = now + width;
    // Ascending order matters: a state set here is looked at next, so one pass gets through
    // several such parts in a row.
    const auto close = [this, count](unsigned char* set) {
        // A part that may match nothing lets the next one start where it starts.
        for (std::size_t i = 0; i < count; ++i)
            if (set[i] && (parts[i].kind == Kind::Star || parts[i].kind == Kind::AnyRest ||
                           parts[i].kind == Kind::AnyDirs))
                set[i + 1] = 1;
    };
    now[0] = 1;
    close(now);
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        std::fill(next, next + width, 0);
        bool alive = false;
        const auto mark = [&alive](unsigned char& state) {
            state = 1;
            alive = true;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Part& part = parts[i];
            if (part.kind == Kind::AnyDirs && now[count + 1 + i])
                mark(c == '/' ? next[i] : next[count + 1 + i]);
            if (!now[i]) continue;
            switch (part.kind) {
                case Kind::Byte:
                    if (c == part.byte) mark(next[i + 1]);
                    break;
                case Kind::AnyByte:
                    if (c != '/') mark(next[i + 1]);
                    break;
                case Kind::Class:
                    if (classes[part.index].test(c)) mark(next[i + 1]);
                    break;
                case Kind::Star:
                    // Stays on the same part; close() then opens the way to the next one.
                    if (c != '/') mark(next[i]);
                    break;
                case Kind::AnyRest:
                    mark(next[i]);
                    break;
                case Kind::AnyDirs:
                    mark(c == '/' ? next[i] : next[count + 1 + i]);
                    break;
            }
        }
        // With no state left, no further byte could bring one back.
        if (!alive) return false;
        close(next);
        std::swap(now, next);
    }
    // All bytes are read here, so only the state after the last part counts as a match.
    return now[count] != 0;
}

}  // namespace lumbrix
