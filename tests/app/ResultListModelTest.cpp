/*
 * Checks what the result list's model hands to its view and its callers: captions, cell texts, raw
 * paths, row ids and change signals. Files added to a StoreFixture get row ids that collect in its
 * `rows`; a model shows them once appendRows() is given those ids, so two models can show the same
 * store in different columns. Places in the list change with sorting and removal while ids stay
 * with their files, so the tests of order compare ids.
 */
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLocale>
#include <QSignalSpy>
#include <set>

#include "ResultListModel.h"
#include "StoreFixture.h"

namespace lumbrix {
namespace {

using namespace Qt::StringLiterals;

// A variant without a value becomes an empty string, so a cell that has no data fails the
// comparison instead of stopping the test.
QString cell(const ResultListModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

QStringList rowTexts(const ResultListModel& model, int row) {
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column) texts << cell(model, row, column);
    return texts;
}

// Restores the default locale that main() set, whatever the test did.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST(ResultListModelTest, ColumnTablesOfBothLists) {
    test::StoreFixture f;
    const ResultListModel sizes(f.store, ResultList::Sizes);
    const ResultListModel compressed(f.store, ResultList::Compressed);
    const auto captions = [](const ResultListModel& model) {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts << model.headerData(c, Qt::Horizontal).toString();
        return texts;
    };
    EXPECT_EQ(captions(sizes), (QStringList{u"名前"_s, u"ｻｲｽﾞ"_s, u"場所"_s}));
    EXPECT_EQ(captions(compressed),
              (QStringList{u"名前"_s, u"圧縮ｻｲｽﾞ"_s, u"ｻｲｽﾞ"_s, u"%"_s, u"場所"_s}));
    // The mask drops any vertical flag, so a header that is also centred vertically still compares
    // equal to plain left or right.
    const auto alignment = [](const ResultListModel& model, int column) {
        return Qt::Alignment(
                   model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    for (int column : {0, 4}) EXPECT_EQ(alignment(compressed, column), Qt::AlignLeft);
    for (int column : {1, 2, 3}) EXPECT_EQ(alignment(compressed, column), Qt::AlignRight);
    EXPECT_EQ(alignment(sizes, 1), Qt::AlignRight);
}

TEST(ResultListModelTest, CellTextsAsTheWalkWritesThem) {
    test::StoreFixture f;
    // Both sizes are beyond 32 bits, so a truncated value would show; 1342177280 / 5368709120
    // gives the 25.0 expected below.
    f.add("/srv/media", "movie.mkv", 5368709120, 1342177280);
    f.add("/", "swap.img", 3000000, 1000000);
    f.add("/data", "empty", 0, 0);
    ResultListModel sizes(f.store, ResultList::Sizes);
    ResultListModel compressed(f.store, ResultList::Compressed);
    sizes.appendRows(f.rows);
    compressed.appendRows(f.rows);

    EXPECT_EQ(rowTexts(sizes, 0), (QStringList{u"movie.mkv"_s, u"5368709120"_s, u"/srv/media"_s}));
    EXPECT_EQ(rowTexts(compressed, 0), (QStringList{u"movie.mkv"_s, u"1342177280"_s,
                                                    u"5368709120"_s, u"25.0"_s, u"/srv/media"_s}));
    EXPECT_EQ(rowTexts(compressed, 1),
              (QStringList{u"swap.img"_s, u"1000000"_s, u"3000000"_s, u"33.3"_s, u"/"_s}));
    // An empty file has no quotient (0 / 0), and its ratio is the text "100" without a decimal,
    // unlike the computed "25.0".
    EXPECT_EQ(cell(compressed, 2, 3), u"100"_s);
    EXPECT_EQ(sizes.filePath(1), "/swap.img");
    EXPECT_EQ(sizes.folderPath(1), "/");

    // The models were filled before the locale changes, so the ratio must be formatted when it is
    // asked for. Sizes stay plain digits, without German grouping dots.
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(cell(compressed, 0, 3), u"25,0"_s);
    EXPECT_EQ(cell(compressed, 0, 2), u"5368709120"_s);
}

TEST(ResultListModelTest, NamesAreShownDecodedButPathsKeepTheirBytes) {
    test::StoreFixture f;
    // A lone \xe9 is not valid UTF-8, so each one is shown as U+FFFD. That loses the byte: a path
    // put together from the shown texts would not name this file.
    f.add("/data/caf\xe9", "r\xe9sum\xe9.pdf", 1, 1);
    ResultListModel model(f.store, ResultList::Sizes);
    model.appendRows(f.rows);
    EXPECT_EQ(cell(model, 0, 0), u"r\uFFFDsum\uFFFD.pdf"_s);
    EXPECT_EQ(cell(model, 0, 2), u"/data/caf\uFFFD"_s);
    EXPECT_EQ(model.filePath(0), "/data/caf\xe9/r\xe9sum\xe9.pdf");
    EXPECT_EQ(model.folderPath(0), "/data/caf\xe9");
}

TEST(ResultListModelTest, RowsAreReadOnly) {
    test::StoreFixture f;
    f.add("a", 1);
    ResultListModel model(f.store, ResultList::Sizes);
    model.appendRows(f.rows);
    const Qt::ItemFlags flags = model.flags(model.index(0, 0));
    EXPECT_TRUE(flags.testFlag(Qt::ItemIsSelectable));
    EXPECT_FALSE(flags.testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), u"b"_s));
}

TEST(ResultListModelTest, EachBatchIsOneInsertionAtTheEnd) {
    test::StoreFixture f;
    for (int i = 0; i < 5; ++i) f.add(std::to_string(i), 10 - std::uint64_t(i));
    ResultListModel model(f.store, ResultList::Sizes);
    // The spy has to be connected before the first batch to count it; the empty batch at the end
    // must add no signal.
    QSignalSpy inserted(&model, &ResultListModel::rowsInserted);
    model.appendRows(std::span(f.rows).first(3));
    model.sort(1, Qt::AscendingOrder);
    model.appendRows(std::span(f.rows).subspan(3));
    model.appendRows({});
    ASSERT_EQ(inserted.count(), 2);
    // The signal's arguments are parent, first and last, with last included: the two new rows
    // stand at 3 and 4.
    EXPECT_EQ(inserted[1][1].toInt(), 3);
    EXPECT_EQ(inserted[1][2].toInt(), 4);
    // The second batch was not placed by the sort before it.
    std::vector<RowId> order;
    for (int row = 0; row < model.rowCount(); ++row) order.push_back(model.rowId(row));
    // Rows 0 to 4 have sizes 10, 9, 8, 7, 6. The sort turns the first three into 2, 1, 0; placing
    // the later rows by size would have given 4, 3, 2, 1, 0.
    EXPECT_EQ(order, (std::vector<RowId>{2, 1, 0, 3, 4}));
}

TEST(ResultListModelTest, RemovingRows) {
    test::StoreFixture f;
    for (int i = 0; i < 4; ++i) f.add(std::to_string(i), 1);
    ResultListModel model(f.store, ResultList::Sizes);
    model.appendRows(f.rows);
    // Rows 3 and 4 are asked for but the last is 3: the whole request is refused, and row 3 is not
    // removed on its own.
    EXPECT_FALSE(model.removeRows(3, 2));
    EXPECT_FALSE(model.removeRows(-1, 1));
    EXPECT_TRUE(model.removeRows(1, 2));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowId(0), 0u);
    EXPECT_EQ(model.rowId(1), 3u);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ResultListModelTest, SelectionAndCurrentRowFollowTheirRowsThroughASort) {
    test::StoreFixture f;
    // The sort moves rows 0..4 to 2, 0, 3, 1, 4: not its own inverse, so a mix-up shows.
    for (const char* name : {"c", "a", "d", "b", "e"}) f.add(name, 1);
    ResultListModel model(f.store, ResultList::Sizes);
    model.appendRows(f.rows);
    QItemSelectionModel selection(&model);
    for (int row : {0, 2})  // c, d
        selection.select(model.index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate leaves the selection as it is, so the current row is one that is not selected and
    // the two are followed separately.
    selection.setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);  // b

    model.sort(0, Qt::AscendingOrder);

    std::set<QString> selected;
    for (const QModelIndex& index : selection.selectedRows())
        selected.insert(cell(model, index.row(), 0));
    EXPECT_EQ(selected, (std::set<QString>{u"c"_s, u"d"_s}));
    EXPECT_EQ(cell(model, selection.currentIndex().row(), 0), u"b"_s);
    // Whole rows stay selected, not just their first cells: two rows of three columns make six
    // indexes.
    EXPECT_EQ(selection.selectedIndexes().size(), 2 * model.columnCount());
}

}  // namespace
}  // namespace lumbrix
