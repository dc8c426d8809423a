#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FolderComparison.h"
#include "QtPrinting.h"
#include "RowText.h"

namespace lumbrix::test {
namespace {

// A store of folders, each given by its path and its total size; the first is the starting
// folder, with its whole path as its name.
std::unique_ptr<ResultStore> folders(
    const std::vector<std::pair<std::string, std::uint64_t>>& table) {
    auto made = std::make_unique<ResultStore>();
    ResultStore& store = *made;
    std::map<std::string, FolderId> ids;
    for (const auto& [path, size] : table) {
        const std::size_t slash = path.rfind('/');
        const FolderId id =
            !ids.contains(path.substr(0, slash))
                ? store.addFolder(kNoFolder, path)
                : store.addFolder(ids.at(path.substr(0, slash)), path.substr(slash + 1));
        store.setFolderTotals(id, {size, size, 1, 0, false});
        ids[path] = id;
    }
    return made;
}

// Grown, shrunk, unchanged, new, gone, and a folder where a file now stands: each folder's growth
// column, the counts, the folders that grew most (not their parent, whose growth is theirs) and the
// gone folders with their old totals, largest first.
TEST(FolderComparison, EachFolderGetsItsGrowthAndTheGoneAreListed) {
    const auto earlierStore = folders(
        {{"/t", 205}, {"/t/a", 100}, {"/t/b", 50}, {"/t/c", 30}, {"/t/d", 20}, {"/t/g", 5}});
    const auto currentStore =
        folders({{"/t", 217}, {"/t/a", 150}, {"/t/b", 20}, {"/t/c", 30}, {"/t/e", 10}});
    const ResultStore& earlier = *earlierStore;
    ResultStore& current = *currentStore;
    current.addRow(0, "d", 7, 7);  // a file named as the folder that was there
    FolderComparison comparison;
    comparison.compare(current, earlier);
    ASSERT_TRUE(comparison.active());

    const std::map<std::string, std::string> growth{
        {"/t", "+12"}, {"/t/a", "+50"}, {"/t/b", "-30"}, {"/t/c", "0"}, {"/t/e", "新規"}};
    for (FolderId f = 0; f < current.folderCount(); ++f)
        EXPECT_EQ(RowText::growth(comparison.growth(f)).toStdString(),
                  growth.at(current.folderPath(f)))
            << current.folderPath(f);
    ASSERT_EQ(comparison.gone().size(), 2u);
    EXPECT_EQ(comparison.gone()[0].path, "/t/d");
    EXPECT_EQ(comparison.gone()[0].totals.size, 20u);
    EXPECT_EQ(comparison.gone()[1].path, "/t/g");

    std::vector<std::string> grew;
    for (const FolderId f : comparison.grewMost(current, 10)) grew.push_back(current.folderPath(f));
    EXPECT_EQ(grew, (std::vector<std::string>{"/t/a", "/t", "/t/e"}));
    EXPECT_THAT(comparison.reportLines(current),
                ::testing::ElementsAre(
                    QStringLiteral("  新規:1ﾌｫﾙﾀﾞ, 増加:2ﾌｫﾙﾀﾞ, 減少:1ﾌｫﾙﾀﾞ, 変化なし:1ﾌｫﾙﾀﾞ"),
                    QStringLiteral("  増加の大きいﾌｫﾙﾀﾞ:"), QStringLiteral("    +50\t/t/a"),
                    QStringLiteral("    +12\t/t"), QStringLiteral("    新規 +10\t/t/e"),
                    QStringLiteral("  消えたﾌｫﾙﾀﾞ:2ﾌｫﾙﾀﾞ"), QStringLiteral("    20\t/t/d"),
                    QStringLiteral("    5\t/t/g")));

    // A parent whose growth lies wholly in one subfolder is named through it.
    const auto before = folders({{"/t", 10}, {"/t/a", 10}});
    const auto after = folders({{"/t", 40}, {"/t/a", 40}});
    comparison.compare(*after, *before);
    ASSERT_EQ(comparison.grewMost(*after, 10), std::vector<FolderId>{1});

    // Results without totals (a file of the first format) compare nothing.
    comparison.compare(current, ResultStore());
    EXPECT_FALSE(comparison.active());
}

// A folder is the same folder by its whole path whichever folder each search started from: a
// later search of a subfolder, or of the folder above, or of the root.
TEST(FolderComparison, SearchesStartedElsewhereMeetAtTheSamePaths) {
    const auto wide = folders({{"/t", 30}, {"/t/a", 20}, {"/t/a/b", 10}, {"/t/c", 5}});
    const auto narrow = folders({{"/t/a", 25}, {"/t/a/b", 10}});
    const auto root = folders({{"/", 40}, {"/t", 35}, {"/t/a", 20}});
    struct Case {
        const ResultStore* current;
        const ResultStore* earlier;
        std::map<std::string, std::string> growth;
        std::vector<std::string> gone;
    };
    const std::vector<Case> cases = {
        {narrow.get(), wide.get(), {{"/t/a", "+5"}, {"/t/a/b", "0"}}, {"/t", "/t/c"}},
        {wide.get(),
         narrow.get(),
         {{"/t", "新規"}, {"/t/a", "-5"}, {"/t/a/b", "0"}, {"/t/c", "新規"}},
         {}},
        {wide.get(),
         root.get(),
         {{"/t", "-5"}, {"/t/a", "0"}, {"/t/a/b", "新規"}, {"/t/c", "新規"}},
         {"/"}},
        {root.get(), wide.get(), {{"/", "新規"}, {"/t", "+5"}, {"/t/a", "0"}}, {"/t/a/b", "/t/c"}},
    };
    for (const Case& k : cases) {
        FolderComparison comparison;
        comparison.compare(*k.current, *k.earlier);
        std::map<std::string, std::string> growth;
        for (FolderId f = 0; f < k.current->folderCount(); ++f)
            growth[k.current->folderPath(f)] = RowText::growth(comparison.growth(f)).toStdString();
        EXPECT_EQ(growth, k.growth);
        std::vector<std::string> gone;
        for (const FolderComparison::Gone& folder : comparison.gone()) gone.push_back(folder.path);
        EXPECT_EQ(gone, k.gone);
        EXPECT_EQ(comparison.goneCount(), k.gone.size());
    }
}

}  // namespace
}  // namespace lumbrix::test
