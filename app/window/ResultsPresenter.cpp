/*
 * Keeps one immutable value of results and passes it to the pages in the order they were added.
 * show() replaces the value through showResults(); the other changes derive the next value from
 * the shown one and go through update(), which calls updateResults().
 */
#include "ResultsPresenter.h"

#include "ResultsPage.h"

namespace lumbrix {

// Starts from a default value rather than null, as TForm1 reads shown()->store() to make its
// lists.
ResultsPresenter::ResultsPresenter() : mShown(std::make_shared<const ShownResults>()) {}

void ResultsPresenter::addPage(QWidget* tab, ResultsPage* page) { mPages.push_back({tab, page}); }

ResultsPage* ResultsPresenter::pageOn(const QWidget* tab) const {
    for (const Entry& entry : mPages)
        if (entry.tab == tab) return entry.page;
    return nullptr;
}

void ResultsPresenter::show(std::shared_ptr<const ShownResults> shown) {
    mShown = std::move(shown);
    for (const Entry& entry : mPages) entry.page->showResults(mShown);
}

void ResultsPresenter::remove(const ShownResults::Removed& removed) {
    if (!removed.empty())
        update(std::make_shared<const ShownResults>(mShown->afterRemoval(removed)));
}

void ResultsPresenter::showCopies(DuplicateGroups copies) {
    update(std::make_shared<const ShownResults>(mShown->withCopies(std::move(copies))));
}

void ResultsPresenter::showComparison(std::shared_ptr<const ResultComparison> rows,
                                      std::shared_ptr<const FolderComparison> folders,
                                      std::shared_ptr<const KindComparison> kinds) {
    update(std::make_shared<const ShownResults>(
        mShown->withComparison(std::move(rows), std::move(folders), std::move(kinds))));
}

void ResultsPresenter::update(std::shared_ptr<const ShownResults> next) {
    // Stored before the pages are told, so a page that leads back to shown() meets the new value.
    mShown = std::move(next);
    for (const Entry& entry : mPages) entry.page->updateResults(mShown);
}

}  // namespace lumbrix
