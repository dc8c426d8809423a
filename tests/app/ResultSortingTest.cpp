/*
 * Checks how ResultSorting orders the two result lists and keeps a sort key for each. A key is 0
 * before any sort, otherwise the column counted from 1, negative for descending. Header clicks and
 * menu commands change one list's key by the toggle rule and reorder that list's model; the end of
 * a run instead hands in finished orders and leaves both keys at -2. The tests read the outcome as
 * row ids from top to bottom, where ids 0 to 3 are the rows in the order the fixture adds them.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>
#include <optional>

#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultOrder.h"
#include "ResultSorting.h"
#include "StoreFixture.h"

namespace lumbrix {
namespace {

using Page = ResultSorting::Page;

// Both lists over four rows whose columns all order them differently:
//   row  folder  name  size        compressed  ratio
//   0    /m      b     10          5           50.0
//   1    /z      B     9           9           100.0
//   2    /a      a     5368709120  5363340411  99.9
//   3    /M      A     0           0           "100"
struct Lists {
    // The order of these members matters: the views are built on the store and the sorting on the
    // views' models, so each must be constructed before, and destroyed after, what uses it.
    test::StoreFixture f;
    ResultListView listView1{f.store, ResultList::Sizes};
    ResultListView listView2{f.store, ResultList::Compressed};
    ResultSorting sorting{*listView1.resultModel(), *listView2.resultModel()};

    Lists() {
        f.add("/m", "b", 10, 5);
        f.add("/z", "B", 9, 9);
        f.add("/a", "a", 5368709120, 5363340411);
        f.add("/M", "A", 0, 0);
        listView1.appendRows(f.rows);
        listView2.appendRows(f.rows);
    }

    // The end of a run: each list's rows, largest first, as the run works them out.
    void sortAfterRun();
};

std::vector<RowId> order(const ResultListView& view) {
    std::vector<RowId> rows;
    for (int row = 0; row < view.rowCount(); ++row) rows.push_back(view.resultModel()->rowId(row));
    return rows;
}

void Lists::sortAfterRun() {
    // Each list's present order goes in, not the store's, so a list sorts just the rows it shows
    // and equal sizes can keep their standing.
    ResultOrder::Lists lists = ResultOrder::endOfRun(f.store, order(listView1), order(listView2));
    sorting.sortAfterRun(ResultSorting::Page::Sizes, std::move(lists.sizeList));
    sorting.sortAfterRun(ResultSorting::Page::Compressed, std::move(lists.secondList));
}

// The order the list shows must be the one its pairwise rule defines.
template <typename Compare>
void expectOrderedBy(const ResultListView& view, const Compare& compare) {
    // Comparing neighbours is enough for a consistent rule, and 0 passes because ties may stand
    // either way here; the exact ids are checked by the callers.
    const std::vector<RowId> rows = order(view);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(compare(rows[i - 1], rows[i]), 0) << i;
}

TEST(ResultSortingTest, ToggleRule) {
    struct Case {
        int key, column, expected;
    };
    // The same column again flips the sign, whichever it was: 2 gives -2 and -2 gives 2. Another
    // column starts ascending, even after a descending key: -3 then column 2 gives 2.
    for (const Case c : {Case{0, 2, 2}, Case{2, 2, -2}, Case{-2, 2, 2}, Case{3, 2, 2},
                         Case{-3, 2, 2}, Case{-2, 1, 1}, Case{1, 1, -1}})
        EXPECT_EQ(ResultSorting::toggled(c.key, c.column), c.expected)
            << c.key << " then column " << c.column;
}

TEST(ResultSortingTest, BeforeAnySortRowsStandAsAdded) {
    Lists lists;
    EXPECT_EQ(lists.sorting.sortKey1(), 0);
    EXPECT_EQ(lists.sorting.sortKey2(), 0);
    EXPECT_EQ(order(lists.listView1), lists.f.rows);
}

TEST(ResultSortingTest, AfterARunBothListsAreLargestFirst) {
    Lists lists;
    lists.f.add("/m", "tie", 10, 5);  // same sizes as row 0: stays after it
    // Just the new row, id 4, is appended; the constructor has already put the first four in both
    // lists.
    lists.listView1.appendRows(std::span(lists.f.rows).last(1));
    lists.listView2.appendRows(std::span(lists.f.rows).last(1));
    lists.sortAfterRun();
    EXPECT_EQ(lists.sorting.sortKey1(), -2);
    EXPECT_EQ(lists.sorting.sortKey2(), -2);
    EXPECT_EQ(order(lists.listView1), (std::vector<RowId>{2, 0, 4, 1, 3}));
    EXPECT_EQ(order(lists.listView2), (std::vector<RowId>{2, 1, 0, 4, 3}));
}

// Each case starts after a run (both keys -2) and clicks headers of one list in turn.
TEST(ResultSortingTest, HeaderClickSequences) {
    struct Case {
        ResultList list;
        std::vector<int> clicks;  // 0-based header places
        // The last place clicked plus one, with its sign: from -2, places 0, 2, 2 give 1, then 3,
        // then -3.
        int key;
        std::vector<RowId> rows;
    };
    // Names that differ only in case are not ties. After one click on the name the rows are 2, 3,
    // 0, 1; the second gives 1, 0, 3, 2 (B b A a), where ties would have kept 0 before 1.
    const Case cases[] = {
        {ResultList::Sizes, {1}, 2, {3, 1, 0, 2}},      // size: smallest first
        {ResultList::Sizes, {1, 1}, -2, {2, 0, 1, 3}},  // then largest first
        {ResultList::Sizes, {1, 1, 1}, 2, {3, 1, 0, 2}},
        {ResultList::Sizes, {0}, 1, {2, 3, 0, 1}},  // name: a A b B
        {ResultList::Sizes, {0, 0}, -1, {1, 0, 3, 2}},
        {ResultList::Sizes, {2}, 3, {2, 0, 3, 1}},  // location: /a /m /M /z
        {ResultList::Sizes, {0, 2, 2}, -3, {1, 3, 0, 2}},
        {ResultList::Sizes, {2, 0}, 1, {2, 3, 0, 1}},
        {ResultList::Compressed, {1}, 2, {3, 0, 1, 2}},      // compressed size
        {ResultList::Compressed, {3}, 4, {0, 2, 1, 3}},      // ratio: "100" after 99.9
        {ResultList::Compressed, {3, 3}, -4, {1, 3, 2, 0}},  // ties keep their order
        {ResultList::Compressed, {2}, 3, {3, 1, 0, 2}},      // size
        {ResultList::Compressed, {4, 0}, 1, {2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        Lists lists;
        lists.sortAfterRun();
        const bool first = c.list == ResultList::Sizes;
        const ResultListView& view = first ? lists.listView1 : lists.listView2;
        const auto click =
            first ? &ResultSorting::ListView1ColumnClick : &ResultSorting::ListView2ColumnClick;
        const auto key = first ? &ResultSorting::sortKey1 : &ResultSorting::sortKey2;
        const auto otherKey = first ? &ResultSorting::sortKey2 : &ResultSorting::sortKey1;
        for (const int column : c.clicks) (lists.sorting.*click)(column);

        SCOPED_TRACE(testing::Message() << "list " << (first ? 1 : 2) << ", case key " << c.key);
        EXPECT_EQ((lists.sorting.*key)(), c.key);
        EXPECT_EQ(order(view), c.rows);
        EXPECT_EQ((lists.sorting.*otherKey)(), -2);
        expectOrderedBy(view, [&](RowId a, RowId b) {
            // compare() counts columns from 0, so key -4 asks for column 3. Negating the result
            // keeps a tie at 0, which is why 1 stays before 3 in the descending ratio.
            const int ascending = view.resultModel()->compare(std::abs(c.key) - 1, a, b);
            return c.key > 0 ? ascending : -ascending;
        });
    }
}

// Each case starts with both keys at 0 and chooses sort commands on one page.
TEST(ResultSortingTest, SortMenuTagsPerPage) {
    struct Case {
        Page page;
        // On the compressed page a tag is the column itself. The sizes page has three columns, so
        // tags 2 and 3 both sort by size and 4 and 5 both by location: 2 then 3 counts as the same
        // column twice and gives -2.
        std::vector<int> tags;
        int key1, key2;
    };
    const Case cases[] = {
        {Page::Sizes, {1}, 1, 0},
        {Page::Sizes, {2}, 2, 0},
        {Page::Sizes, {3}, 2, 0},
        {Page::Sizes, {4}, 3, 0},
        {Page::Sizes, {5}, 3, 0},
        {Page::Sizes, {2, 3}, -2, 0},
        {Page::Sizes, {4, 1}, 1, 0},
        {Page::Compressed, {1}, 0, 1},
        {Page::Compressed, {2}, 0, 2},
        {Page::Compressed, {3}, 0, 3},
        {Page::Compressed, {4}, 0, 4},
        {Page::Compressed, {5, 5}, 0, -5},
        {Page::Report, {1, 2, 3, 4, 5}, 0, 0},
    };
    for (const Case& c : cases) {
        Lists lists;
        for (const int tag : c.tags) lists.sorting.ViewMenuSortByNameClick(tag, c.page);
        SCOPED_TRACE(testing::Message() << "page " << int(c.page) << ", first tag " << c.tags[0]);
        EXPECT_EQ(lists.sorting.sortKey1(), c.key1);
        EXPECT_EQ(lists.sorting.sortKey2(), c.key2);
    }
    Lists lists;
    lists.sorting.ViewMenuSortByNameClick(5, Page::Sizes);
    EXPECT_EQ(order(lists.listView1), (std::vector<RowId>{2, 0, 3, 1}));
    // A command on the report page must leave both lists alone: the first keeps its order by
    // location, the second the order its rows were added in.
    lists.sorting.ViewMenuSortByNameClick(1, Page::Report);
    EXPECT_EQ(order(lists.listView1), (std::vector<RowId>{2, 0, 3, 1}));
    EXPECT_EQ(order(lists.listView2), lists.f.rows);
}

TEST(ResultSortingTest, NewRowsWaitForTheNextSort) {
    Lists lists;
    lists.sortAfterRun();
    const RowId biggest = lists.f.add("/n", "new", 6000000000, 6000000000);
    // Only the first list gets the row, so the next end of run works on lists of different
    // lengths. Though the largest, the row stays last until then.
    lists.listView1.appendRows({&biggest, 1});
    EXPECT_EQ(order(lists.listView1), (std::vector<RowId>{2, 0, 1, 3, biggest}));
    lists.sortAfterRun();
    EXPECT_EQ(order(lists.listView1), (std::vector<RowId>{biggest, 2, 0, 1, 3}));
}

TEST(ResultSortingTest, HeaderClicksSortWithTheWaitCursor) {
    Lists lists;
    ResultListView& view = lists.listView1;
    QObject::connect(&view, &ResultListView::columnClicked, &view,
                     [&](int column) { lists.sorting.ListView1ColumnClick(column); });
    // Empty until a sort announces itself, so a click that sorted nothing cannot pass for one with
    // the plain arrow.
    std::optional<Qt::CursorShape> cursorWhileSorting;
    const auto noteCursor = [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorWhileSorting = cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    // The cursor has to be noted during the sort, as it is restored by the time the click returns.
    // Either signal, a layout change or a reset, may announce the new order.
    QObject::connect(view.resultModel(), &ResultListModel::layoutAboutToBeChanged, &view,
                     noteCursor);
    QObject::connect(view.resultModel(), &ResultListModel::modelAboutToBeReset, &view, noteCursor);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QHeaderView* header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(lists.sorting.sortKey1(), 2);
    EXPECT_EQ(order(view), (std::vector<RowId>{3, 1, 0, 2}));
    EXPECT_EQ(cursorWhileSorting, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    lists.sortAfterRun();
    // The click left WaitCursor here, so the arrow shows that the order from a run was announced
    // too, and without a wait cursor.
    EXPECT_EQ(cursorWhileSorting, Qt::ArrowCursor);
}

}  // namespace
}  // namespace lumbrix
