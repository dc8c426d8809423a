/*
 * Tests that the per-folder counts of file kinds survive being written to a results file and read
 * back, that malformed counts are refused at the right line, and that two runs can be compared
 * kind by kind. The round trip builds a store by hand, wraps it in shown results, writes it to a
 * string, reads the string into an empty store and compares by path and extension. The refusal
 * test writes the file text itself, so that it can hold lines the writer would not produce. A
 * store's tallies are set folder by folder and then resolved before its kinds are shown, compared
 * or written.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FolderTree.h"
#include "KindComparison.h"
#include "KindTally.h"
#include "QtPrinting.h"
#include "ResultOrder.h"
#include "ResultsFile.h"
#include "ShownResults.h"

namespace lumbrix::test {
namespace {

using Kind = ResultsFile::Error::Kind;
// Files, size and size on disk by folder path and extension.
using KindTexts = std::map<std::pair<std::string, std::string>,
                           std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>>;

// With shown results the counts come from them and removed folders are left out; without, from
// kinds made directly from the store. Folders without totals are skipped either way. Keys are path
// and extension text rather than ids, so two stores that number their kinds differently still
// compare equal.
KindTexts kindTexts(const ResultStore& store, const ShownResults* shown = nullptr) {
    KindTexts out;
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!store.folderHasTotals(f) || (shown && shown->folderRemoved(f))) continue;
        const ShownKinds walked(store);
        const ShownKinds& kinds = shown ? shown->kinds() : walked;
        for (const FolderKinds::Count& count : kinds.folderCounts(store, f))
            out[{store.folderPath(f), std::string(kinds.kinds()[count.kind].extension.text())}] = {
                count.files, count.size, count.diskSize};
    }
    return out;
}

// The newest time of each kind with files, by extension.
std::map<std::string, FileTime> newestTimes(const ShownKinds& kinds) {
    std::map<std::string, FileTime> out;
    // A removal can leave a kind in the list with no files, so such kinds are passed over here
    // instead of showing up with a stale time.
    for (const ShownKinds::Kind& kind : kinds.kinds())
        if (kind.files > 0) out[std::string(kind.extension.text())] = kind.newest;
    return out;
}

// Everything here is fixed, including the UTC times, so two writes of equal results give the same
// text and can be compared as strings.
ResultsFacts facts() {
    ResultsFacts facts;
    facts.computer = "pc";
    facts.settings.target = SearchSettings::Folder{"/d"};
    facts.started = QDateTime(QDate(2026, 12, 16), QTime(7, 31, 15), Qt::UTC);
    facts.ended = facts.started.addSecs(60);
    facts.version = "0.1.0";
    return facts;
}

std::string written(const ShownResults& shown) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot be used in a function that returns a string.
    EXPECT_TRUE(ResultsFile::write(buffer, facts(), {}, shown));
    return bytes.toStdString();
}

// Reads the text into the caller's store. The outcome goes to ok, and the returned error means
// something only when ok is false. The other contents of the file are dropped.
ResultsFile::Error read(const std::string& text, ResultStore& store, bool& ok) {
    QByteArray bytes = QByteArray::fromStdString(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    ok = ResultsFile::read(buffer, QStringLiteral("kinds.lumbrix"), store, contents, error);
    return error;
}

// Call this once the store is filled, since the order and the folder tree are made from it here.
ShownResults shownOf(std::shared_ptr<const ResultStore> store) {
    return ShownResults(store, ResultOrder::endOfRun(*store),
                        std::make_shared<const FolderTree>(*store), true, true);
}

// A walk's store of /d: /d holds a.txt (a row), two small files of kinds that need escaping or
// are not UTF-8, and one without an extension or time; /d/e holds b.txt (a row) and c.tar.gz, the
// newest file; /d/m is a mount point.
std::shared_ptr<ResultStore> sampleStore() {
    // Ids follow the order of adding: /d is 0, /d/e is 1 and /d/m is 2, while a.txt is row 0 and
    // b.txt row 1. The tests below use these numbers directly.
    auto store = std::make_shared<ResultStore>();
    const FolderId d = store->addFolder(kNoFolder, "/d");
    store->addRow(d, "a.txt", 5000, 8192, {1, 1, 1}, 900);
    const FolderId e = store->addFolder(d, "e");
    store->addRow(e, "b.txt", 6000, 8192, {1, 2, 1}, 800);
    const FolderId m = store->addFolder(d, "m");
    KindTally own;
    // A file that has a row is tallied with an unknown time because its row already carries it.
    // Only files without a row bring their time through the tally.
    own.add(FileExtension::of("a.txt"), 5000, 8192, kUnknownTime);
    own.add(FileExtension::of("x.t\tb\\"), 10, 4096, 300);
    own.add(FileExtension::of("y.\xff\xfe"), 20, 4096, -5);
    own.add(FileExtension::of("README"), 30, 4096, kUnknownTime);
    // The newest time among the files of /d that have no row, here the 300 of the second tally
    // line.
    store->setUnlistedNewest(d, 300);
    KindTally inE;
    inE.add(FileExtension::of("b.txt"), 6000, 8192, kUnknownTime);
    inE.add(FileExtension::of("c.TAR.GZ"), 700, 4096, 1000);
    store->setUnlistedNewest(e, 1000);
    store->setFolderTotals(m, {0, 0, 0, 0, false, FolderTotals::Skipped::OtherMount});
    // /d/e is set before /d, which makes its .txt and .tar.gz kinds 0 and 1 in the written file.
    store->kinds().setFolder(e, inE);
    store->setFolderTotals(e, {6700 + 4096, 12288 + 4096, 2, 0, false});
    store->kinds().setFolder(d, own);
    // Totals include the subfolders: 5060 is 5000 + 10 + 20 + 30 from /d itself and 6700 is 6000 +
    // 700 from /d/e, six files in all. The multiples of 4096 come on top of the file sizes, so the
    // totals are larger than the sum of the kinds.
    store->setFolderTotals(d, {5060 + 6700 + 3 * 4096, 20480 + 12288 + 3 * 4096, 6, 2, false});
    store->kinds().resolve();
    return store;
}

// The kinds come back from a file as the walk left them, and as the pages show them after
// removals (a file gone, a folder gone with its files); what is read writes the same file again.
// A store without kinds writes none, and reads back without.
TEST(KindsFile, KindsComeBackFolderByFolder) {
    const std::shared_ptr<ResultStore> store = sampleStore();
    const ShownResults shown = shownOf(store);
    // Five kinds and six counts, four in /d and two in /d/e. A tab and a backslash in an extension
    // are escaped, bytes that are not UTF-8 go out as they are, and no extension becomes a dash.
    // Counts start with folder 0 although /d/e was tallied first, and a.txt's count has a dash for
    // its time because the row holds it.
    const std::string text = written(shown);
    // Kinds in the order the walk met them, here /d/e's first.
    EXPECT_NE(
        text.find(
            "\nkinds\t5\t6\n.txt\n.tar.gz\n.t\\tb\\\\\n.\xff\xfe\n-\n0\t0\t1\t5000\t8192\t-\n"),
        std::string::npos)
        << text;
    auto back = std::make_shared<ResultStore>();
    bool ok = false;
    read(text, *back, ok);
    ASSERT_TRUE(ok) << text;
    EXPECT_TRUE(back->kinds().known());
    EXPECT_EQ(kindTexts(*back), kindTexts(*store));
    // The 900 for txt is the later of the two row times, 900 and 800, as both tallies left it
    // unknown. The -5 must come back as a real time, distinct from an unknown one.
    EXPECT_EQ(newestTimes(ShownKinds(*back)),
              (std::map<std::string, FileTime>{{"txt", 900},
                                               {"tar.gz", 1000},
                                               {"t\tb\\", 300},
                                               {"\xff\xfe", -5},
                                               {"", kUnknownTime}}));
    EXPECT_EQ(written(shownOf(back)), text);

    const RowId a = 0;
    const FolderId e = 1;
    // Removes one row and one whole folder. That leaves the three kinds of /d that have no row.
    const ShownResults removed = shown.afterRemoval({{a}, {e}});
    ResultStore left;
    read(written(removed), left, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(kindTexts(left), kindTexts(*store, &removed));
    EXPECT_EQ(kindTexts(left).size(), 3u) << "a.txt's kind is gone with it, and /d/e";
    EXPECT_EQ(newestTimes(ShownKinds(left)), newestTimes(removed.kinds()));

    // Folder totals without tallies: the section is then a single dash, which must read back as
    // kinds not known rather than as none found.
    auto bare = std::make_shared<ResultStore>();
    bare->setFolderTotals(bare->addFolder(kNoFolder, "/d"), {10, 10, 1, 0, false});
    const std::string none = written(shownOf(bare));
    EXPECT_NE(none.find("\nkinds\t-\ncleanup\t0\nduplicates"), std::string::npos) << none;
    ResultStore noKinds;
    read(none, noKinds, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(noKinds.kinds().known());
    EXPECT_TRUE(noKinds.hasFolderTotals());
}

// A kinds section that the writer could not have written is refused, naming its line.
TEST(KindsFile, BadKindLinesAreNamed) {
    const std::string head =
        "Lumbrix results 3\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t0\nrows\t0\nfolders\t3\nr\t100\t100\t3\t2\t900\t/d\n-\t40\t40\t1\t0\t-\t/d/e\n"
        "m\t0\t0\t0\t0\t-\t/d/m\n";
    // Lines 15 on: the kinds' head, .txt, -, then the counts.
    const auto file = [&](const std::string& section) {
        return head + section + "cleanup\t0\nduplicates\t-\nend\n";
    };
    const std::string kinds = "kinds\t2\t3\n.txt\n-\n";
    const std::string good =
        kinds + "0\t0\t1\t10\t10\t900\n0\t1\t1\t20\t20\t-\n1\t0\t1\t30\t30\t-\n";
    struct Case {
        std::string section;
        Kind kind;
        std::int64_t line;  // 0: read
    };
    const std::vector<Case> cases = {
        {good, Kind::Malformed, 0},
        {"kinds\t-\n", Kind::Malformed, 0},
        {"kinds\t0\t0\n", Kind::Malformed, 0},
        {"", Kind::Malformed, 15},
        {"kinds\tx\t3\n", Kind::Malformed, 15},
        {"kinds\t2\n", Kind::Malformed, 15},
        {"kinds\t4\t3\n", Kind::Malformed, 15},        // more kinds than counts: one is never used
        {"kinds\t2\t3\n.txt\n", Kind::Malformed, 17},  // the duplicates line is no kind
        {"kinds\t2\t3\ntxt\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.TXT\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.a.b\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.abcdefghijklm\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.a\\q\n", Kind::Malformed, 16},
        {"kinds\t2\t3\n.txt\n.txt\n", Kind::Malformed, 17},
        {kinds + "0\t2\t1\t10\t10\t-\n", Kind::Malformed, 18},  // no such kind
        {kinds + "3\t0\t1\t10\t10\t-\n", Kind::Malformed, 18},  // no such folder
        {kinds + "0\t0\t0\t10\t10\t-\n", Kind::Malformed, 18},  // no file
        {kinds + "0\t0\t1\t-1\t10\t-\n", Kind::Malformed, 18},
        {kinds + "0\t0\t1\t10\n", Kind::Malformed, 18},
        {kinds + "0\t0\t1\t10\t10\t-\t1\n", Kind::Malformed, 18},
        {kinds + "0\t0\t1\t10\t10\n", Kind::Malformed, 18},  // no time
        {kinds + "0\t0\t1\t10\t10\tx\n", Kind::Malformed, 18},
        {kinds + "0\t0\t1\t10\t10\t-9223372036854775808\n", Kind::Malformed, 18},
        {kinds + "0\t0\t1\t10\t10\t901\n", Kind::Malformed, 18},  // newer than /d's NEWEST
        {kinds + "1\t0\t1\t30\t30\t1\n", Kind::Malformed, 18},    // /d/e has none
        {kinds + "0\t0\t4294967296\t10\t10\t-\n", Kind::Malformed, 18},
        {kinds + "0\t1\t1\t10\t10\t-\n0\t0\t1\t20\t20\t-\n", Kind::Malformed, 19},  // out of order
        {kinds + "0\t0\t1\t10\t10\t-\n0\t0\t1\t20\t20\t-\n", Kind::Malformed, 19},  // twice
        {kinds + "1\t0\t1\t30\t30\t-\n0\t1\t1\t20\t20\t-\n", Kind::Malformed, 19},
        {kinds + "0\t0\t4\t10\t10\t-\n", Kind::Malformed, 18},  // more files than the folder's
        {kinds + "1\t0\t1\t41\t30\t-\n", Kind::Malformed, 18},  // more bytes than /d/e's
        {kinds + "1\t0\t1\t30\t41\t-\n", Kind::Malformed, 18},
        {kinds + "2\t0\t1\t0\t0\t-\n", Kind::Malformed, 18},  // the mount point holds nothing
        {kinds + "0\t0\t1\t18446744073709551615\t0\t-\n", Kind::Malformed, 18},
        // With /d/e's, more than /d's totals: the line named is /d's.
        {kinds + "0\t0\t1\t40\t10\t-\n0\t1\t1\t40\t20\t-\n1\t0\t1\t30\t30\t-\n", Kind::Malformed,
         12},
        {kinds + "0\t0\t2\t10\t10\t-\n0\t1\t1\t20\t20\t-\n1\t0\t1\t30\t30\t-\n", Kind::Malformed,
         12},
        {"kinds\t2\t2\n.txt\n-\n0\t0\t1\t10\t10\t-\n1\t0\t1\t30\t30\t-\n", Kind::Malformed, 17},
        {good.substr(0, good.size() - 1), Kind::Malformed, 20},
    };
    for (const Case& k : cases) {
        // A new store for each case, so that whatever a refused read leaves behind cannot affect
        // the next one.
        ResultStore store;
        bool ok = false;
        const ResultsFile::Error error = read(file(k.section), store, ok);
        EXPECT_EQ(ok, k.line == 0) << k.section;
        if (k.line == 0) continue;
        EXPECT_EQ(error.kind, k.kind) << k.section;
        EXPECT_EQ(error.line, k.line) << k.section;
    }
    ResultStore cut;
    bool ok = true;
    const ResultsFile::Error error = read(head + "kinds\t2\t3\n.txt\n", cut, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.kind, Kind::Truncated);
    EXPECT_EQ(error.line, 17);
    // The counts add up to 60 bytes while /d has 100, which is accepted: counts may fall short of
    // a folder's totals but not exceed them.
    ResultStore store;
    read(file(good), store, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(kindTexts(store), (KindTexts{{{"/d", ""}, {1, 20, 20}},
                                           {{"/d", "txt"}, {1, 10, 10}},
                                           {{"/d/e", "txt"}, {1, 30, 30}}}));
    EXPECT_EQ(newestTimes(ShownKinds(store)),
              (std::map<std::string, FileTime>{{"", kUnknownTime}, {"txt", 900}}));

    // A file of the second format has no kinds, and says so.
    ResultStore older;
    std::string second = head + "duplicates\t-\nend\n";
    second.replace(second.find("results 3"), 9, "results 2");
    // The second format has no newest time on folder lines. This takes the dash out of the /d/e
    // and /d/m lines, and the next statement takes the 900 out of /d's. Each pass removes one
    // match, so the loop ends.
    for (std::size_t at; (at = second.find("\t-\t/")) != std::string::npos;) second.erase(at, 2);
    second.erase(second.find("\t900\t/d"), 4);
    read(second, older, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(older.kinds().known());
}

// A kind grew, shrank, stayed, came or went; a removal after the comparison lowers the growth.
TEST(KindComparison, KindsThatGrewCameAndWent) {
    // Builds a one-folder store in which each file has a row and a tally entry. The row count at
    // the time of adding gives each row a different number in its braces.
    const auto storeOf = [](const std::vector<std::pair<std::string, std::uint64_t>>& files) {
        auto store = std::make_shared<ResultStore>();
        const FolderId d = store->addFolder(kNoFolder, "/d");
        KindTally tally;
        std::uint64_t size = 0;
        for (const auto& [name, bytes] : files) {
            store->addRow(d, name, bytes, bytes, {1, store->rowCount() + 1, 1});
            tally.add(FileExtension::of(name), bytes, bytes, kUnknownTime);
            size += bytes;
        }
        store->kinds().setFolder(d, tally);
        store->kinds().resolve();
        store->setFolderTotals(d, {size, size, files.size(), 0, false});
        return store;
    };
    const auto earlier = storeOf(
        {{"a.iso", 100}, {"b.txt", 50}, {"c.log", 70}, {"d.png", 9}, {"e.old", 5}, {"f.old", 6}});
    const auto current = storeOf({{"a.iso", 300},
                                  {"b.txt", 40},
                                  {"c.log", 70},
                                  {"d.png", 9},
                                  {"g.new", 1000},
                                  {"README", 1}});
    const ShownResults shown = shownOf(current);
    KindComparison comparison;
    comparison.compare(shown.kinds(), *earlier);
    ASSERT_TRUE(comparison.active());
    // The lines say: 2 kinds new, 1 grown, 1 shrunk, 2 unchanged; then the largest growth; then
    // the kinds gone. The limit of 2 admits .new with 1000 and .iso with 300 - 100, and leaves out
    // README's kind, new with 1 byte. The two .old files make one lost kind of 5 + 6 = 11.
    EXPECT_EQ(comparison.reportLines(shown.kinds(), 2),
              (QStringList{QStringLiteral("  新規:2種類, 増加:1種類, 減少:1種類, 変化なし:2種類"),
                           QStringLiteral("  増加の大きい種類:"), QStringLiteral("    新規\t.new"),
                           QStringLiteral("    +200\t.iso"), QStringLiteral("  消えた種類:1種類"),
                           QStringLiteral("    11\t.old")}));
    // The amount carries no sign; the second flag marks a decrease. From 50 down to 40 gives 10
    // with the flag set.
    EXPECT_EQ(comparison.growth(FileExtension::of("x.txt"), 40), (Growth{false, true, 10}));
    EXPECT_EQ(comparison.sortGrowth(FileExtension::of("x.new"), 1000),
              (Growth{false, false, 1000}));
    const ShownResults less = shown.afterRemoval({{0}, {}});
    // The index is found in the store and used on the kinds after the removal, which works because
    // a removal keeps the kinds' positions even when a kind has no files left. With a.iso gone its
    // size is 0 against 100 earlier, so a growth of 200 turns into a decrease of 100.
    const auto iso = current->kinds().find(FileExtension::of("a.iso"));
    EXPECT_EQ(comparison.growth(FileExtension::of("a.iso"), less.kinds().kinds()[iso].size),
              (Growth{false, true, 100}));

    KindComparison without;
    // An empty store has no kinds to compare with, so the comparison stays inactive and reports an
    // empty growth. The store is a temporary that ends with this statement, so the comparison must
    // not refer to it afterwards.
    without.compare(shown.kinds(), ResultStore());
    EXPECT_FALSE(without.active());
    EXPECT_EQ(without.growth(FileExtension::of("a.iso"), 1), Growth{});
}

}  // namespace
}  // namespace lumbrix::test
