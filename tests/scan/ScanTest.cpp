#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ScanOptions.h"
#include "ScanOutput.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

std::optional<ScanOptions> parse(std::vector<std::string> arguments, std::string* error = nullptr) {
    std::string message;
    auto options = ScanOptions::parse(arguments, "PC01", "/home/me", message);
    if (error) *error = message;
    return options;
}

TEST(ScanOptions, ArgumentsBecomeTheRunsSettings) {
    const auto computer =
        parse({"--computer", "--removable", "--network", "--cdrom", "--compressed"});
    ASSERT_TRUE(computer);
    EXPECT_EQ(std::get<SearchSettings::Computer>(computer->settings.target).name, "\\\\PC01");
    EXPECT_TRUE(computer->settings.searchRemovable && computer->settings.searchNetwork &&
                computer->settings.searchCdRom && computer->settings.wantCompressed);
    EXPECT_TRUE(computer->settings.skipSmall);
    EXPECT_EQ(computer->settings.limitMegabytes, 2);

    EXPECT_EQ(computer->settings.workers, 0) << "the run chooses the workers";

    const auto folder = parse({"--all", "--limit", "7", "--workers=3", "music/"});
    ASSERT_TRUE(folder);
    EXPECT_EQ(std::get<SearchSettings::Folder>(folder->settings.target).path, "/home/me/music");
    EXPECT_FALSE(folder->settings.skipSmall);
    EXPECT_EQ(folder->settings.limitMegabytes, 7);
    EXPECT_EQ(folder->settings.workers, 3);
    EXPECT_EQ(parse({"--workers", "1", "/x"})->settings.workers, 1);
}

// The rule's own cases are in its test; one that only the rule reads this way shows it is used.
TEST(ScanOptions, LimitTextGoesThroughTheLimitRule) {
    EXPECT_EQ(parse({"--limit=$A", "/x"})->settings.limitMegabytes, 10);
}

// The scanner speaks Japanese, as the window does, whatever the locale.
TEST(ScanOptions, BadArgumentsAreRefusedWithAReason) {
    for (const auto& [arguments, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{}, "検索するﾌｫﾙﾀﾞか --computer を指定して下さい"},
             {{"--computer", "/x"}, "ﾌｫﾙﾀﾞと --computer の両方は指定できません"},
             {{"/x", "/y"}, "ﾌｫﾙﾀﾞが 2 つ以上指定されています"},
             {{"--limit"}, "--limit には MB 数を指定して下さい"},
             {{"--bogus", "/x"}, "不明なｵﾌﾟｼｮﾝです: --bogus"},
             {{""}, "ﾌｫﾙﾀﾞが空の文字列です"},
             {{"--save"}, "--save にはﾌｧｲﾙを指定して下さい"},
             {{"--compare=", "/x"}, "--compare にはﾌｧｲﾙを指定して下さい"},
             {{"--workers"}, "--workers にはｽﾚｯﾄﾞ数を指定して下さい"},
             {{"--workers", "0", "/x"},
              "--workers には 1 から 256 までのｽﾚｯﾄﾞ数を指定して下さい (\"0\" は使えません)"},
             {{"--workers=2x", "/x"}, "(\"2x\" は使えません)"},
             {{"--workers=-1", "/x"}, "(\"-1\" は使えません)"},
             {{"--workers", "257", "/x"}, "(\"257\" は使えません)"},
             {{"--folders", "0", "/x"},
              "--folders には 1 以上のﾌｫﾙﾀﾞ数を指定して下さい (\"0\" は使えません)"},
             {{"--folders=x", "/x"}, "(\"x\" は使えません)"},
             {{"--csv", "--folders", "2", "--duplicates", "/x"},
              "--csv では --folders と --duplicates を同時に指定できません"},
             {{"--types=0", "/x"},
              "--types には 1 以上の種類数を指定して下さい (\"0\" は使えません)"},
             {{"--csv", "--types", "2", "--folders", "1", "/x"},
              "--csv では --types と --folders を同時に指定できません"},
             {{"--csv", "--types", "2", "--duplicates", "/x"},
              "--csv では --types と --duplicates を同時に指定できません"},
             {{"--csv", "--types", "2", "--cleanup", "/x"},
              "--csv では --types と --cleanup を同時に指定できません"},
             {{"--csv", "--cleanup", "--folders", "2", "/x"},
              "--csv では --cleanup と --folders を同時に指定できません"},
             {{"--csv", "--duplicates", "--cleanup", "/x"},
              "--csv では --cleanup と --duplicates を同時に指定できません"},
             {{"--ncdu-export", "e.json", "--computer"}, "(--computer とは使えません)"},
             {{"--ncdu-export=-", "--csv", "/x"},
              "--ncdu-export - では --csv, --folders, --types, --duplicates, --cleanup は使えません"}}) {
        std::string error;
        EXPECT_FALSE(parse(arguments, &error));
        EXPECT_THAT(error, ::testing::EndsWith(message));
    }
    EXPECT_TRUE(parse({"--", "--computer"})) << "after --, a folder may start with a dash";
}

// The patterns of --exclude and of every --exclude-from file are all taken, in order; a refused
// one stops the parse, named with its file and line.
TEST(ScanOptions, ExclusionsAreTakenFromPatternsAndFiles) {
    TestTree tree;
    std::ofstream(tree / "list") << "# build output\nbuild/\n";
    std::ofstream(tree / "more") << "*.o\n";
    std::ofstream(tree / "bad") << "ok\n\n!back\n";
    const auto options =
        parse({"--exclude", "node_modules", "--exclude-from", tree / "list", "--exclude=/srv/tmp",
               "--exclude-from=" + tree / "more", "--exclude-caches", "/x"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->settings.excludeCaches);
    EXPECT_FALSE(parse({"/x"})->settings.excludeCaches);
    const ExclusionPatterns& patterns = options->settings.exclusions;
    std::string scratch;
    using Match = ExclusionPatterns::Match;
    EXPECT_EQ(patterns.match("/a", "node_modules", scratch), Match::Any);
    EXPECT_EQ(patterns.match("/a", "build", scratch), Match::FoldersOnly);
    EXPECT_EQ(patterns.match("/srv", "tmp", scratch), Match::Any);
    EXPECT_EQ(patterns.match("/a/srv", "tmp", scratch), Match::None);
    EXPECT_EQ(patterns.match("/a", "x.o", scratch), Match::Any);

    for (const auto& [arguments, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--exclude"}, "--exclude にはﾊﾟﾀｰﾝを指定して下さい"},
             {{"--exclude", "[a-", "/x"}, "ﾊﾟﾀｰﾝ \"[a-\" は使えません: [ が閉じていません"},
             {{"--exclude=!x", "/x"}, "ﾊﾟﾀｰﾝ \"!x\" は使えません"},
             {{"--exclude-from", tree / "bad", "/x"},
              tree / "bad" + " (3行目): ﾊﾟﾀｰﾝ \"!back\" は使えません"},
             {{"--exclude-from", tree.path(), "/x"}, "を読めません: フォルダです"},
             {{"--exclude-from="}, "--exclude-from にはﾌｧｲﾙを指定して下さい"}}) {
        std::string error;
        EXPECT_FALSE(parse(arguments, &error)) << arguments[0];
        EXPECT_THAT(error, ::testing::HasSubstr(message));
    }
}

// Runs `command` in the shell with LUMBRIX_SCAN standing for the scanner; its output (standard
// output and error together unless the command sends them elsewhere) and exit status.
std::string runShell(const std::string& command, int& status) {
    const std::string script = "(SCAN='" + std::string(LUMBRIX_SCAN) + "'; " + command + ") 2>&1";
    std::FILE* pipe = popen(script.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    status = WEXITSTATUS(pclose(pipe));
    return out;
}

// Runs the scanner with `arguments` and `environment` (assignments that stand before it), its
// standard output and error together.
std::string runScanner(const std::string& environment, const std::string& arguments, int& status) {
    return runShell(environment + "$SCAN " + arguments, status);
}

std::string runScanner(const std::string& arguments, int& status) {
    return runShell("$SCAN " + arguments, status);
}

TEST(ScanCommand, PrintsTheReportThenBothListsLargestFirst) {
    TestTree tree;
    tree.file("one\tmega", 1 << 20);
    tree.sparse("sub/five\ngig", 5ull << 30);
    tree.file("sub/empty", 0);
    int status = -1;
    const std::string out = runScanner("--all --compressed " + tree.path(), status);
    EXPECT_EQ(status, 0);
    const std::string lists = out.substr(out.find("\n\n", out.find("ﾌｧｲﾙを抽出しました")) + 2);
    const std::string sub = tree / "sub";
    EXPECT_THAT(lists.substr(0, lists.find("\n\n")),
                ::testing::StartsWith("five\\ngig\t5368709120\t" + sub + "\none\\tmega\t1048576\t" +
                                      tree.path() + "\nempty\t0\t" + sub));
    EXPECT_THAT(lists, ::testing::HasSubstr("\nempty\t0\t0\t100\t" + sub + "\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("1ﾌｫﾙﾀﾞ, 3ﾌｧｲﾙを検索しました"));

    EXPECT_THAT(runScanner("--limit", status), ::testing::HasSubstr("使い方: lumbrix-scan"));
    EXPECT_EQ(status, 2);
}

// Outside a Japanese locale too, no text of the C library is mixed into the Japanese sentences.
TEST(ScanCommand, MessagesAreJapaneseWithTheSystemsReason) {
    TestTree tree;
    tree.file("a-file", 10);
    for (const auto& [arguments, message] : std::vector<std::pair<std::string, std::string>>{
             {"--compare " + (tree / "missing.lumbrix") + " " + tree.path(),
              "lumbrix-scan: " + (tree / "missing.lumbrix") +
                  " を読み込めません: ファイルまたはフォルダがありません\n"},
             {"--compare " + tree.path() + " " + tree.path(),
              "lumbrix-scan: " + tree.path() + " を読み込めません: フォルダです\n"},
             {"--help", "使い方: lumbrix-scan"},
             {"--bogus", "lumbrix-scan: 不明なｵﾌﾟｼｮﾝです: --bogus\n使い方: lumbrix-scan"}}) {
        int status = -1;
        const std::string out = runScanner("LC_ALL=C.UTF-8 LANG=C.UTF-8 ", arguments, status);
        EXPECT_THAT(out, ::testing::StartsWith(message)) << arguments;
    }
}

TEST(ScanCommand, SavesComparesWithAnEarlierRunAndWritesCsv) {
    TestTree tree;
    tree.file("grows", 1000);
    tree.file("goes", 2000);
    tree.file("bad\xff,name", 10);
    const std::string saved = tree / "earlier.lumbrix";
    int status = -1;
    runScanner("--all --save " + saved + " " + tree.path(), status);
    ASSERT_EQ(status, 0);

    tree.file("grows", 1500);
    ::unlink((tree / "goes").c_str());
    tree.file("new", 5);
    std::string out = runScanner("--all --compare=" + saved + " " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::ContainsRegex(
                         "------ 比較\\(今回の検索結果 と earlier\\.lumbrix "
                         "\\([0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\)\\) -----\n"))
        << "the window's form of the earlier run's time";
    EXPECT_THAT(out, ::testing::HasSubstr("\ngrows\t1500\t" + tree.path() + "\t+500\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("\nnew\t5\t" + tree.path() + "\t新規\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("  消えたﾌｧｲﾙ:1ﾌｧｲﾙ, 合計 2000 ﾊﾞｲﾄ\n    2000\t" +
                                          tree.path() + "/goes\n"));

    out = runScanner("--all --csv " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::StartsWith("\xef\xbb\xbf名前,ｻｲｽﾞ,場所\r\n"
                                           "grows,1500,"));
    EXPECT_THAT(out, ::testing::HasSubstr("\"bad\xef\xbf\xbd,name\",10,"));
    EXPECT_THAT(out, ::testing::HasSubstr("1ﾌｧｲﾙの名前または場所は UTF-8 ではない"));

    std::FILE* broken = std::fopen(saved.c_str(), "a");
    std::fputs("more\n", broken);
    std::fclose(broken);
    out = runScanner("--compare " + saved + " " + tree.path(), status);
    EXPECT_EQ(status, 2);
    EXPECT_THAT(out, ::testing::HasSubstr("earlier.lumbrix"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("検索開始")));
}

// --duplicates prints the groups instead of the lists, as text with the rows' escaping or as CSV,
// and --save keeps them in the results file.
TEST(ScanCommand, PrintsAndSavesTheGroupsOfCopies) {
    TestTree tree;
    const std::string copy(5000, 'c');
    for (const char* name : {"a", "sub/b\tc"}) {
        tree.folder("sub");
        std::FILE* file = std::fopen((tree / name).c_str(), "w");
        std::fputs(copy.c_str(), file);
        std::fclose(file);
    }
    tree.file("other", 5000);
    ASSERT_EQ(::link((tree / "a").c_str(), (tree / "a-link").c_str()), 0);
    const std::string saved = tree / "run.lumbrix";
    int status = -1;
    std::string out = runScanner("--all --duplicates --save " + saved + " " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::HasSubstr("  ﾊｰﾄﾞﾘﾝｸ:      2ﾌｧｲﾙに別の名前があります\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("      1ｸﾞﾙｰﾌﾟ、ｺﾋﾟｰを削除すると 5000 ﾊﾞｲﾄ空きます\n\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("1\t5000\tｺﾋﾟｰ\tb\\tc\t" + (tree / "sub") + "\n"));
    EXPECT_THAT(out, ::testing::ContainsRegex("1\t5000\t(ｺﾋﾟｰ|ﾘﾝｸ)\ta-link\t"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("\tother")));
    std::ifstream file(saved);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::StartsWith("Lumbrix results 3\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("\nduplicates\t1\n5000\t"));

    out = runScanner("--all --duplicates --csv " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::StartsWith("\xef\xbb\xbfｸﾞﾙｰﾌﾟ,ｻｲｽﾞ,種類,名前,場所\r\n1,5000,"));
    EXPECT_THAT(out, ::testing::HasSubstr("1,5000,ｺﾋﾟｰ,b\tc," + (tree / "sub") + "\r\n"));
}

// A copy that cannot be read is in no group, and the report says so, naming it as a folder that
// cannot be searched is named; the run is not whole (status 1). Run as an unprivileged user, as
// rights do not stop root.
TEST(ScanCommand, AnUnreadableCopyIsNamed) {
    TestTree tree;
    const std::string copy(5000, 'c');
    for (const char* name : {"a", "b", "closed"}) std::ofstream(tree / name) << copy;
    ::chmod((tree / "closed").c_str(), 0);
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    int status = -1;
    const std::string out = runShell(user + "$SCAN --all --duplicates " + tree.path(), status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_THAT(out, ::testing::HasSubstr("      1ｸﾞﾙｰﾌﾟ、ｺﾋﾟｰを削除すると 5000 ﾊﾞｲﾄ空きます\n"));
    EXPECT_THAT(out, ::testing::HasSubstr(
                         "  読めないﾌｧｲﾙ:      1ﾌｧｲﾙ (重複の検索から除きました)\n  読込ｴﾗｰ " +
                         (tree / "closed") + "\n"));
}

// The largest folders follow the lists, with their growth when compared, and --csv gives them as
// CSV; every file counts, whatever the limit, and so do the folders' own entries, as with du -b.
TEST(ScanCommand, FoldersListsTheLargestFoldersAfterTheLists) {
    TestTree tree;
    tree.file("a/small", 1000);
    tree.file("a/b/small", 3000);
    tree.file("c\t\xff/small", 500);
    const auto entry = [&](const std::string& folder) {
        struct stat status {};
        lstat((tree / folder).c_str(), &status);
        return std::uint64_t(status.st_size);
    };
    const std::string saved = tree / "../earlier-folders.lumbrix";
    int status = -1;
    runScanner("--save " + saved + " " + tree.path(), status);
    ASSERT_EQ(status, 0);
    const std::uint64_t bBefore = entry("a/b");
    tree.file("a/b/more", 100);
    const std::uint64_t b = 3100 + entry("a/b");
    const std::uint64_t a = 1000 + entry("a") + b;
    const std::uint64_t top = a + 500 + entry("c\t\xff") + entry(".");
    const std::string growth = "\t+" + std::to_string(100 + entry("a/b") - bBefore);

    std::string out = runScanner("--folders 3 --compare " + saved + " " + tree.path(), status);
    ::unlink(saved.c_str());
    EXPECT_EQ(status, 0);
    // Total, files, path and growth; the size on disk depends on the file system.
    std::vector<std::string> folders;
    std::istringstream lines(out.substr(out.rfind("\n\n") + 2));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        folders.push_back(line.substr(0, first) + line.substr(second));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{
                           std::to_string(top) + "\t4\t" + tree.path() + growth,
                           std::to_string(a) + "\t3\t" + tree.path() + "/a" + growth,
                           std::to_string(b) + "\t2\t" + tree.path() + "/a/b" + growth}));
    EXPECT_THAT(out, ::testing::HasSubstr("  増加の大きいﾌｫﾙﾀﾞ:\n    " + growth.substr(1) + "\t" +
                                          tree.path() + "/a/b\n"));

    out = runScanner("--csv --folders=10 " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::StartsWith("\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,場所\r\n" +
                                           std::to_string(top) + ","));
    EXPECT_THAT(out, ::testing::HasSubstr(",1," + tree.path() + "/c\t\xef\xbf\xbd\r\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("1ﾌｫﾙﾀﾞの場所は UTF-8 ではない"));
}

// The kinds of file follow the lists as a count made from find's output alone says they are,
// whatever the limit and however odd the names; with --compare each gets its growth and the
// report names what grew and what went, and --csv gives them as CSV.
TEST(ScanCommand, TypesListsTheKindsAsFindCountsThem) {
    TestTree tree;
    tree.file("big.ISO", 3 << 20);
    tree.file("a/b.tar.GZ", 3000);
    tree.file("a/.tar.gz", 30);
    tree.file("a/.bashrc", 10);
    tree.file("a/ends.", 1);
    tree.file("a/no extension", 2);
    tree.file("a/t.a\tb", 3);
    tree.file("a/odd.\xff", 4);
    tree.file("a/long.abcdefghijklm", 5);
    tree.file("c/one.log", 700);
    ::link((tree / "c/one.log").c_str(), (tree / "a/other-name.txt").c_str());
    tree.symlink("c/link.iso", "../big.ISO");
    const std::string saved = tree / "../earlier-kinds.lumbrix";
    int status = -1;
    runScanner("--save " + saved + " " + tree.path(), status);
    ASSERT_EQ(status, 0);
    tree.file("c/two.log", 300);
    tree.file("c/new.flac", 99);
    ::unlink((tree / "a/.bashrc").c_str());
    ::unlink((tree / "a/ends.").c_str());

    const std::string byFind =
        runShell("bash " + std::string(KINDS_BY_FIND) + " '" + tree.path() + "'", status);
    ASSERT_EQ(status, 0) << byFind;
    std::string out = runScanner("--types 1000 --compare " + saved + " " + tree.path(), status);
    ::unlink(saved.c_str());
    EXPECT_EQ(status, 0);
    std::string kinds = out.substr(out.rfind("\n\n") + 2);
    // The growth column aside, the same lines in the same order.
    std::string withoutGrowth;
    std::istringstream lines(kinds);
    for (std::string line; std::getline(lines, line);)
        withoutGrowth += line.substr(0, line.rfind('\t')) + '\n';
    EXPECT_EQ(withoutGrowth, byFind);
    EXPECT_THAT(kinds, ::testing::HasSubstr("\t2\t.iso\t0\n")) << "a symbolic link counts too";
    EXPECT_THAT(kinds, ::testing::HasSubstr("\t2\t.log\t+300\n"));
    EXPECT_THAT(kinds, ::testing::HasSubstr("\t1\t.flac\t新規\n"));
    EXPECT_THAT(kinds, ::testing::HasSubstr("\t1\t.a\\tb\t0\n"));
    EXPECT_THAT(kinds, ::testing::HasSubstr("\t2\t\t-11\n")) << "those without an extension";
    EXPECT_THAT(out,
                ::testing::HasSubstr("  新規:1種類, 増加:1種類, 減少:1種類, 変化なし:5種類\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("  増加の大きい種類:\n    +300\t.log\n"));

    out = runScanner("--csv --types 1 " + tree.path(), status);
    EXPECT_EQ(status, 0);
    std::string largest = byFind.substr(0, byFind.find('\n'));
    std::replace(largest.begin(), largest.end(), '\t', ',');
    EXPECT_EQ(out, "\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,拡張子\r\n" + largest + "\r\n");
}

// What `du -b` says of the folder at `path`: its files and every folder's own entry; and how
// many files.
std::pair<std::uint64_t, std::uint64_t> duBytes(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    std::pair<std::uint64_t, std::uint64_t> total{std::uint64_t(status.st_size), 0};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        lstat(entry.path().c_str(), &status);
        total.first += std::uint64_t(status.st_size);
        total.second += !S_ISDIR(status.st_mode);
    }
    return total;
}

// A home folder with a node_modules, a Rust target, a Python venv, a trash and a tagged cache
// beside folders that only look like them: each is printed with its rule, largest first, and the
// sum adds them up; --csv gives the same as a table.
TEST(ScanCommand, CleanupPrintsTheReclaimableFoldersOfAHome) {
    TestTree tree;
    const auto write = [&](const std::string& relative, const std::string& text) {
        tree.file(relative, 0);
        std::ofstream(tree / relative) << text;
    };
    tree.file("web/package.json", 10);
    tree.file("web/node_modules/left-pad/index.js", 30000);
    tree.file("rust/Cargo.toml", 10);
    tree.file("rust/target/debug/app", 50000);
    tree.file("rust/src/target/main.rs", 10);
    tree.file("py/.venv/pyvenv.cfg", 10);
    tree.file("py/.venv/lib/x.py", 10000);
    tree.file("py/venv/notes.txt", 10);
    tree.file(".local/share/Trash/files/old.txt", 7000);
    tree.file(".local/share/Trash/info/old.txt.trashinfo", 50);
    write("blobs/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55");
    tree.file("blobs/data", 20000);
    write("notes/CACHEDIR.TAG", "Signature: not a cache");
    const std::vector<std::pair<std::string, std::string>> reclaimable = {
        {"rust/target", "cargo-target"},
        {"web/node_modules", "node-modules"},
        {"blobs", "cache-tag"},
        {".local/share/Trash", "trash"},
        {"py/.venv", "python-venv"}};
    std::vector<std::string> expected;
    std::uint64_t sum = 0;
    for (const auto& [relative, rule] : reclaimable) {
        const auto [bytes, files] = duBytes(tree / relative);
        sum += bytes;
        expected.push_back(std::to_string(bytes) + "\t" + std::to_string(files) + "\t" + rule +
                           "\t" + (tree / relative));
    }
    std::string grouped = std::to_string(sum);
    for (std::size_t i = grouped.size(); i > 3; i -= 3) grouped.insert(i - 3, ",");

    int status = -1;
    const std::string home = "HOME=" + tree.path() + " ";
    std::string out = runScanner(home, "--cleanup " + tree.path(), status);
    EXPECT_EQ(status, 0);
    const std::string block = out.substr(out.rfind("\n\n") + 2);
    std::vector<std::string> lines;
    std::istringstream read(block);
    for (std::string line; std::getline(read, line);) {
        // The size on disk depends on the file system.
        const std::size_t first = line.find('\t');
        lines.push_back(first == std::string::npos
                            ? line
                            : line.substr(0, first) + line.substr(line.find('\t', first + 1)));
    }
    expected.push_back("ｸﾘｰﾝｱｯﾌﾟ候補: 5 ﾌｫﾙﾀﾞ, " + grouped + " ﾊﾞｲﾄ");
    EXPECT_EQ(lines, expected);

    out = runScanner(home, "--cleanup --csv " + tree.path(), status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out,
                ::testing::StartsWith("\xef\xbb\xbf合計ｻｲｽﾞ,ﾃﾞｨｽｸ上のｻｲｽﾞ,ﾌｧｲﾙ数,規則,場所\r\n" +
                                      expected[0].substr(0, expected[0].find('\t')) + ","));
    EXPECT_THAT(out, ::testing::HasSubstr(",cache-tag," + (tree / "blobs") + "\r\n"));
}

// Like find and du: 1 when some folder could not be searched, the report and lists still printed.
// A pattern refused ends the scanner with status 2 before any walk: no report is begun. Accepted
// ones leave their folders out, each named in the report.
TEST(ScanCommand, ExclusionsLeaveFoldersOutOrStopBeforeTheSearch) {
    TestTree tree;
    tree.sparse("keep/big", 3 << 20);
    tree.sparse("node_modules/big", 3 << 20);
    tree.sparse("cache/big", 3 << 20);
    std::ofstream(tree / "cache/CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc55";
    int status = -1;
    std::string out = runScanner("--exclude node_modules --exclude-caches " + tree.path(), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, ::testing::HasSubstr("  ｽｷｯﾌﾟ(除外) " + tree / "node_modules\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("  ｽｷｯﾌﾟ(除外) " + tree / "cache\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("1ﾌｫﾙﾀﾞ, 1ﾌｧｲﾙを検索しました"));
    EXPECT_THAT(out, ::testing::HasSubstr("\nbig\t3145728\t" + tree / "keep\n"));

    out = runScanner("--exclude node_modules --exclude 'x[' " + tree.path(), status);
    EXPECT_EQ(status, 2);
    EXPECT_THAT(out, ::testing::StartsWith("lumbrix-scan: ﾊﾟﾀｰﾝ \"x[\" は使えません"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("検索開始")));
}

TEST(ScanCommand, ExitStatusTellsWhetherEverythingWasRead) {
    TestTree tree;
    tree.file("a-file", 10);
    tree.sparse("sub/big", 3 << 20);
    for (const auto& [arguments, expected] :
         std::vector<std::pair<std::string, int>>{{tree.path(), 0},
                                                  {tree / "no-such-folder", 1},
                                                  {tree / "a-file", 1},
                                                  {"--workers 100000 " + tree.path(), 2},
                                                  {"--bogus", 2}}) {
        int status = -1;
        const std::string out = runScanner(arguments, status);
        EXPECT_EQ(status, expected) << arguments << '\n' << out;
        if (expected < 2) {
            EXPECT_THAT(out, ::testing::HasSubstr("ﾌｧｲﾙを抽出しました")) << arguments;
        }
    }
}

// Output that is lost is an error, said on standard error with status 1, as with find and du; a
// reader that went away is not (its pipe is closed quietly). The same for a results file that
// cannot be saved.
TEST(ScanCommand, LostOutputEndsWithAMessageAndStatusOne) {
    TestTree tree;
    tree.file("a", 10);
    const std::string full = "ディスクに空きがありません";
    struct Case {
        std::string command;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"$SCAN --all " + tree.path() + " >/dev/full", 1, "標準出力に書き込めません: " + full},
        {"$SCAN --all --csv " + tree.path() + " >/dev/full", 1,
         "標準出力に書き込めません: " + full},
        {"$SCAN --all " + tree.path() + " >&-", 1, "標準出力に書き込めません: "},
        {"$SCAN --all --save /dev/full " + tree.path() + " >/dev/null", 1,
         "/dev/full に保存できません: " + full},
        {"$SCAN --all --save " + tree.path() + " " + tree.path() + " >/dev/null", 1,
         "ﾌｫﾙﾀﾞには保存できません"},
        {"$SCAN --all --save /dev/null " + tree.path() + " >/dev/null", 0, ""},
        {"$SCAN --all " + tree.path() + " | head -c 1 >/dev/null; exit 0", 0, ""},
        {"$SCAN --help >/dev/full", 1, "標準出力に書き込めません: " + full},
    };
    for (const Case& k : cases) {
        int status = -1;
        const std::string out = runShell(k.command, status);
        EXPECT_EQ(status, k.status) << k.command << '\n' << out;
        if (k.message.empty())
            EXPECT_EQ(out, "") << k.command;
        else
            EXPECT_THAT(out, ::testing::HasSubstr(k.message)) << k.command;
    }
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode)) << "a save to /dev/null leaves /dev/null as it was";
}

// Running out of memory is said in one line with status 2, never an abort: here reading an
// earlier results file whose report takes more than the process may have (the scanner itself
// runs within the limit, else the test proves nothing and is skipped).
TEST(ScanCommand, RunningOutOfMemoryIsSaidWithStatusTwo) {
    TestTree tree;
    tree.file("a", 10);
    const std::string file = tree / "big-report.lumbrix";
    {
        std::ofstream out(file);
        out << "Lumbrix results 2\ncomputer\tpc\ntarget\t1\t/x\nlimit\t2\noptions\n"
               "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\n"
               "version\t0.1.0\nreport\t300000\n";
        const std::string line(100, 'x');
        for (int i = 0; i < 300000; ++i) out << line << '\n';
        out << "rows\t0\nfolders\t0\nduplicates\t-\nend\n";
    }
    const std::string limit = "ulimit -v 100000; ";
    int status = -1;
    runShell(limit + "$SCAN " + tree.path() + " >/dev/null 2>&1", status);
    if (status != 0) GTEST_SKIP() << "the scanner does not start within 100 MB here";
    const std::string out = runShell(limit + "$SCAN --compare " + file + " " + tree.path(), status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(out, "lumbrix-scan: ﾒﾓﾘが足りません\n");
}

// Every path the report shows follows the rows' escaping, so a name cannot forge a line.
TEST(ScanCommand, PathsInTheReportAreEscapedAsInTheRows) {
    TestTree tree;
    tree.file("x\tforged\nrow/a", 10);
    int status = -1;
    const std::string out = runScanner("--all '" + (tree / "x\tforged\nrow") + "'", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, ::testing::HasSubstr("検索ﾌｫﾙﾀﾞは " + tree.path() + "/x\\tforged\\nrow です"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("\nrow")));
}

// Process ids of the children of `pid`, from /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    for (pid_t child; file >> child;) children.push_back(child);
    return children;
}

// How many threads the process `pid` runs.
int threadsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return 0;
}

// Waits until a thread of the scanner that the relay `relay` started waits for a FIFO's reader.
bool waitUntilOpeningAFifo(pid_t relay) {
    for (int wait = 0; wait < 20000; ++wait) {
        for (const pid_t scanner : childrenOf(relay))
            for (const auto& task : std::filesystem::directory_iterator(
                     "/proc/" + std::to_string(scanner) + "/task",
                     std::filesystem::directory_options::skip_permission_denied)) {
                std::ifstream file(task.path() / "wchan");
                std::string channel;
                file >> channel;
                if (channel.find("fifo") != std::string::npos ||
                    channel.find("partner") != std::string::npos)
                    return true;
            }
        ::usleep(1000);
    }
    return false;
}

// Ctrl+C answers after the walk too: here the save waits for a reader of the FIFO it was given.
// The report is printed, no list, and the status is 130.
TEST(ScanCommand, CtrlCAnswersWhileSaving) {
    TestTree tree;
    tree.file("a", 10);
    const std::string fifo = tree / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::execl(LUMBRIX_SCAN, LUMBRIX_SCAN, "--all", "--save", fifo.c_str(), tree.path().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // The walk of one file ends at once; the save then waits in the FIFO's open.
    EXPECT_TRUE(waitUntilOpeningAFifo(child));
    ::kill(child, SIGINT);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_THAT(out, ::testing::HasSubstr("ﾌｧｲﾙを抽出しました"));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("\na\t10\t")));
}

// Ctrl+C answers before the walk too: here a pattern file is a FIFO that nobody writes to.
TEST(ScanCommand, CtrlCAnswersWhileReadingAPatternFile) {
    TestTree tree;
    tree.file("a", 10);
    const std::string fifo = tree / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(LUMBRIX_SCAN, LUMBRIX_SCAN, "--exclude-from", fifo.c_str(), tree.path().c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_TRUE(waitUntilOpeningAFifo(child));
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
}

// A SIGINT sent to the scanner's process group without a terminal (as timeout, CI systems and
// supervisors send it) reaches the scanner and the process that relays for it: one interrupt,
// however many copies of it arrive, gives the report with its cancellation line and status 130,
// in the walk and while saving. Each run starts in a session of its own, with no terminal.
TEST(ScanCommand, OneInterruptToTheProcessGroupGivesTheReport) {
    TestTree tree;
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 500; ++file)
            tree.file("f" + std::to_string(folder) + "/" + std::to_string(file), 0);
    const std::string fifo = tree / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"--all", tree.path()}, "検索は中断されました"},
        {{"--all", "--save", fifo, tree / "f0"}, "結果ﾌｧｲﾙの保存は中断されました"},
    };
    for (const Case& k : cases) {
        for (int run = 0; run < 5; ++run) {
            int output[2];
            ASSERT_EQ(::pipe(output), 0);
            const pid_t relay = ::fork();
            if (relay == 0) {
                ::setsid();
                ::dup2(output[1], STDOUT_FILENO);
                ::close(output[0]);
                std::vector<char*> argv{const_cast<char*>(LUMBRIX_SCAN)};
                for (const std::string& argument : k.arguments)
                    argv.push_back(const_cast<char*>(argument.c_str()));
                argv.push_back(nullptr);
                ::execv(LUMBRIX_SCAN, argv.data());
                ::_exit(127);
            }
            ::close(output[1]);
            // Sent once the scanner has started its threads (its signal mask is set by then), or
            // waits for the FIFO's reader.
            if (k.arguments.size() > 2) {
                EXPECT_TRUE(waitUntilOpeningAFifo(relay));
            } else {
                for (int wait = 0; wait < 20000; ++wait) {
                    const std::vector<pid_t> scanner = childrenOf(relay);
                    if (!scanner.empty() && threadsOf(scanner.front()) > 1) break;
                    ::usleep(1000);
                }
            }
            ::kill(-relay, SIGINT);
            std::string out;
            char buffer[4096];
            for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
                out.append(buffer, std::size_t(n));
            ::close(output[0]);
            int status = 0;
            ::waitpid(relay, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130)
                << k.arguments.front() << " run " << run << ": status " << status;
            EXPECT_THAT(out, ::testing::HasSubstr("ﾌｧｲﾙを検索しました")) << run;
            // The walk may have ended before the signal: then another phase was cut short.
            if (k.arguments.size() > 2) {
                EXPECT_THAT(out, ::testing::HasSubstr(k.line)) << run;
            }
        }
    }
}

}  // namespace
}  // namespace lumbrix::test
