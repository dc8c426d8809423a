#pragma once

#include <functional>
#include <memory>

#include "ResultsPage.h"

namespace lumbrix {

// Stands, with the presenter, for a page the window builds only after its first frame (or
// earlier, when a command or its tab needs it): the presenter hands its values to this object as
// to any page. Until the page is attached they are kept: the last value shown and the latest
// value that followed it. attach() hands them to the page as a page built with the window would
// have taken them, showResults() of the one and updateResults() of the other, so the page shows
// the one current value of results, removals made before it existed included; from then on
// every call goes straight to the page. A question about the page (what the window's commands may
// do on it, its list, its CSV) or a removal aimed at it has the window build it first, through
// `build`, which must attach a page to this object.
class LatePage : public ResultsPage {
public:
    explicit LatePage(std::function<void()> build);

    // Gives the values kept so far to `page` and follows the presenter through it from now on.
    // `page` is owned by the window and outlives this object.
    void attach(ResultsPage& page);
    // The page, or null while it is not built.
    ResultsPage* page() const { return mPage; }

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    bool offers(Command command) const override;
    ResultListView* commandList() const override;
    ResultSorting::Page sortPage() const override;
    Csv csv(const std::shared_ptr<const ShownResults>& shown) const override;
    void remove(FileActions& actions, FileActions::Removal removal) override;

private:
    // The page, built first when it is not yet.
    ResultsPage& built() const;

    std::function<void()> mBuild;
    ResultsPage* mPage = nullptr;
    // What the presenter gave before the page was attached: the last showResults() value and the
    // latest updateResults() value after it (null while none came).
    std::shared_ptr<const ShownResults> mShown;
    std::shared_ptr<const ShownResults> mUpdated;
};

}  // namespace lumbrix
