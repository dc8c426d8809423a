#include <gtest/gtest.h>

#include <QBuffer>
#include <map>
#include <string>
#include <vector>

#include "QtPrinting.h"
#include "ResultComparison.h"
#include "ResultsCsv.h"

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
    const std::vector<std::pair<RowId, std::int64_t>> expected = {{grown, 50},
                                                                  {shrunk, -60},
                                                                  {same, 0},
                                                                  {renamed, ResultComparison::kNew},
                                                                  {twinB, 5},
                                                                  {twinA, 0},
                                                                  {added, ResultComparison::kNew}};
    for (const auto& [row, growth] : expected)
        EXPECT_EQ(comparison.growth(row), growth) << now.store.name(row);
    EXPECT_EQ(comparison.sortGrowth(now.store, added), 3) << "a new file grew from nothing";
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

TEST(ResultsCsv, QuotesWhatNeedsItAndCountsNamesThatAreNotUtf8) {
    PathStore now;
    now.add("/d", "plain", 5368709120);
    now.add("/d,x", "say \"hi\"\nnow", 0);
    now.add("/d", "bad\xff", 3);
    PathStore before;
    before.add("/d", "plain", 5368709121);
    ResultComparison comparison;
    comparison.compare(now.store, now.rows, before.store, before.rows);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::uint64_t replaced = 0;
    ASSERT_TRUE(ResultsCsv::write(buffer, now.store, now.rows, ResultsCsv::Columns::CompressedList,
                                  &comparison, replaced));
    EXPECT_EQ(bytes.toStdString(),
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

}  // namespace
}  // namespace lumbrix::test
