#include <gtest/gtest.h>

#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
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

    explicit ListFixture(int count, ResultList list = ResultList::Sizes) : view(f.store, list) {
        for (int i = 0; i < count; ++i) f.add(std::to_string(i), std::uint64_t(i));
        view.appendRows(f.rows);
    }
};

TEST(ResultListViewTest, ReportStyleListsWithTheirColumnWidths) {
    for (const auto& [list, widths] :
         {std::pair{ResultList::Sizes, std::vector<int>{128, 64, 161}},
          std::pair{ResultList::Compressed, std::vector<int>{128, 64, 64, 40, 57}}}) {
        ListFixture lists(0, list);
        const ResultListView& view = lists.view;
        // At least the designed widths; the location, last, takes the rest of the list.
        const int count = view.horizontalHeader()->count();
        ASSERT_EQ(count, int(widths.size()));
        for (int c = 0; c + 1 < count; ++c)
            EXPECT_GE(view.horizontalHeader()->sectionSize(c), widths[std::size_t(c)]) << c;
        EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(view.verticalHeader()->isHidden());
        EXPECT_FALSE(view.showGrid());
        EXPECT_FALSE(view.wordWrap());
        EXPECT_TRUE(view.horizontalHeader()->sectionsClickable());
        EXPECT_FALSE(view.horizontalHeader()->sectionsMovable());
        EXPECT_TRUE(view.horizontalHeader()->stretchLastSection());
        // Rows never measured one by one: that would be a pass over millions of rows.
        EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }
}

// Every row is as tall as one line of the view's font, and stays so when the font changes.
TEST(ResultListViewTest, RowsAreOneLineOfTheFontTall) {
    ListFixture lists(1000);
    ResultListView& view = lists.view;
    const auto rowHeight = [&view] {
        const int line = view.fontMetrics().height();
        const int height = view.rowHeight(0);
        EXPECT_GE(height, line);
        EXPECT_LT(height, 2 * line);
        EXPECT_EQ(view.rowHeight(999), height);
        EXPECT_EQ(view.verticalHeader()->length(), 1000 * height);
        return height;
    };
    const int small = rowHeight();
    QFont font = view.font();
    font.setPixelSize(3 * QFontInfo(font).pixelSize());
    view.setFont(font);
    EXPECT_GE(rowHeight(), 2 * small);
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
    view.resultModel()->removeRows(2, 1);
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

// The keyboard moves between rows, never between the cells of a row: Home and End go to the
// first and last row, Left and Right scroll the columns and leave the selection alone.
TEST(ResultListViewTest, KeysMoveBetweenRowsNotCells) {
    ListFixture lists(50, ResultList::Compressed);
    ResultListView& view = lists.view;
    view.resize(250, 200);  // narrower than the columns: there is something to scroll
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.resultModel()->index(20, 1));
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(view.selectedCount(), 2);

    QScrollBar* columns = view.horizontalScrollBar();
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(columns->value(), 0);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(columns->value(), 0);
    EXPECT_EQ(view.currentIndex().row(), 21);
    EXPECT_EQ(view.selectedCount(), 2);

    for (const auto& [key, row] : {std::pair{Qt::Key_End, 49}, std::pair{Qt::Key_Home, 0}}) {
        QTest::keyClick(&view, key);
        EXPECT_EQ(view.currentIndex().row(), row);
        EXPECT_EQ(view.selectedCount(), 1);
        EXPECT_EQ(view.firstSelected(), row);
    }
}

// The focus frame goes round the whole current row; no cell draws one of its own inside it.
TEST(ResultListViewTest, FocusFrameGoesRoundTheCurrentRow) {
    ListFixture lists(5, ResultList::Compressed);
    ResultListView& view = lists.view;
    view.resize(500, 200);
    view.show();
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(view.hasFocus());
    const ResultListModel& model = *view.resultModel();
    view.selectionModel()->setCurrentIndex(model.index(2, 0), QItemSelectionModel::NoUpdate);
    const QImage focused = view.viewport()->grab().toImage();
    view.clearFocus();
    const QImage unfocused = view.viewport()->grab().toImage();
    ASSERT_EQ(focused.size(), unfocused.size());

    const QRect first = view.visualRect(model.index(2, 0));
    const QRect last = view.visualRect(model.index(2, model.columnCount() - 1));
    const QRect row = first.united(last);
    const auto differs = [&](const QRect& region) {
        const QRect area = region & focused.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) return true;
        return false;
    };
    for (int column = 0; column < model.columnCount(); ++column)
        EXPECT_TRUE(differs(view.visualRect(model.index(2, column)))) << "column " << column;
    EXPECT_FALSE(differs(QRect(0, 0, focused.width(), row.top())));
    EXPECT_FALSE(differs(QRect(0, row.bottom() + 1, focused.width(), focused.height())));

    // Across the middle of the row, from the current cell's blank part well into the next cell,
    // the frame's fill is one colour: a frame of the cell would cross it at the cell's edge.
    const int middle = row.center().y();
    for (int x = first.left() + 30; x <= first.right() + 30; ++x)
        ASSERT_EQ(focused.pixel(x, middle), focused.pixel(first.left() + 30, middle)) << "x " << x;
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

// A click on a column header reports the column and, unlike a table's, selects nothing.
TEST(ResultListViewTest, HeaderClickReportsTheColumn) {
    ListFixture lists(2, ResultList::Compressed);
    ResultListView& view = lists.view;
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &ResultListView::columnClicked);
    QHeaderView* header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    EXPECT_EQ(view.selectedCount(), 0);
}

}  // namespace
}  // namespace lumbrix
