#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DuplicateGroups.h"
#include "FileActions.h"
#include "ResultStore.h"
#include "ResultsPage.h"
#include "SizeFormat.h"

class QLabel;

namespace lumbrix {

class ResultListView;

// The "重複ﾌｧｲﾙ" page: the listed files that hold the same bytes, group by group, largest waste
// (size x copies but one) first, each file with its group, kind (ｺﾋﾟｰ, ﾘﾝｸ, 共有) and location.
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

    ResultListView* list() const { return mList; }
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
    ResultListView* commandList() const override { return mList; }
    // Moves the selected rows' files to the trash or deletes them, under the rules above.
    void remove(FileActions& actions, FileActions::Removal removal) override;

    // Searches the shown store's `rows` for copies with a modal progress box: the groups when it
    // ran to its end, none when cancelled or when the store's rows carry no identity (a results
    // file of the first format: the user is told). The groups reach the page with the next
    // value of results.
    std::optional<DuplicateGroups> search(std::vector<RowId> rows);
    // Selects every member of every group but the names of one kept file: the oldest, or the
    // oldest outside `folder` (path bytes; empty for none).
    void selectCopies(const std::string& folder);

private:
    // Why the selection may not be removed (it holds every member left of a group), or empty.
    QString refusal() const;
    // Shows `groups` of the shown store.
    void showGroups(const DuplicateGroups& groups);
    void showSummary();

    std::shared_ptr<const ResultStore> mStore;
    // The shown results are another tool's export, which records no file's content.
    bool mExported = false;
    ResultListView* mList;
    QLabel* mSummary;
    DuplicateGroups mGroups;
    // For each row of the store: its group (from 1) and member index, 0 when in none.
    std::vector<std::uint32_t> mGroupOf;
    std::vector<std::uint32_t> mMemberOf;
};

}  // namespace lumbrix
