#pragma once

#include <functional>
#include <vector>

#include "ResultSorting.h"
#include "ResultStore.h"

namespace lumbrix {

class ResultListModel;
class ShownResults;

// Shows only the rows of a result list that a filter admits, and every row again once the filter
// is lifted. The rows a filter hides are kept aside in the list's order of the moment it was
// applied, less those removed meanwhile; lifting it puts them back and sorts the list again by its
// key, so that the list reads as if it had never been filtered. Each change starts the list's
// selection afresh, as a new sort order does. The model and the sorting belong to the window.
class ListRowFilter {
public:
    using Admits = std::function<bool(RowId)>;

    ListRowFilter(ResultListModel& model, ResultSorting& sorting, ResultSorting::Page page);

    // Shows the rows of the whole list (those an earlier filter hid too) that `admits` lets
    // through, sorted by the list's key.
    void apply(const Admits& admits);
    // Shows every row again; nothing happens while no filter is applied.
    void lift();
    // Forgets the rows kept aside, for a list that shows other results from now on.
    void forget();
    // Drops the rows `shown` marks as removed from those kept aside.
    void follow(const ShownResults& shown);
    bool active() const { return mActive; }

private:
    void showSorted(std::vector<RowId> rows);

    ResultListModel& mModel;
    ResultSorting& mSorting;
    ResultSorting::Page mPage;
    bool mActive = false;
    // Every row of the list while a filter is applied.
    std::vector<RowId> mAll;
};

}  // namespace lumbrix
