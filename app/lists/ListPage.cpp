#include "ListPage.h"

#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix {

ListPage::ListPage(ResultListView& list, ResultSorting& sorting, ResultSorting::Page page)
    : mList(list), mSorting(sorting), mPage(page), mFilter(*list.resultModel(), sorting, page) {}

void ListPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    ResultListModel& model = *mList.resultModel();
    mFilter.forget();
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
    mSorting.sortAfterRun(
        mPage, mPage == ResultSorting::Page::Sizes ? shown->sizeList() : shown->secondList());
    mList.showSortKey(mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1()
                                                          : mSorting.sortKey2());
}

void ListPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    ResultListModel& model = *mList.resultModel();
    mList.suspendUpdates();
    model.dropRemoved(*shown);
    mFilter.follow(*shown);
    model.setShown(shown);
    mList.resumeUpdates();
    if (shown->rowComparison() == mComparison) return;
    mComparison = shown->rowComparison();
    model.setComparison(mComparison);
    // The growth column is the last one.
    mSorting.sortBy(mPage, -model.columnCount());
    mList.showSortKey(mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1()
                                                          : mSorting.sortKey2());
}

void ListPage::setKindFilter(const std::shared_ptr<const KindFilter>& filter) {
    if (!filter) {
        mFilter.lift();
        return;
    }
    const ResultStore& store = mList.resultModel()->store();
    mFilter.apply([&store, &filter](RowId row) { return filter->admits(store, row); });
}

}  // namespace lumbrix
