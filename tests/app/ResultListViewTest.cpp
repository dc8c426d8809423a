#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "ResultListModel.h"
#include "ResultListView.h"
#include "StoreFixture.h"

namespace lumbrix {
namespace {

// A list of `count` rows named by their number.
struct ListFixture {
    test::StoreFixture f;
    ResultListView view;

    explicit ListFixture(int count, ResultList list = ResultList::ListView1) : view(f.store, list) {
        for (int i = 0; i < count; ++i) f.add(std::to_string(i), std::uint64_t(i));
        view.appendRows(f.rows);
    }
};

TEST(ResultListViewTest, ReportStyleListsWithTheirColumnWidths) {
    for (const auto& [list, widths] :
         {std::pair{ResultList::ListView1, std::vector<int>{128, 64, 161}},
          std::pair{ResultList::ListView2, std::vector<int>{128, 64, 64, 40, 57}}}) {
        ListFixture lists(0, list);
        const ResultListView& view = lists.view;
        std::vector<int> shown;
        for (int c = 0; c < view.header()->count(); ++c)
            shown.push_back(view.header()->sectionSize(c));
        EXPECT_EQ(shown, widths);
        EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(view.rootIsDecorated());
        EXPECT_TRUE(view.header()->sectionsClickable());
    }
}

TEST(ResultListViewTest, SelectedRowsAreVisitedTopDown) {
    ListFixture lists(10);
    ResultListView& view = lists.view;
    EXPECT_EQ(view.selectedCount(), 0);
    EXPECT_EQ(view.firstSelected(), -1);
    for (int row : {7, 2, 3}) view.selectRow(row);
    EXPECT_EQ(view.selectedCount(), 3);
    EXPECT_EQ(view.firstSelected(), 2);
    EXPECT_EQ(view.nextSelectedBelow(2), 3);
    EXPECT_EQ(view.nextSelectedBelow(3), 7);
    EXPECT_EQ(view.nextSelectedBelow(4), 7);
    EXPECT_EQ(view.nextSelectedBelow(7), -1);
    view.selectRow(3);  // already selected: stays so, counted once
    EXPECT_EQ(view.selectedCount(), 3);
}

TEST(ResultListViewTest, SelectAllSelectsEveryRow) {
    ListFixture lists(10000);
    lists.view.selectAll();
    EXPECT_EQ(lists.view.selectedCount(), 10000);
    EXPECT_EQ(lists.view.firstSelected(), 0);
    EXPECT_EQ(lists.view.nextSelectedBelow(9998), 9999);
}

TEST(ResultListViewTest, RemovingARowKeepsTheOthersAndTheirSelection) {
    ListFixture lists(5);
    ResultListView& view = lists.view;
    for (int row : {1, 2, 4}) view.selectRow(row);
    view.removeRow(2);
    ASSERT_EQ(view.rowCount(), 4);
    EXPECT_EQ(view.resultModel()->rowId(2), 3u);
    EXPECT_EQ(view.selectedCount(), 2);
    EXPECT_EQ(view.firstSelected(), 1);
    EXPECT_EQ(view.nextSelectedBelow(1), 3);
}

TEST(ResultListViewTest, HitTestFindsTheRowUnderAPoint) {
    ListFixture lists(3);
    ResultListView& view = lists.view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QModelIndex third = view.resultModel()->index(2, 1);
    EXPECT_EQ(view.rowAt(view.visualRect(third).center()), 2);
    EXPECT_EQ(view.rowAt(QPoint(5, view.viewport()->height() - 2)), -1);
}

TEST(ResultListViewTest, DrawingRestartsWhenEverySuspendIsResumed) {
    ListFixture lists(1);
    ResultListView& view = lists.view;
    view.suspendUpdates();
    view.suspendUpdates();
    view.resumeUpdates();
    EXPECT_FALSE(view.updatesEnabled());
    view.resumeUpdates();
    EXPECT_TRUE(view.updatesEnabled());
    view.resumeUpdates();  // one too many: ignored, the next suspend still counts
    view.suspendUpdates();
    EXPECT_FALSE(view.updatesEnabled());
    view.resumeUpdates();
    EXPECT_TRUE(view.updatesEnabled());
}

TEST(ResultListViewTest, HeaderClickReportsTheColumn) {
    ListFixture lists(2, ResultList::ListView2);
    ResultListView& view = lists.view;
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &ResultListView::columnClicked);
    QHeaderView* header = view.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
}

}  // namespace
}  // namespace lumbrix
