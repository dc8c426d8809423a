/*
 * Narrows a list to the rows a test admits and can bring the full list back. The first apply saves
 * the rows in mAll; later ones test that copy, so each replaces the last instead of narrowing it
 * further.
 */
#include "ListRowFilter.h"

#include "ResultListModel.h"
#include "ShownResults.h"

namespace lumbrix {

ListRowFilter::ListRowFilter(ResultListModel& model, ResultSorting& sorting,
                             ResultSorting::Page page)
    : mModel(model), mSorting(sorting), mPage(page) {}

void ListRowFilter::apply(const Admits& admits) {
    if (!mActive) {
        mAll.resize(std::size_t(mModel.rowCount()));
        for (std::size_t place = 0; place < mAll.size(); ++place)
            mAll[place] = mModel.rowId(int(place));
        mActive = true;
    }
    std::vector<RowId> rows;
    for (const RowId row : mAll)
        if (admits(row)) rows.push_back(row);
    showSorted(std::move(rows));
}

void ListRowFilter::lift() {
    if (!mActive) return;
    mActive = false;
    showSorted(std::move(mAll));
    mAll = {};
}

void ListRowFilter::forget() {
    mActive = false;
    mAll = {};
}

// Removed rows leave the saved copy too, or lift would bring them back.
void ListRowFilter::follow(const ShownResults& shown) {
    if (mActive) std::erase_if(mAll, [&shown](RowId row) { return shown.rowRemoved(row); });
}

void ListRowFilter::showSorted(std::vector<RowId> rows) {
    mModel.setRows(std::move(rows));
    // The saved order may predate the user's latest sort.
    mSorting.sortBy(
        mPage, mPage == ResultSorting::Page::Sizes ? mSorting.sortKey1() : mSorting.sortKey2());
}

}  // namespace lumbrix
