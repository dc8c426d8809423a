/*
 * Checks the model behind the folder tree against small stores built in the tests. folders() turns
 * a table of paths into a store and shownOf() joins the store with its tree as results; the model
 * takes these through setResults(), or through followResults() after a removal. The tests read
 * cells back through data(), and where expansion matters a QTreeView sits on the model. Some
 * folder ids are written as plain numbers: an id is the folder's place in the table, counted from
 * 0.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "FolderComparison.h"
#include "FolderTreeModel.h"
#include "RowText.h"

namespace lumbrix::test {
namespace {

// Folders given by path, total size and files; a path without its parent in the table is a root.
// A folder named "odd" could not be read whole.
std::shared_ptr<ResultStore> folders(
    const std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>>& table) {
    auto store = std::make_shared<ResultStore>();
    std::map<std::string, FolderId> ids;
    for (const auto& [path, size, files] : table) {
        // The parent is the path up to the last slash; for a slash at position 0 one character is
        // kept, so /usr looks for / and /var/log for /var. /mnt/data looks for /mnt, finds nothing
        // in the first table and becomes a root under its full path. A parent must stand before
        // its children, or they become roots too.
        const std::size_t slash = path.rfind('/');
        const auto parent = ids.find(path.substr(0, slash == 0 ? 1 : slash));
        const FolderId id = parent == ids.end()
                                ? store->addFolder(kNoFolder, path)
                                : store->addFolder(parent->second, path.substr(slash + 1));
        // The size on disk is half the total, so the two columns cannot be mistaken for each
        // other: /var/cache has 500 and shows 250.
        store->setFolderTotals(id, {size, size / 2, files, 0, path.ends_with("/odd")});
        ids[path] = id;
    }
    return store;
}

// The value of results a run over `store` would end in.
std::shared_ptr<const ShownResults> shownOf(std::shared_ptr<const ResultStore> store) {
    // The tree is built first because the store pointer is moved away in the next statement.
    auto tree = std::make_shared<const FolderTree>(*store);
    return std::make_shared<const ShownResults>(std::move(store), ResultOrder::Lists{},
                                                std::move(tree), true, true);
}

// The names of the rows below `parent`, in the model's order.
std::vector<std::string> level(const FolderTreeModel& model, const QModelIndex& parent = {}) {
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names.push_back(
            model.index(row, FolderTreeModel::Name, parent).data().toString().toStdString());
    return names;
}

// The top entry named `name`.
QModelIndex top(const FolderTreeModel& model, const QString& name) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 0).data().toString() == name) return model.index(row, 0);
    return {};
}

// Sorts one tree five ways in a view with two folders expanded, then by growth against earlier
// results. Each sort has to carry persistent indexes along, since the view keeps its expanded
// folders by them.
TEST(FolderTreeModel, EveryLevelSortsByTheChosenColumnAndExpandedFoldersStay) {
    const auto store = folders({{"/", 1000, 9},
                                {"/usr", 300, 5},
                                {"/var", 600, 1},
                                {"/var/log", 100, 0},
                                {"/var/cache", 500, 1},
                                {"/mnt/data", 250, 4},
                                {"/mnt/data/odd", 250, 4}});
    // The newest files: 100 in /usr, 300 in /var/log, none in /var/cache.
    store->setUnlistedNewest(1, 100);
    store->setUnlistedNewest(3, 300);
    FolderTreeModel model;
    model.setResults(shownOf(store));
    QTreeView view;
    view.setModel(&model);

    // One top entry per starting folder ("/" and a volume mounted below it), largest first.
    EXPECT_EQ(level(model), (std::vector<std::string>{"/", "/mnt/data"}));
    const QModelIndex root = top(model, QStringLiteral("/"));
    EXPECT_EQ(level(model, root), (std::vector<std::string>{"var", "usr"}));
    const QModelIndex var = model.index(0, 0, root);
    EXPECT_EQ(level(model, var), (std::vector<std::string>{"cache", "log"}));
    // A share is taken of the parent's total: /var/cache has 500 of the 600 in /var, 83.3%, and
    // /var has 600 of the 1000 in /, 0.6.
    EXPECT_EQ(model.index(0, FolderTreeModel::Share, var).data().toString().toStdString(), "83.3%");
    EXPECT_DOUBLE_EQ(model.index(0, 0, root).data(FolderTreeModel::ShareRole).toDouble(), 0.6);
    EXPECT_EQ(model.index(0, FolderTreeModel::DiskSize, var).data().toString().toStdString(),
              "250");
    EXPECT_EQ(model.index(0, FolderTreeModel::Location, var).data().toString().toStdString(),
              "/var");
    EXPECT_EQ(model.index(0, FolderTreeModel::Newest, root).data().toString(), RowText::time(300))
        << "a folder's newest file is the newest below it";
    EXPECT_EQ(model.index(0, FolderTreeModel::Newest, var).data().toString(), QString());
    EXPECT_FALSE(model.hasChildren(model.index(0, 0, var)));
    EXPECT_TRUE(model.index(0, 0, model.index(1, 0)).data(Qt::FontRole).value<QFont>().italic())
        << "an incomplete total is marked";

    view.expand(root);
    view.expand(var);
    const QPersistentModelIndex cache = model.index(0, 0, var);
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<std::string> top, below;
    };
    // The orders follow from the table. By files, descending, usr (5) comes before var (1) though
    // it is smaller; by newest, descending, var (300, from its log folder) comes before usr (100),
    // and cache, which has no time, comes after log.
    for (const Case& k : std::vector<Case>{
             {FolderTreeModel::Name, Qt::AscendingOrder, {"usr", "var"}, {"cache", "log"}},
             {FolderTreeModel::Name, Qt::DescendingOrder, {"var", "usr"}, {"log", "cache"}},
             {FolderTreeModel::Size, Qt::AscendingOrder, {"usr", "var"}, {"log", "cache"}},
             {FolderTreeModel::Files, Qt::DescendingOrder, {"usr", "var"}, {"cache", "log"}},
             {FolderTreeModel::Newest, Qt::DescendingOrder, {"var", "usr"}, {"log", "cache"}},
         }) {
        view.sortByColumn(k.column, k.order);
        // The top level is sorted as well: with sizes ascending /mnt/data (250) stands above /
        // (1000), so / must be found again after each sort.
        const QModelIndex slash = top(model, QStringLiteral("/"));
        EXPECT_EQ(level(model, slash), k.top) << k.column;
        const QModelIndex varNow = model.index(k.top[0] == "var" ? 0 : 1, 0, slash);
        EXPECT_EQ(level(model, varNow), k.below) << k.column;
        EXPECT_EQ(cache.data().toString().toStdString(), "cache")
            << "the persistent index follows its folder";
        EXPECT_TRUE(view.isExpanded(varNow)) << "an expanded folder stays expanded";
    }

    // Compared with earlier results: the growth column, sortable like the others.
    const auto earlier = folders({{"/", 900, 9}, {"/usr", 350, 5}, {"/var", 400, 1}});
    FolderComparison comparison;
    // Growth is the total now less the earlier one: / 1000 - 900 = +100, /var 600 - 400 = +200,
    // /usr 300 - 350 = -50. /mnt/data has no earlier entry, so its 250 counts in full and puts it
    // above /.
    comparison.compare(*store, *earlier);
    model.setComparison(&comparison);
    // The growth column is there only while a comparison is set: 8 columns with it, 7 once it is
    // taken away below.
    ASSERT_EQ(model.columnCount(), 8);
    view.sortByColumn(FolderTreeModel::GrowthColumn, Qt::DescendingOrder);
    EXPECT_EQ(level(model), (std::vector<std::string>{"/mnt/data", "/"}))
        << "a new folder grew by its whole total";
    const QModelIndex slash = model.index(1, 0);
    EXPECT_EQ(level(model, slash), (std::vector<std::string>{"var", "usr"}));
    EXPECT_EQ(model.index(0, FolderTreeModel::GrowthColumn, slash).data().toString().toStdString(),
              "+200");
    EXPECT_EQ(model.index(1, FolderTreeModel::GrowthColumn, slash).data().toString().toStdString(),
              "-50");
    EXPECT_EQ(model.index(0, FolderTreeModel::GrowthColumn).data().toString().toStdString(),
              "新規 +250");
    model.setComparison(nullptr);
    EXPECT_EQ(model.columnCount(), 7);
}

// In units only the texts change: the order stays that of the bytes (900 bytes sort below 2.0 KiB,
// which as text they would not), the counts of files stay whole, and every size in units has its
// exact bytes as its tooltip, a new folder's growth too.
TEST(FolderTreeModel, SizesInUnitsChangeTheTextsAndNotTheOrder) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const auto store = folders({{"/t", 3 * kMiB, 1200}, {"/t/a", 900, 1}, {"/t/b", 2048, 2}});
    FolderTreeModel model;
    model.setResults(shownOf(store));
    // /t/a is left out, so it counts as new. /t/b has id 1 here but 2 in the other store; its
    // growth of 1024 comes out right only if folders are matched by something other than their
    // ids.
    const auto earlier = folders({{"/t", 3 * kMiB, 1200}, {"/t/b", 1024, 2}});
    FolderComparison comparison;
    comparison.compare(*store, *earlier);
    model.setComparison(&comparison);
    const QModelIndex t = model.index(0, 0);
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        // A negative row stands for /t itself, any other for a child of it. /t is the only top
        // entry, so its index holds through the sort.
        const QModelIndex index = row < 0 ? model.index(0, column) : model.index(row, column, t);
        return index.data(role).toString().toStdString();
    };
    // Sorted once, before the loop, so the order checked in both passes shows that changing the
    // size format moves no row.
    model.sort(FolderTreeModel::Size, Qt::AscendingOrder);
    for (const bool units : {true, false}) {
        model.setSizeFormat(SizeFormat(units));
        SCOPED_TRACE(units);
        EXPECT_EQ(level(model, t), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(cell(-1, FolderTreeModel::Files), "1200");
        if (units) {
            EXPECT_EQ(cell(-1, FolderTreeModel::Size), "3.0 MiB");
            EXPECT_EQ(cell(-1, FolderTreeModel::Size, Qt::ToolTipRole), "3,145,728 ﾊﾞｲﾄ");
            EXPECT_EQ(cell(-1, FolderTreeModel::DiskSize), "1.5 MiB");
            EXPECT_EQ(cell(0, FolderTreeModel::Size), "900 ﾊﾞｲﾄ");
            EXPECT_EQ(cell(0, FolderTreeModel::GrowthColumn), "新規 +900 ﾊﾞｲﾄ");
            // Below 1 KiB the text already gives the bytes, so cell and tooltip read the same.
            EXPECT_EQ(cell(0, FolderTreeModel::GrowthColumn, Qt::ToolTipRole), "新規 +900 ﾊﾞｲﾄ");
            EXPECT_EQ(cell(1, FolderTreeModel::GrowthColumn), "+1.0 KiB");
            EXPECT_EQ(cell(1, FolderTreeModel::GrowthColumn, Qt::ToolTipRole), "+1,024 ﾊﾞｲﾄ");
        } else {
            EXPECT_EQ(cell(-1, FolderTreeModel::Size), "3145728");
            EXPECT_EQ(cell(-1, FolderTreeModel::Size, Qt::ToolTipRole), "");
            EXPECT_EQ(cell(0, FolderTreeModel::GrowthColumn), "新規 +900");
            EXPECT_EQ(cell(1, FolderTreeModel::GrowthColumn), "+1024");
        }
    }
}

// A folder that could not be read has its own row, marked for the eye (the frame the delegate
// draws) and for a screen reader, with its own entry as its total; its parent is italic.
TEST(FolderTreeModel, AnUnreadableFolderHasAMarkedRowOfItsOwn) {
    // Built by hand, since folders() sets only the incomplete flag and not the reason Unreadable.
    auto store = std::make_shared<ResultStore>();
    const FolderId top = store->addFolder(kNoFolder, "/t");
    const FolderId closed = store->addFolder(top, "closed");
    const FolderId open = store->addFolder(top, "open");
    store->setFolderTotals(closed, {4096, 4096, 0, 0, true, FolderTotals::Skipped::Unreadable});
    store->setFolderTotals(open, {5000, 8192, 1, 0, false});
    store->setFolderTotals(top, {13192, 16384, 1, 2, true});
    FolderTreeModel model;
    model.setResults(shownOf(store));
    const QModelIndex closedRow = model.indexOf(closed);
    const QModelIndex openRow = model.indexOf(open);
    ASSERT_TRUE(closedRow.isValid());
    EXPECT_EQ(closedRow.data(FolderTreeModel::MarkRole).toString(), u"読めません");
    EXPECT_EQ(closedRow.data(Qt::AccessibleTextRole).toString(), u"closed 読めません");
    EXPECT_TRUE(closedRow.data(Qt::ToolTipRole).toString().contains(u"読めませんでした"));
    EXPECT_EQ(model.indexOf(closed, FolderTreeModel::Size).data().toString(), u"4096");
    EXPECT_EQ(openRow.data(FolderTreeModel::MarkRole).toString(), u"");
    EXPECT_EQ(openRow.data(Qt::AccessibleTextRole).toString(), u"open");
    EXPECT_TRUE(model.indexOf(top).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(openRow.data(Qt::FontRole).value<QFont>().italic());
}

// A folder removed leaves the levels shown and its bytes the totals above it; the rest of the tree
// stays as the user left it.
TEST(FolderTreeModel, ARemovedFolderLeavesTheTreeAndTheTotalsAboveIt) {
    const auto store = folders({{"/", 1000, 9},
                                {"/usr", 300, 5},
                                {"/var", 600, 1},
                                {"/var/log", 100, 0},
                                {"/var/cache", 500, 1}});
    const auto shown = shownOf(store);
    FolderTreeModel model;
    model.setResults(shown);
    QTreeView view;
    view.setModel(&model);
    const QModelIndex root = model.index(0, 0);
    view.expand(root);
    const QModelIndex var = model.index(0, 0, root);
    view.expand(var);
    const QPersistentModelIndex usr = model.index(1, 0, root);

    // Folder 4 is /var/cache, the fifth path in the table. followResults() leaves the indexes of
    // the other folders usable, so root and var, taken before, still serve below.
    model.followResults(std::make_shared<const ShownResults>(shown->afterRemoval({{}, {4}})));
    EXPECT_EQ(level(model, var), (std::vector<std::string>{"log"}));
    // Taking out 500 bytes and 1 file leaves /var 600 - 500 = 100, and / 1000 - 500 = 500 with 9 -
    // 1 = 8 files. /var is now smaller than /usr (300) but still on row 0: following new results
    // does not sort again.
    EXPECT_EQ(model.index(0, FolderTreeModel::Size, root).data().toString().toStdString(), "100");
    EXPECT_EQ(model.index(0, FolderTreeModel::Size).data().toString().toStdString(), "500");
    EXPECT_EQ(model.index(0, FolderTreeModel::Files).data().toString().toStdString(), "8");
    EXPECT_TRUE(view.isExpanded(var));
    EXPECT_EQ(usr.data().toString().toStdString(), "usr");
    // An id that is no longer in the tree gives an invalid index.
    EXPECT_EQ(model.indexOf(4), QModelIndex());
}

}  // namespace
}  // namespace lumbrix::test
