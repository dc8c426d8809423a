#pragma once

#include <QWidget>
#include <memory>

#include "ResultStore.h"
#include "ResultsPage.h"
#include "SizeFormat.h"

class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTreeView;

namespace lumbrix {

class CleanupMarkDelegate;
class CleanupView;
class FileActions;
class FolderComparison;
class FolderTreeModel;

// The "ﾌｫﾙﾀﾞｻｲｽﾞ" page: every folder of the shown results with its totals, as a tree with one top
// entry per starting folder, largest first; a click on a column header sorts every level by it.
// The tree of folders comes with the results, built once off the GUI thread. A folder can be
// opened, shown in the file manager, moved to the trash or deleted, each through the window's
// FileActions (off the GUI thread); a folder removed reaches every page through them. Results
// without folder totals (a results file of the first format, a run cancelled before its end) are
// said so on the page instead. A comparison with earlier results adds the growth column, sorted
// largest growth first.
//
// Reclaimable folders (caches, build output, the trash: CleanupRules) carry their rule's name as a
// mark beside their name in the tree, and a switch above it shows instead the list of them with
// their sum (CleanupView); the actions work on the current row of whichever is shown, and the
// removal question says which rule the folder matched.
class FolderSizePage : public QWidget, public ResultsPage {
    Q_OBJECT
public:
    FolderSizePage(FileActions& actions, QWidget* parent = nullptr);
    ~FolderSizePage() override;

    // Shows the folders of `shown`; nothing while a run is under way (no tree yet), and why
    // not for results without totals.
    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    // Exporting what is shown, the tree or the list of reclaimable folders, while it has rows.
    bool offers(Command command) const override;
    // Moves the current folder (of the tree or of the reclaimable folders' list) to the trash or
    // deletes it, after its question, through the actions the page was made with.
    void remove(FileActions& actions, FileActions::Removal removal) override;
    // The tree's folders, largest total first, as the scanner's CSV of folders; or the list of
    // reclaimable folders in the order shown, as its CSV of them. Totals as shown now.
    Csv csv(const std::shared_ptr<const ShownResults>& shown) const override;

    QTreeView* tree() const { return mTree; }
    FolderTreeModel* model() const { return mModel; }
    QLabel* notice() const { return mNotice; }
    CleanupView* cleanupView() const { return mCleanup; }
    CleanupMarkDelegate* markDelegate() const { return mMarks; }
    // Shows the list of reclaimable folders in place of the tree, or the tree again.
    void showCleanup(bool shown);
    bool cleanupShown() const;

    // Writes the sizes of the tree and of the list of reclaimable folders as `format` says.
    void setSizeFormat(SizeFormat format);

    // Makes `folder` the current one, its parents expanded, without sending folderSelected();
    // a folder the tree does not show is passed over.
    void selectFolder(FolderId folder);

    // The actions on the current folder.
    void openCurrent();
    void showCurrent();
    void removeCurrent(bool forGood);

Q_SIGNALS:
    // The tree of the last showResults() is shown.
    void treeShown();
    // The user made `folder` the current one.
    void folderSelected(FolderId folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepNumbersWhole();
    // Widens the name column where a marked folder shown (its parent expanded) would not have
    // room for its mark, and for its whole name where the stretched location can spare it.
    void keepMarksWhole();
    // The folder of the current row of the tree or of the list of reclaimable folders, whichever
    // is shown; kNoFolder for none.
    FolderId currentFolder() const;
    // The path of the current folder, or empty (after saying why) when nothing may be done.
    std::string currentPath() const;

    FileActions& mActions;
    QLabel* mNotice;
    QWidget* mSwitch;
    QRadioButton* mShowTree;
    QRadioButton* mShowCleanup;
    QStackedWidget* mStack;
    QTreeView* mTree;
    FolderTreeModel* mModel;
    CleanupMarkDelegate* mMarks;
    CleanupView* mCleanup;
    QMenu* mMenu;
    // The comparison of the shown value, shown last; an inactive one shows no column.
    const FolderComparison* mComparison = nullptr;
    // selectFolder() is moving the current folder: nothing is sent back.
    bool mSelecting = false;
    // The shown results were made on another computer: no action on their paths.
    bool mOtherComputer = false;
};

}  // namespace lumbrix
