#pragma once

#include <memory>

#include "KindFilter.h"
#include "ListRowFilter.h"
#include "ResultsPage.h"

namespace lumbrix {

class ResultComparison;

// The page of one result list, the file sizes' or the compressed sizes': it shows a value's rows
// in their end-of-run order, largest first, and takes removed rows out in place, so that the
// user's order and selection stay; a new comparison sorts the list by growth, largest first. While
// a run is under way (a value without a folder tree) the list is emptied for the rows to come. A
// kind selected on the kinds page shows only the files of that kind until it is cleared. The list
// and the sorting belong to the window.
class ListPage : public ResultsPage {
public:
    ListPage(ResultListView& list, ResultSorting& sorting, ResultSorting::Page page);

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    bool offers(Command command) const override { return command == Command::SelectAll; }
    ResultListView* commandList() const override { return &mList; }
    ResultSorting::Page sortPage() const override { return mPage; }
    // Shows only the rows of `filter`'s kind; null shows every row again.
    void setKindFilter(const std::shared_ptr<const KindFilter>& filter);

private:
    ResultListView& mList;
    ResultSorting& mSorting;
    ResultSorting::Page mPage;
    // The comparison the list shows, as shown last.
    const ResultComparison* mComparison = nullptr;
    ListRowFilter mFilter;
};

}  // namespace lumbrix
