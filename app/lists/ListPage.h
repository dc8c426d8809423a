#pragma once

#include <memory>

#include "KindFilter.h"
#include "ResultsPage.h"

namespace lumbrix {

class AgeFilterBar;
class ResultComparison;

// The page of one result list, the file sizes' or the compressed sizes': it shows a value's rows
// in their end-of-run order, largest first, and takes removed rows out in place, so that the
// user's order and selection stay; a new comparison sorts the list by growth, largest first. While
// a run is under way (a value without a folder tree) the list is emptied for the rows to come. The
// list and the sorting belong to the window. With an age filter, or a kind selected on the kinds
// page, the list holds only the rows both let through: whatever acts on the list (its commands,
// the copies search, CSV) acts on those.
class ListPage : public ResultsPage {
public:
    ListPage(ResultListView& list, ResultSorting& sorting, ResultSorting::Page page);

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    bool offers(Command command) const override { return command == Command::SelectAll; }
    ResultListView* commandList() const override { return &mList; }
    ResultSorting::Page sortPage() const override { return mPage; }
    // Shows only the rows of `filter`'s kind from now on; null lets every kind through.
    void setKindFilter(const std::shared_ptr<const KindFilter>& filter);

    // Shows only the rows `filter` lets through from now on (null: every row); it must outlive
    // the page.
    void setAgeFilter(const AgeFilterBar* filter) { mAgeFilter = filter; }
    // Shows the rows of the value shown that both filters let through now, sorted as the list is.
    void applyFilters();

private:
    // The rows of the page's list of `shown` that both filters let through.
    std::vector<RowId> rowsOf(const ShownResults& shown) const;

    ResultListView& mList;
    ResultSorting& mSorting;
    ResultSorting::Page mPage;
    // The comparison the list shows, as shown last.
    const ResultComparison* mComparison = nullptr;
    const AgeFilterBar* mAgeFilter = nullptr;
    std::shared_ptr<const KindFilter> mKindFilter;
    std::shared_ptr<const ShownResults> mShown;
};

}  // namespace lumbrix
