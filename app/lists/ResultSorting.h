#pragma once

#include <vector>

#include "ResultStore.h"

namespace lumbrix {

class ResultListModel;

// The sort state of the two result lists and the three ways a sort is asked for: a click on a
// column header, a command of the View menu's sort submenu, and the end of a search run. The main
// window owns one and forwards its handlers here; the lists must outlive it.
//
// A key is a 1-based column number: +c ascending by column c, -c descending, 0 no order asked
// for (rows stand as they were added). Both keys start at 0.
class ResultSorting {
public:
    // The pages of the main window: the file-size page (ListView1), the compressed-size page
    // (ListView2), the copies page (which sorts its groups itself: nothing happens here) and the
    // pages without a list to sort (Report).
    enum class Page { Sizes, Compressed, Copies, Report };

    // `fileSizes` is the model of ListView1, `compressedSizes` that of ListView2.
    ResultSorting(ResultListModel& fileSizes, ResultListModel& compressedSizes);

    int sortKey1() const { return SortKey1; }
    int sortKey2() const { return SortKey2; }

    // The key after a request for `column`: -column if the key was +column, else +column. So a
    // column sorts ascending first, and a second request for it turns the order round.
    static int toggled(int key, int column);

    // A click on the header of column `index` (0-based): toggles the list's key for that column
    // and sorts the list, with the wait cursor showing.
    void ListView1ColumnClick(int index);
    void ListView2ColumnClick(int index);
    // A command of the sort submenu, `tag` being its Tag (1 name, 2 compressed size, 3 size,
    // 4 ratio, 5 location: the columns of ListView2). On the file-size page the tag maps to the
    // column tag / 2 + 1 of ListView1; on the report page nothing happens.
    void ViewMenuSortByNameClick(int tag, Page activePage);
    // The end of a search run, for the list of `page`: its key becomes -2 (second column, largest
    // first), and the list takes its rows in that order, as worked out off the GUI thread by
    // ResultOrder. No sorting happens here, so a million rows cost the GUI a copy, not a sort.
    // Nothing happens for the report page.
    void sortAfterRun(Page page, std::vector<RowId> rows);
    // The list of `page` takes `key` and is sorted by it, with the wait cursor showing; as after
    // a comparison, which shows the largest growth first. Nothing happens for the report page.
    void sortBy(Page page, int key);

private:
    static void resort(ResultListModel& list, int key);
    static void resortWithWaitCursor(ResultListModel& list, int key);

    ResultListModel& mFileSizes;
    ResultListModel& mCompressedSizes;
    int SortKey1 = 0;
    int SortKey2 = 0;
};

}  // namespace lumbrix
