#pragma once

#include <memory>

#include "FileActions.h"
#include "ResultSorting.h"
#include "ShownResults.h"

namespace lumbrix {

class ResultListView;

// What every page that shows results does for the window: take a value of results to show, take
// the next value of the same results (after a removal, or with copies found), and name what the
// window's commands act on. The presenter is the only caller of showResults() and updateResults();
// a page never learns of a change from another page.
class ResultsPage {
public:
    virtual ~ResultsPage() = default;

    // Shows `shown` from now on, in place of what was shown.
    virtual void showResults(const std::shared_ptr<const ShownResults>& shown) = 0;
    // `shown` is the value shown before with something removed or added (the same store): the
    // page follows it and keeps what the user did on it (order, selection, scrolling) where it
    // can. A comparison new to the page shows its growth, largest first.
    virtual void updateResults(const std::shared_ptr<const ShownResults>& shown) = 0;

    // The window's commands that a page offers or not, beside those on its list's rows.
    enum class Command { SelectAll, SelectCopies };
    // Whether `command` may be used on this page now.
    virtual bool offers(Command /*command*/) const { return false; }
    // The list whose selected rows the window's file commands act on; null where none do.
    virtual ResultListView* commandList() const { return nullptr; }
    // Which list the View menu's sort commands sort on this page; Report where they sort none.
    virtual ResultSorting::Page sortPage() const { return ResultSorting::Page::Report; }
    // Moves the files of the selected rows to the trash or deletes them, after the page's
    // questions; what left the disk reaches every page through `actions`.
    virtual void remove(FileActions& actions, FileActions::Removal removal) {
        if (ResultListView* list = commandList()) actions.remove(*list, removal);
    }
};

}  // namespace lumbrix
