/*
 * Holds back what the presenter sends until a page exists: showResults() and updateResults() store
 * or forward depending on mPage, while the other calls go through built(), which runs mBuild and
 * relies on it having called attach() by the time it returns.
 */
#include "LatePage.h"

#include <utility>

namespace lumbrix {

LatePage::LatePage(std::function<void()> build) : mBuild(std::move(build)) {}

void LatePage::attach(ResultsPage& page) {
    mPage = &page;
    // Both values are moved out, so this object stops keeping the results alive.
    const std::shared_ptr<const ShownResults> shown = std::move(mShown);
    const std::shared_ptr<const ShownResults> updated = std::move(mUpdated);
    if (shown) page.showResults(shown);
    if (updated) page.updateResults(updated);
}

void LatePage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    if (mPage) {
        mPage->showResults(shown);
        return;
    }
    mShown = shown;
    // An update kept from earlier belongs to the results just replaced; attach() would otherwise
    // show it over the new ones.
    mUpdated.reset();
}

void LatePage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    if (mPage)
        mPage->updateResults(shown);
    else
        mUpdated = shown;
}

bool LatePage::offers(Command command) const { return built().offers(command); }

ResultListView* LatePage::commandList() const { return built().commandList(); }

ResultSorting::Page LatePage::sortPage() const { return built().sortPage(); }

LatePage::Csv LatePage::csv(const std::shared_ptr<const ShownResults>& shown) const {
    return built().csv(shown);
}

void LatePage::remove(FileActions& actions, FileActions::Removal removal) {
    built().remove(actions, removal);
}

ResultsPage& LatePage::built() const {
    if (!mPage) mBuild();
    return *mPage;
}

}  // namespace lumbrix
