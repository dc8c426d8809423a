#pragma once

#include <QPoint>
#include <QTableView>
#include <map>
#include <span>
#include <vector>

#include "ResultColumns.h"
#include "ResultStore.h"

namespace lumbrix {

class ResultListModel;

// One result list as the main window shows it: a report-style list of rows with the list's
// columns, several rows selectable at once, nothing editable, clickable column headers. It owns
// its model and offers the list operations the window's commands use. Rows are addressed by their
// 0-based place in the list, which changes when rows above are removed or the list is sorted.
//
// It is a table underneath because a table with rows of one fixed height keeps only a few bytes
// per row of its own, where a tree keeps a layout record per row; at millions of rows that is
// most of the list's memory. The table's keyboard focus on one cell is made a row's: the focus
// frame goes round the whole row, Home and End go to the first and last row, and Left and Right
// scroll the columns instead of moving between cells. selectRow() and rowAt() hide the table's
// functions of those names and mean what is written below.
//
// Columns of numbers are never narrower than their widest number: at least a 10-digit size or
// "100.0" for a ratio, more when a row needs it, whatever the font; they can be dragged wider,
// never narrower than that. Names and locations give way in the middle ("/home/…/Videos"). Every
// column is at least as wide as its caption, and but for the location, last, which takes the rest
// of the list, at least as wide as designed. As the list grows wider than designed, the name takes
// its share of the room beside the location (two fifths of what the numbers leave), until the user
// sizes it by hand. A name or location shortened in the middle shows its whole text as a tooltip.
class ResultListView : public QTableView {
    Q_OBJECT

public:
    // The view reads `store`, which must outlive it.
    ResultListView(const ResultStore& store, ResultList list, QWidget* parent = nullptr);

    ResultListModel* resultModel() const { return mModel; }

    // Appends a batch of the store's rows at the end; they stay there until the list is sorted.
    // Widens a column of numbers that one of them would not fit.
    void appendRows(std::span<const RowId> rows);
    int rowCount() const;
    // The number of selected rows; costs one step per selected run of rows, not per row.
    int selectedCount() const;
    // The selected row nearest the top, or -1 when none is selected.
    int firstSelected() const;
    // The first selected row below `row`, or -1 when there is none.
    int nextSelectedBelow(int row) const;
    // Every selected row, the topmost first; costs one step per selected row.
    std::vector<int> selectedRows() const;
    // Adds a row to the selection, leaving the other rows' selection as it is.
    void selectRow(int row);
    // The row at a point of the viewport (the area below the header), or -1 for empty space.
    virtual int rowAt(const QPoint& point) const;
    // Stop and restart drawing, for changes to many rows at once. Calls nest: drawing restarts,
    // once, when every suspend has been matched by a resume.
    void suspendUpdates();
    void resumeUpdates();
    // Marks the column header of a sort key (+c ascending by column c, -c descending, 0 none).
    void showSortKey(int key);
    // The widths the user gave columns by hand (dragging their edges), by what each column shows.
    // The location, last, takes the rest of the list and is never among them.
    std::map<ResultColumns::Field, int> userWidths() const;
    // Gives columns widths as the user would by hand (a remembered layout): each column of
    // numbers stays as wide as its numbers, every column as wide as its caption.
    void setUserWidths(const std::map<ResultColumns::Field, int>& widths);

Q_SIGNALS:
    // A column header was clicked; `column` is its 0-based place.
    void columnClicked(int column);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The viewport rectangle of a whole row, across every column: what the focus frame goes
    // round.
    virtual QRect rowRect(int row) const;

private:
    // Sets the height of every row to what a cell of one line of text asks for in the current
    // font and style.
    void fitRowHeight();
    // Sets every column to its least width in the current font and style (see above).
    void fitColumns();
    // The width a cell needs to show `text` whole.
    int cellWidth(const QString& text) const;
    // The width a cell of numbers needs for `text`, every digit counted as the font's widest, so
    // that any number with as many digits fits.
    int numberWidth(const QString& text) const;
    // Gives the name column its share of the list's width (see above).
    void shareNameWidth();
    // Keeps a column of numbers from being made narrower than its numbers.
    void keepNumbersWhole(int column, int width);

    ResultListModel* mModel;
    int mSuspended = 0;
    std::vector<int> mNumberWidths;  // per column: the least width of a column of numbers, else 0
    static constexpr int kNameShare = 40;  // percent of the room the numbers leave
    int mNameColumn = -1;
    int mNameLeast = 0;
    bool mSizing = false;  // the view itself is sizing columns, not the user
    // The widths the user gave columns by hand, by what they show; each keeps its width through
    // a comparison's column coming or going, and the name no longer takes its share.
    std::map<ResultColumns::Field, int> mUserWidths;
};

}  // namespace lumbrix
