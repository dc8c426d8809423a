#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "DuplicateGroups.h"
#include "FileActions.h"
#include "ResultStore.h"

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
// to search again.
class DuplicatesPage : public QWidget {
    Q_OBJECT
public:
    explicit DuplicatesPage(const ResultStore& store, QWidget* parent = nullptr);

    ResultListView* list() const { return mList; }
    const DuplicateGroups& groups() const { return mGroups; }

    // Shows rows of `store` from now on (the page is emptied, its groups forgotten); the store
    // must stay alive while shown, as for the other lists.
    void setStore(std::shared_ptr<const ResultStore> store);
    // Shows `groups` of the shown store, as a search or a results file gave them.
    void showGroups(DuplicateGroups groups);
    // Searches the shown store's `rows` for copies with a modal progress box; true when it ran
    // to its end (the groups are shown), false when cancelled or when the store's rows carry no
    // identity (a results file of the first format: the user is told).
    bool search(std::vector<RowId> rows);
    // Selects every member of every group but the names of one kept file: the oldest, or the
    // oldest outside `folder` (path bytes; empty for none).
    void selectCopies(const std::string& folder);
    // Moves the selected rows' files to the trash or deletes them, under the rules above.
    void remove(FileActions& actions, FileActions::Removal removal);

private:
    // The group of each selected row and the rows of those groups, or an empty text with a
    // message box shown when a group would lose every member.
    QString refusal() const;
    void showSummary();

    std::shared_ptr<const ResultStore> mStore;
    ResultListView* mList;
    QLabel* mSummary;
    DuplicateGroups mGroups;
    // For each row of the store: its group (from 1) and member index, 0 when in none.
    std::vector<std::uint32_t> mGroupOf;
    std::vector<std::uint32_t> mMemberOf;
};

}  // namespace lumbrix
