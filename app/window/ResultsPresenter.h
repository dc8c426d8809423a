#pragma once

#include <memory>
#include <vector>

#include "ShownResults.h"

class QWidget;

namespace lumbrix {

class ResultsPage;

// Hands the one value of results the window shows to every page, and the next value after a
// change to all of them at once: a removal that reached the disk, copies found, or a comparison.
// Only the presenter makes a new value from the shown one, so no two pages ever show different
// values. Everything happens on the GUI thread; the pages are owned by the window and outlive it.
class ResultsPresenter {
public:
    ResultsPresenter();

    // Adds `page`, shown on the tab `tab`, to those that show the results; pages take each value
    // in the order they were added. A page on no tab (null) follows the values without being one
    // the window's commands act on.
    void addPage(QWidget* tab, ResultsPage* page);
    // The page on `tab`, or null for a tab that shows no results (the report).
    ResultsPage* pageOn(const QWidget* tab) const;

    // Shows `shown` on every page.
    void show(std::shared_ptr<const ShownResults> shown);
    // The shown value less `removed`, on every page; nothing changes for an empty `removed`.
    void remove(const ShownResults::Removed& removed);
    // The shown value with `copies`, on every page.
    void showCopies(DuplicateGroups copies);
    // The shown value compared with earlier results (made of the shown value), on every page.
    void showComparison(std::shared_ptr<const ResultComparison> rows,
                        std::shared_ptr<const FolderComparison> folders,
                        std::shared_ptr<const KindComparison> kinds = nullptr);

    const std::shared_ptr<const ShownResults>& shown() const { return mShown; }

private:
    void update(std::shared_ptr<const ShownResults> next);

    std::shared_ptr<const ShownResults> mShown;
    struct Entry {
        QWidget* tab;
        ResultsPage* page;
    };
    std::vector<Entry> mPages;
};

}  // namespace lumbrix
