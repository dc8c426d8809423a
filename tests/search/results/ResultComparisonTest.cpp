#include <gtest/gtest.h>

#include <QBuffer>
#include <map>
#include <string>
#include <vector>

#include "QtPrinting.h"
#include "ResultComparison.h"
#include "ResultsCsv.h"
#include "RowText.h"

namespace lumbrix::test {
namespace {

using namespace Qt::StringLiterals;

// A store filled from full paths; folders are made part by part, as a walk makes them.
struct PathStore {
    ResultStore store;
    std::vector<RowId> rows;
    std::map<std::string, FolderId> folders;

    RowId add(const std::string& folder, const std::string& name, std::uint64_t size) {
        auto [it, added] = folders.try_emplace(folder, kNoFolder);
        if (added) it->second = store.addFolder(kNoFolder, folder);
        rows.push_back(store.addRow(it->second, name, size, size));
        return rows.back();
    }
};

// The CSV of `store`'s `rows`; `replaced` gets the rows with bytes replaced.
std::string csvOf(const PathStore& lists, ResultsCsv::Columns columns,
                  const ResultComparison* comparison, std::uint64_t& replaced) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(
        ResultsCsv::write(buffer, lists.store, lists.rows, columns, comparison, replaced));
    return bytes.toStdString();
}

TEST(ResultComparison, MatchesFilesByTheirWholePath) {
    PathStore before;
    before.add("/d", "grown", 100);
    before.add("/d", "shrunk", 100);
    before.add("/d", "same", 100);
    before.add("/d", "old-name", 7);  // renamed: gone here, new below
    before.add("/d/a", "twin", 10);   // one name in two folders
    before.add("/d/b", "twin", 20);
    before.add("/d", "gone", 5368709120);
    PathStore now;
    const RowId grown = now.add("/d", "grown", 150);
    const RowId shrunk = now.add("/d", "shrunk", 40);
    const RowId same = now.add("/d", "same", 100);
    const RowId renamed = now.add("/d", "new-name", 7);
    const RowId twinB = now.add("/d/b", "twin", 25);
    const RowId twinA = now.add("/d/a", "twin", 10);
    const RowId added = now.add("/e", "fresh", 3);

    ResultComparison comparison;
    comparison.compare(now.store, now.rows, before.store, before.rows);
    ASSERT_TRUE(comparison.active());
    const Growth isNew{true, false, 0};
    const std::vector<std::pair<RowId, Growth>> expected = {
        {grown, {false, false, 50}}, {shrunk, {false, true, 60}}, {same, {}},
        {renamed, isNew},            {twinB, {false, false, 5}},  {twinA, {}},
        {added, isNew}};
    for (const auto& [row, growth] : expected)
        EXPECT_EQ(comparison.growth(row), growth) << now.store.name(row);
    EXPECT_EQ(comparison.sortGrowth(now.store, added), (Growth{false, false, 3}))
        << "a new file grew from nothing";
    EXPECT_EQ(comparison.newCount(), 2u);
    EXPECT_EQ(comparison.grownCount(), 2u);
    EXPECT_EQ(comparison.shrunkCount(), 1u);
    EXPECT_EQ(comparison.sameCount(), 2u);
    ASSERT_EQ(comparison.gone().size(), 2u);
    EXPECT_EQ(comparison.gone()[0].path, "/d/gone") << "largest first";
    EXPECT_EQ(comparison.gone()[1].path, "/d/old-name");
    EXPECT_EQ(comparison.goneBytes(), 5368709127u);

    EXPECT_EQ(comparison.reportLines(u"今回"_s, u"old.lumbrix"_s, 1),
              (QStringList{u"------ 比較(今回 と old.lumbrix) -----"_s,
                           u"  新規:2ﾌｧｲﾙ, 増加:2ﾌｧｲﾙ, 減少:1ﾌｧｲﾙ, 変化なし:2ﾌｧｲﾙ"_s,
                           u"  消えたﾌｧｲﾙ:2ﾌｧｲﾙ, 合計 5368709127 ﾊﾞｲﾄ"_s,
                           u"    5368709120\t/d/gone"_s, u"    ほか 1ﾌｧｲﾙ"_s}));
}

// Sizes run to 2^64 - 1: growths and the gone files' total are exact over that whole range, in
// the report, the CSV and the order rows sort by.
TEST(ResultComparison, GrowthsAndTotalsAreExactOverTheWholeRange) {
    constexpr std::uint64_t kMax = ~0ull;
    PathStore before;
    before.add("/d", "emptied", kMax);
    before.add("/d", "filled", 0);
    before.add("/d", "gone1", kMax);
    before.add("/d", "gone2", kMax);
    PathStore now;
    const RowId emptied = now.add("/d", "emptied", 0);
    const RowId filled = now.add("/d", "filled", kMax);
    ResultComparison comparison;
    comparison.compare(now.store, now.rows, before.store, before.rows);
    EXPECT_EQ(comparison.growth(emptied), (Growth{false, true, kMax}));
    EXPECT_EQ(comparison.growth(filled), (Growth{false, false, kMax}));
    EXPECT_EQ(RowText::growth(comparison.growth(emptied)), u"-18446744073709551615"_s);
    EXPECT_EQ(RowText::growth(comparison.growth(filled)), u"+18446744073709551615"_s);
    EXPECT_LT(comparison.growth(emptied).sortKey(), Growth{}.sortKey());
    EXPECT_GT(comparison.growth(filled).sortKey(), (Growth{false, false, kMax - 1}.sortKey()));
    EXPECT_EQ(comparison.shrunkCount(), 1u);
    EXPECT_EQ(comparison.grownCount(), 1u);
    EXPECT_EQ(comparison.reportLines(u"a"_s, u"b"_s, 0).at(2),
              u"  消えたﾌｧｲﾙ:2ﾌｧｲﾙ, 合計 36893488147419103230 ﾊﾞｲﾄ"_s);

    std::uint64_t replaced = 0;
    EXPECT_EQ(csvOf(now, ResultsCsv::Columns::SizeList, &comparison, replaced),
              "\xef\xbb\xbf名前,ｻｲｽﾞ,場所,増減\r\n"
              "emptied,0,/d,-18446744073709551615\r\n"
              "filled,18446744073709551615,/d,+18446744073709551615\r\n");
}

// The gone files' paths in the report follow the rows' escaping, so that a name with a newline
// or a tab cannot forge a line or a field.
TEST(ResultComparison, GonePathsAreEscapedInTheReport) {
    PathStore before;
    before.add("/d", "x\n    99\t/forged\tname\\", 5);
    PathStore now;
    ResultComparison comparison;
    comparison.compare(now.store, now.rows, before.store, before.rows);
    EXPECT_EQ(comparison.reportLines(u"a"_s, u"b"_s).at(3),
              u"    5\t/d/x\\n    99\\t/forged\\tname\\\\"_s);
}

TEST(ResultsCsv, QuotesWhatNeedsItAndCountsNamesThatAreNotUtf8) {
    PathStore now;
    now.add("/d", "plain", 5368709120);
    now.add("/d,x", "say \"hi\"\nnow", 0);
    now.add("/d", "bad\xff", 3);
    PathStore before;
    before.add("/d", "plain", 5368709121);
    ResultComparison comparison;
    comparison.compare(now.store, now.rows, before.store, before.rows);

    std::uint64_t replaced = 0;
    EXPECT_EQ(csvOf(now, ResultsCsv::Columns::CompressedList, &comparison, replaced),
              "\xef\xbb\xbf名前,圧縮ｻｲｽﾞ,ｻｲｽﾞ,%,場所,増減\r\n"
              "plain,5368709120,5368709120,100.0,/d,-1\r\n"
              "\"say \"\"hi\"\"\nnow\",0,0,100,\"/d,x\",新規\r\n"
              "bad\xef\xbf\xbd,3,3,100.0,/d,新規\r\n");
    EXPECT_EQ(replaced, 1u);
}

// The window and the scanner name the earlier file alike, whatever the locale.
TEST(ResultComparison, TheEarlierFileIsNamedWithItsEndInOneForm) {
    const QDateTime ended(QDate(2026, 12, 16), QTime(9, 5, 7));
    for (const QLocale& locale : {QLocale(QLocale::Japanese), QLocale(QLocale::C)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(ResultComparison::earlierName(u"old.lumbrix"_s, ended),
                  u"old.lumbrix (2026/12/16 09:05:07)"_s);
    }
    QLocale::setDefault(QLocale::system());
}

// Every invalid UTF-8 sequence becomes U+FFFD, an incomplete one at a name's end too, and each
// row touched is counted; a cell a spreadsheet would take for a formula is made text.
TEST(ResultsCsv, ReplacesEveryBadSequenceAndDisarmsFormulas) {
    struct Case {
        std::string name;
        std::string cell;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"end\xe3\x81", "end\xef\xbf\xbd\xef\xbf\xbd", true},  // incomplete at the end
        {"caf\xe9", "caf\xef\xbf\xbd", true},               // Latin-1
        {"\xff\xfemid\xc3", "\xef\xbf\xbd\xef\xbf\xbdmid\xef\xbf\xbd", true},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", false},
        {"+1", "'+1", false},
        {"-2", "'-2", false},
        {"@SUM(A1)", "'@SUM(A1)", false},
        {"\tx", "'\tx", false},
        {"\rx", "\"'\rx\"", false},
        {"a=b", "a=b", false},
    };
    for (const Case& k : cases) {
        PathStore now;
        now.add("/d", k.name, 1);
        std::uint64_t replaced = 0;
        EXPECT_EQ(csvOf(now, ResultsCsv::Columns::SizeList, nullptr, replaced),
                  "\xef\xbb\xbf名前,ｻｲｽﾞ,場所\r\n" + k.cell + ",1,/d\r\n")
            << k.name;
        EXPECT_EQ(replaced, k.replaced ? 1u : 0u) << k.name;
    }
}

}  // namespace
}  // namespace lumbrix::test
