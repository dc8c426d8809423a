#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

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

    // The window's commands that a page offers or not, beside those on its list's rows. Remove:
    // the page's own remove() has something to act on other than a list's selected rows (the
    // folder page's current folder).
    enum class Command { SelectAll, SelectCopies, ExportCsv, Remove };
    // Whether `command` may be used on this page now.
    virtual bool offers(Command /*command*/) const { return false; }
    // The list whose selected rows the window's file commands act on; null where none do.
    virtual ResultListView* commandList() const { return nullptr; }
    // Which list the View menu's sort commands sort on this page; Report where they sort none.
    virtual ResultSorting::Page sortPage() const { return ResultSorting::Page::Report; }
    // What the File menu's CSV export writes of a page that offers it: what the page shows, in
    // the scanner's CSV form. `write` hands the text to its sink block by block and returns false
    // as soon as the sink does; it reads only the value of results it was made from and what it
    // copied of the page, so it may run on another thread. `replacedMessage` says how many
    // entries were written with U+FFFD.
    struct Csv {
        std::function<bool(const std::function<bool(std::string_view)>& out,
                           std::uint64_t& replaced)>
            write;
        QString (*replacedMessage)(std::uint64_t replaced) = nullptr;
    };
    // The CSV of what the page shows of `shown`, the value it was last given; empty where the
    // page does not offer Command::ExportCsv.
    virtual Csv csv(const std::shared_ptr<const ShownResults>& /*shown*/) const { return {}; }
    // Moves the files of the selected rows to the trash or deletes them, after the page's
    // questions; what left the disk reaches every page through `actions`.
    virtual void remove(FileActions& actions, FileActions::Removal removal) {
        if (ResultListView* list = commandList()) actions.remove(*list, removal);
    }
};

}  // namespace lumbrix
