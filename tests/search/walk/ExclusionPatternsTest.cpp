/*
 * Checks how exclusion patterns in gitignore syntax are parsed and matched, and what is reported
 * when they are refused. Patterns enter an ExclusionPatterns one at a time through add, as text
 * through addLines or from a file through addFile; match then judges one entry, given as its
 * folder's path and its name. The tables of single patterns go through leavesOut, which joins add
 * and match. The refusal tests make a new set and error string for each case, so one refusal
 * cannot affect the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "ExclusionPatterns.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

using ::testing::HasSubstr;

// Whether `pattern` leaves out the entry at the absolute `path`, a folder or not.
bool leavesOut(const std::string& pattern, std::string_view path, bool folder) {
    ExclusionPatterns patterns;
    std::string error;
    if (!patterns.add(pattern, error)) {
        // A refused pattern must fail the test here: the false returned below would otherwise pass
        // in the cases that expect no match.
        ADD_FAILURE() << error;
        return false;
    }
    // The folder goes without its trailing "/", except the root: "/home/u/p/node_modules" splits
    // into "/home/u/p" and "node_modules", but "/x" into "/" and "x", not an empty folder. The
    // path must hold a "/".
    const std::size_t slash = path.rfind('/');
    std::string scratch;
    const auto match =
        patterns.match(path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1), scratch);
    // FoldersOnly is an answer about the pattern, leaving the caller to know the entry's type:
    // "build/" leaves out /p/build as a folder but not as a file.
    return match == ExclusionPatterns::Match::Any ||
           (match == ExclusionPatterns::Match::FoldersOnly && folder);
}

struct Case {
    const char* pattern;
    // A std::string, unlike the pattern, because some cases join it at run time, as in "/d/" +
    // notUtf8.
    std::string path;
    bool folder;
    bool leftOut;
};

TEST(ExclusionPatterns, MatchAsGitignoreReadsThem) {
    // A lone 0xE9 opens a three-byte UTF-8 sequence that never follows, so this name is not valid
    // UTF-8.
    const std::string notUtf8 = "caf\xe9";
    // Each case judges the entry alone, not the folders above it: "*.o" does not match /src/a.o/b,
    // although its parent matches.
    const Case cases[] = {
        // A name at any depth, a folder or a file.
        {"node_modules", "/home/u/p/node_modules", true, true},
        {"node_modules", "/node_modules", false, true},
        {"node_modules", "/home/u/node_modules.txt", false, false},
        {"*.o", "/src/a/b.o", false, true},
        {"*.o", "/src/a.o/b", false, false},
        {"*", "/any/thing", false, true},
        {"a?c", "/x/abc", false, true},
        {"a?c", "/x/ac", false, false},
        // Anchored: the whole path from the root, by a leading or an inner "/".
        {"/var/tmp", "/var/tmp", true, true},
        {"/var/tmp", "/srv/var/tmp", true, false},
        {"var/tmp", "/var/tmp", true, true},
        {"var/tmp", "/srv/var/tmp", true, false},
        {"/home/*/cache", "/home/u/cache", true, true},
        {"/home/*/cache", "/home/u/v/cache", true, false},
        {"/home/?", "/home/u", true, true},
        // Folders only.
        {"build/", "/p/build", true, true},
        {"build/", "/p/build", false, false},
        {"/p/build/", "/p/build", true, true},
        {"/p/build//", "/p/build", false, false},
        // Classes: ranges, negation with ! and ^, "]" first, named classes, never "/".
        {"[abc].txt", "/d/b.txt", false, true},
        {"[abc].txt", "/d/d.txt", false, false},
        {"file[0-9]", "/d/file7", false, true},
        {"file[0-9]", "/d/filex", false, false},
        {"file[!0-9]", "/d/filex", false, true},
        {"file[^0-9]", "/d/file7", false, false},
        {"[]x]", "/d/]", false, true},
        {"[a-]", "/d/-", false, true},
        {"v[[:digit:]]", "/d/v1", false, true},
        {"v[[:digit:]]", "/d/vx", false, false},
        {"/a[!x]b", "/a/b", false, false},
        // ** across folders.
        {"**/x", "/x", true, true},
        {"**/x", "/a/b/x", true, true},
        {"a/**/b", "/a/b", true, true},
        {"a/**/b", "/a/x/y/b", true, true},
        {"a/**/b", "/a/xb", true, false},
        {"a/**/b", "/z/a/b", true, false},
        {"a/**", "/a/x", false, true},
        {"a/**", "/a/x/y", false, true},
        {"a/**", "/a", true, false},
        {"**", "/a/b", false, true},
        {"a**b", "/d/axyb", false, true},
        {"a**b", "/a/b", false, false},
        {"/d/a**b", "/d/a/b", false, false},
        // \ takes the next byte as it is.
        {"\\*", "/d/*", false, true},
        {"\\*", "/d/x", false, false},
        {"\\!keep", "/d/!keep", false, true},
        {"\\#x", "/d/#x", false, true},
        {"a\\ ", "/d/a ", false, true},
        {"\\[x]", "/d/[x]", false, true},
        // Bytes, whatever their encoding, and case as it is.
        {"caf\xe9", "/d/" + notUtf8, false, true},
        {"caf?", "/d/" + notUtf8, false, true},
        {"[\xe0-\xef]", "/d/\xe9", false, true},
        {"Makefile", "/d/makefile", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leavesOut(c.pattern, c.path, c.folder), c.leftOut)
            << c.pattern << " on " << c.path << (c.folder ? " (folder)" : "");
}

// Patterns made to make a matcher that tries one way after another take exponential time; this
// one follows all ways at once, so each finishes in the pattern's parts times the path's bytes.
TEST(ExclusionPatterns, PathologicalPatternsAreMatchedInBoundedWork) {
    // Adjacent stars can share out the 200 bytes in a huge number of ways.
    EXPECT_TRUE(leavesOut(std::string(10000, '*'), "/d/" + std::string(200, 'a'), false));
    std::string stars;
    for (int i = 0; i < 2000; ++i) stars += "*a";
    // The pattern needs 2000 "a" and a final "b", so 255 "a" cannot match, and a backtracking
    // matcher would try every split before giving up.
    EXPECT_FALSE(leavesOut(stars + "b", "/d/" + std::string(255, 'a'), false));
    std::string deep;
    for (int i = 0; i < 60; ++i) deep += "**/a/";
    std::string path;
    for (int i = 0; i < 400; ++i) path += "/a";
    // No level is named "b", so the 60 "**" have to be ruled out in all their placements over 400
    // levels.
    EXPECT_FALSE(leavesOut(deep + "b", path, true));
    // Here 61 levels are matched by name and the "**" take up the other 339.
    EXPECT_TRUE(leavesOut(deep + "a", path, true));
}

TEST(ExclusionPatterns, RefusedPatternsSayWhy) {
    const struct {
        // A std::string built with its length, so that the NUL inside "a\0b" reaches add instead
        // of ending the pattern.
        std::string pattern;
        const char* reason;
    } refused[] = {
        {"!keep", "!"},
        {"[abc", "[ が閉じていません"},
        {"a[!", "[ が閉じていません"},
        {"[[:nope:]]", "[:nope:]"},
        {"trail\\", "末尾の \\"},
        {"", "空"},
        {"/", "名前の部分がありません"},
        {std::string("a\0b", 3), "NUL"},
    };
    for (const auto& [pattern, reason] : refused) {
        ExclusionPatterns patterns;
        std::string error;
        EXPECT_FALSE(patterns.add(pattern, error)) << pattern;
        EXPECT_THAT(error, HasSubstr(reason)) << pattern;
        // A refusal must leave nothing half added to the set.
        EXPECT_TRUE(patterns.empty()) << pattern;
    }
}

TEST(ExclusionPatterns, PatternFilesAreReadAsGitignoreReadsThem) {
    ExclusionPatterns patterns;
    std::string error;
    // The byte order mark is a literal of its own because a hex escape runs on over hex digits:
    // "\xBF" directly before "first" would take in the "f". The last line has no newline and must
    // still count.
    ASSERT_TRUE(
        patterns.addLines("\xEF\xBB\xBF"
                          "first\n"
                          "# a comment\n"
                          "\n"
                          "   \n"
                          "spaced   \n"
                          "kept\\ \n"
                          "crlf\r\n"
                          " lead\n"
                          "\\#hash\n"
                          "last",
                          "f", error))
        << error;
    std::string scratch;
    // None of these patterns ends in "/", so a match has to be Any.
    const auto out = [&](std::string_view name) {
        return patterns.match("/d", name, scratch) == ExclusionPatterns::Match::Any;
    };
    for (const char* name : {"first", "spaced", "kept ", "crlf", " lead", "#hash", "last"})
        EXPECT_TRUE(out(name)) << name;
    // The raw forms of the lines must not match: this shows that the mark, the unescaped trailing
    // spaces and the carriage return were dropped, and that the leading space was kept.
    for (const char* name : {"# a comment", "spaced   ", "kept", "crlf\r", "lead",
                             "\xEF\xBB\xBF"
                             "first"})
        EXPECT_FALSE(out(name)) << name;
}

TEST(ExclusionPatterns, RefusedPatternFilesNameTheLine) {
    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {"a\n\n# c\n!b\n", "list (4行目): ﾊﾟﾀｰﾝ \"!b\" は使えません"},
        {"ok\nx[y\n", "list (2行目): ﾊﾟﾀｰﾝ \"x[y\" は使えません"},
        {std::string("a\nb\0c\n", 6), "list (2行目) はﾃｷｽﾄﾌｧｲﾙではありません"},
    };
    for (const auto& [text, message] : refused) {
        ExclusionPatterns patterns;
        std::string error;
        EXPECT_FALSE(patterns.addLines(text, "list", error));
        EXPECT_THAT(error, HasSubstr(message));
    }
}

TEST(ExclusionPatterns, PatternFilesThatAreNoFilesOfPatternsAreRefused) {
    TestTree tree;
    tree.folder("folder");
    // One byte past the limit is enough to be refused.
    tree.file("big", ExclusionPatterns::kMaxFileSize + 1);
    const struct {
        std::string path;
        const char* message;
    } refused[] = {
        {tree / "folder", "を読めません: フォルダです"},
        {tree / "missing", "を読めません"},
        {tree / "big", "を読めません: 大きすぎます"},
    };
    for (const auto& [path, message] : refused) {
        ExclusionPatterns patterns;
        std::string error;
        EXPECT_FALSE(patterns.addFile(path, error)) << path;
        EXPECT_THAT(error, HasSubstr(message)) << path;
        // The message has to name the file as well as the reason.
        EXPECT_THAT(error, HasSubstr(path)) << path;
    }
}

}  // namespace
}  // namespace lumbrix::test
