#pragma once

#include "ResultsPage.h"

namespace lumbrix {

// The page of one result list, the file sizes' or the compressed sizes': it shows a value's rows
// in their end-of-run order, largest first, and takes removed rows out in place, so that the
// user's order and selection stay. While a run is under way (a value without a folder tree) the
// list is emptied for the rows to come. The list and the sorting belong to the window.
class ListPage : public ResultsPage {
public:
    ListPage(ResultListView& list, ResultSorting& sorting, ResultSorting::Page page);

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    ResultListView* commandList() const override { return &mList; }
    ResultSorting::Page sortPage() const override { return mPage; }

private:
    ResultListView& mList;
    ResultSorting& mSorting;
    ResultSorting::Page mPage;
};

}  // namespace lumbrix
