/*
 * Fills one list's model from a value of results and keeps its sorting in step. showResults loads
 * a new value and applyFilters reloads the last one, both through rowsOf and sortAfterRun;
 * updateResults instead removes rows from what the list already holds, so the filters need not run
 * again.
 */
#include "ListPage.h"

#include <vector>

#include "AgeFilterBar.h"
#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix {

ListPage::ListPage(ResultListView& list, ResultSorting& sorting, ResultSorting::Page page)
    : mList(list), mSorting(sorting), mPage(page) {}

void ListPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    ResultListModel& model = *mList.resultModel();
    mShown = shown;
    mComparison = shown->rowComparison();
    model.setComparison(nullptr);
    model.setFromOtherComputer(shown->fromOtherComputer());
    // A run under way: its rows arrive later, in the order found.
    if (!shown->tree()) {
        model.setStore(*shown->store());
        return;
    }
    if (&model.store() != shown->store().get()) model.setStore(*shown->store());
    model.setShown(shown);
    model.setComparison(mComparison);
    mSorting.sortAfterRun(mPage, rowsOf(*shown));
    mList.showSortKey(mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1()
                                                          : mSorting.sortKey2());
}

// Starts from the value's full list, not from the rows on display, so that loosening a filter
// brings rows back.
std::vector<RowId> ListPage::rowsOf(const ShownResults& shown) const {
    const std::vector<RowId>& rows =
        mPage == ResultSorting::Page::Sizes ? shown.sizeList() : shown.secondList();
    std::vector<RowId> kept =
        mAgeFilter ? mAgeFilter->filter().filtered(*shown.store(), rows) : rows;
    if (mKindFilter)
        std::erase_if(kept, [this, &store = *shown.store()](RowId row) {
            return !mKindFilter->admits(store, row);
        });
    return kept;
}

void ListPage::applyFilters() {
    // Before the first results and during a run there is nothing to filter; the filters stay set
    // and showResults applies them once there is a tree.
    if (!mShown || !mShown->tree()) return;
    // The end-of-run order is the list's first sort key; any other the user chose is sorted anew.
    const int key = mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1() : mSorting.sortKey2();
    mSorting.sortAfterRun(mPage, rowsOf(*mShown));
    if (key != (mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1() : mSorting.sortKey2()))
        mSorting.sortBy(mPage, key);
    mList.showSortKey(key);
}

void ListPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    ResultListModel& model = *mList.resultModel();
    mShown = shown;
    mList.suspendUpdates();
    model.dropRemoved(*shown);
    model.setShown(shown);
    mList.resumeUpdates();
    if (shown->rowComparison() == mComparison) return;
    mComparison = shown->rowComparison();
    // Has to precede the sort, which needs the growth column to be counted. Keys count columns
    // from 1 and a minus puts the largest first: with 7 columns the key is -7.
    model.setComparison(mComparison);
    // The growth column is the last one.
    mSorting.sortBy(mPage, -model.columnCount());
    mList.showSortKey(mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1()
                                                          : mSorting.sortKey2());
}

void ListPage::setKindFilter(const std::shared_ptr<const KindFilter>& filter) {
    if (filter == mKindFilter) return;
    mKindFilter = filter;
    applyFilters();
}

}  // namespace lumbrix
