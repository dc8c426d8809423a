/*
 * Turns header clicks, menu commands and the end of a run into a new signed key for one of two
 * lists. User requests pass through toggled() and then resortWithWaitCursor(), while sortBy() sets
 * its key outright. sortAfterRun() sorts nothing: the rows handed to it must already be in the
 * order of key -2.
 */
#include "ResultSorting.h"

#include <QCursor>
#include <QGuiApplication>
#include <cstdlib>

#include "ResultListModel.h"

namespace lumbrix {

ResultSorting::ResultSorting(ResultListModel& fileSizes, ResultListModel& compressedSizes)
    : mFileSizes(fileSizes), mCompressedSizes(compressedSizes) {}

// From key 2, a request for column 2 gives -2 and a further one gives 2 again; from -2, column 3
// gives 3.
int ResultSorting::toggled(int key, int column) { return key == column ? -column : column; }

void ResultSorting::ListView1ColumnClick(int index) {
    SortKey1 = toggled(SortKey1, index + 1);
    resortWithWaitCursor(mFileSizes, SortKey1);
}

void ResultSorting::ListView2ColumnClick(int index) {
    SortKey2 = toggled(SortKey2, index + 1);
    resortWithWaitCursor(mCompressedSizes, SortKey2);
}

// In whole numbers tag / 2 + 1 turns tags 1 to 5 into 1, 2, 2, 3, 3, so on the file-size page tag
// 3 straight after tag 2 turns the order round.
void ResultSorting::ViewMenuSortByNameClick(int tag, Page activePage) {
    switch (activePage) {
        case Page::Copies:
        case Page::Report:
            return;
        case Page::Sizes:
            // The file-size page has no compressed size or ratio: 2 and 3 give its size column,
            // 4 and 5 its location.
            SortKey1 = toggled(SortKey1, tag / 2 + 1);
            resortWithWaitCursor(mFileSizes, SortKey1);
            return;
        case Page::Compressed:
            SortKey2 = toggled(SortKey2, tag);
            resortWithWaitCursor(mCompressedSizes, SortKey2);
            return;
    }
}

void ResultSorting::sortAfterRun(Page page, std::vector<RowId> rows) {
    if (page != Page::Sizes && page != Page::Compressed) return;
    (page == Page::Sizes ? SortKey1 : SortKey2) = -2;
    (page == Page::Sizes ? mFileSizes : mCompressedSizes).setRows(std::move(rows));
}

void ResultSorting::sortBy(Page page, int key) {
    if (page != Page::Sizes && page != Page::Compressed) return;
    (page == Page::Sizes ? SortKey1 : SortKey2) = key;
    resortWithWaitCursor(page == Page::Sizes ? mFileSizes : mCompressedSizes, key);
}

void ResultSorting::resort(ResultListModel& list, int key) {
    if (key == 0) return;
    list.sort(std::abs(key) - 1, key > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ResultSorting::resortWithWaitCursor(ResultListModel& list, int key) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The sort holds the event loop, so the cursor is sent to the display now.
    QGuiApplication::sync();
    // Qt stacks override cursors, so a sort that throws must still pop this one, or the whole
    // application keeps the wait cursor.
    try {
        resort(list, key);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace lumbrix
