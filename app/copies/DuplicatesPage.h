#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DuplicateGroups.h"
#include "DuplicateListView.h"
#include "FileActions.h"
#include "ResultColumns.h"
#include "ResultStore.h"
#include "ResultsPage.h"
#include "SizeFormat.h"

class QLabel;

namespace lumbrix {

class ResultListView;

// The "重複ﾌｧｲﾙ" page: the listed files that hold the same bytes, group by group, largest waste
// (size x copies but one) first, each file with its group, kind (ｺﾋﾟｰ, ﾘﾝｸ, 共有) and location.
// Each group stands under a header line with its size, number of files and what removing all but
// one frees; the groups can be sorted by any of those, by name, location or newest file (the
// column headers and the View menu's sort commands), the files of a group keeping their order.
// The search runs after a run, on demand, off the GUI thread behind a progress box that cancels
// within a second (a read blocked on a dead mount is left behind, see DuplicateJob).
//
// The window's file actions work on the page's selected rows; the removals add two rules that
// keep the only copy: a selection holding every member of a group is refused at once, and after
// the question, every copy to go and at least one to stay are looked at again on disk (same file,
// size and modification time as when hashed). Otherwise nothing is removed and the user is told
// to search again. The groups are those of the shown value of results: a removal from any page
// takes its rows out of them, and a group left with one file is no group any more.
class DuplicatesPage : public QWidget, public ResultsPage {
    Q_OBJECT
public:
    explicit DuplicatesPage(const ResultStore& store, QWidget* parent = nullptr);

    // How the groups can be ordered: waste (the group's number), a file's size, the number of
    // files, the first file's name or location, the group's newest file.
    enum class SortKey { Waste, Size, Count, Name, Location, Modified };

    ResultListView* list() const;
    DuplicateListView* groupList() const { return mList; }
    // Writes the list's sizes as `format` says.
    void setSizeFormat(SizeFormat format);
    const DuplicateGroups& groups() const { return mGroups; }

    // Shows the groups of `shown`, its store's rows from now on.
    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    // Select all, and selecting the copies while there are groups.
    bool offers(Command command) const override {
        return command == Command::SelectAll || !mGroups.groups.empty();
    }
    ResultListView* commandList() const override;
    ResultSorting::Page sortPage() const override { return ResultSorting::Page::Copies; }
    // The groups as the page shows them, in its order, as the scanner's CSV of copies.
    Csv csv(const std::shared_ptr<const ShownResults>& shown) const override;
    // Moves the selected rows' files to the trash or deletes them, under the rules above.
    void remove(FileActions& actions, FileActions::Removal removal) override;

    // Searches the shown store's `rows` for copies with a modal progress box: the groups when it
    // ran to its end, none when cancelled or when the store's rows carry no identity (a results
    // file of the first format: the user is told). The groups reach the page with the next
    // value of results.
    std::optional<DuplicateGroups> search(std::vector<RowId> rows);
    // Selects every member of every group but the names of the file `keep` names (see
    // DuplicateGroups::Keep; `folder` is path bytes). Returns the number of groups left with
    // nothing selected, having no file inside `folder` to keep.
    std::size_t selectCopies(DuplicateGroups::Keep keep, const std::string& folder = {});

    // Orders the groups by `key`: numbers and times largest first, names and locations in the
    // list's order; asked again for the key the page is sorted by, the order turns round. The
    // selection stays.
    void sortGroups(SortKey key);
    // A command of the View menu's sort submenu, by its tag: 1 name, 3 size, 5 location, 6
    // waste, 7 number of files; other tags do nothing.
    void sortByCommand(int tag);
    SortKey sortKey() const { return mKey; }
    // Whether the order is turned round from the key's own direction.
    bool reversed() const { return mReversed; }
    // The groups in the order shown, as indices into groups().
    const std::vector<std::uint32_t>& order() const { return mOrder; }

    // A size as the page writes it, in its header lines and summary: in units while the page
    // shows them, else the exact count.
    QString sizeText(std::uint64_t bytes) const;
    // The header line of group `index` (into groups()).
    QString groupText(std::uint32_t index) const;

private:
    // Why the selection may not be removed (it holds every member left of a group), or empty.
    QString refusal() const;
    // Shows `groups` of the shown store.
    void showGroups(const DuplicateGroups& groups);
    // A header line above the first row of each group, in the page's order; with `shown`, the
    // rows of the groups in that order too.
    std::vector<DuplicateListView::Band> groupBands(std::vector<RowId>* shown) const;
    void showSummary();
    // Sorts the groups by the page's key and order and shows their rows in it.
    void orderGroups();
    void showRows();
    // The list's column (0-based) that shows `field`.
    int columnOf(ResultColumns::Field field) const;
    // Marks the column the groups are sorted by in the header.
    void showSortMark();
    // -1, 0 or 1 as group `a` comes before, with or after group `b` by the page's key, in the
    // key's own direction (largest or newest first, names in the list's order).
    int compareGroups(std::uint32_t a, std::uint32_t b) const;

    std::shared_ptr<const ResultStore> mStore;
    // The shown results are another tool's export, which records no file's content.
    bool mExported = false;
    DuplicateListView* mList;
    QLabel* mSummary;
    SortKey mKey = SortKey::Waste;
    bool mReversed = false;
    std::vector<std::uint32_t> mOrder;
    DuplicateGroups mGroups;
    SizeFormat mSizeFormat;
    // For each row of the store: its group (from 1) and member index, 0 when in none.
    std::vector<std::uint32_t> mGroupOf;
    std::vector<std::uint32_t> mMemberOf;
};

}  // namespace lumbrix
