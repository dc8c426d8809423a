#pragma once

#include <QItemSelection>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DuplicateGroups.h"
#include "ResultOrder.h"
#include "ResultSorting.h"
#include "NcduExportCommand.h"
#include "ResultStore.h"
#include "ResultsFileCommands.h"
#include "ResultsPresenter.h"
#include "SearchJob.h"
#include "SearchSettings.h"
#include "SizeFormat.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QMouseEvent;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace lumbrix {

class AgeFilterBar;
class CommandEnabler;
class CopiesCommands;
class DuplicatesPage;
class FileActions;
class FolderSizePage;
class HelpSystem;
class KindsPage;
class LatePage;
class ListPage;
class MapPage;
class MapView;
class PageTabBar;
class ResultListView;
class SizeUnitsOption;
class TAboutDlg;
class TForm2;
class TForm5;

// The main window: the tool bar with the Run and folder buttons and the search-target list, the
// pages (the two result lists, the search report, the folder totals, the map, the copies and the
// kinds of file), the
// menus and the status bar. It owns the search run (a SearchJob, shown by the progress dialog)
// and shows the run's rows and report as they come. What the pages show is one value of results
// (a run's or a results file's) that the presenter hands to every page; the window's commands act
// on what the active page names, and whatever a command removes from the disk reaches every page
// through the presenter.
//
// The first frame shows the size list; the folder page, the map, the copies and the kinds of file
// are built right after it, in one go, or before then as soon as one of their tabs is shown or a
// command needs one (their tabs are there from the start). Until then FolderPage1, MapPage1,
// MapView1, DuplicatesPage1 and KindsPage1 are null, and the presenter's values wait for them in
// a LatePage each.
class TForm1 : public QMainWindow, private ResultsFileCommands::Host {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs the window's commands open; they are made after the window, as the program
    // starts, and outlive it. `help` answers the help commands; `about` gives the About box, which
    // it may make on the first call (the window's first frame does not wait for it).
    void attachDialogs(TForm2* form2, TForm5* form5, HelpSystem* help,
                       std::function<TAboutDlg&()> about);

    // Enables the commands on results for the active page, its rows and its selection. It runs
    // whenever the event loop is about to wait for more events (Qt has no idle event; this is the
    // moment one would come): once per burst of events, never in a busy loop, and in the loops of
    // modal dialogs too. Watching every signal that changes a page, a row or a selection
    // instead would be many connections that could drift from the rule; the rule costs a few
    // constant-time calls, so recomputing it at each pause is cheaper than tracking it.
    void UpdateCommands();

    // The snapshot a run starts from: the selected target and the committed settings.
    SearchSettings searchSettings() const override;
    // The run the Run command starts and the progress dialog shows.
    SearchJob& searchJob() { return mJob; }
    // The store the pages show.
    const ResultStore& resultStore() const { return *mPresenter.shown()->store(); }
    // Empties every page and shows rows of `store` from now on, as they arrive, as during a run;
    // the results shown before are let go.
    void showStore(std::shared_ptr<const ResultStore> store);
    // The store now holds `rows` rows and `secondRows` entries of the compressed-size list: the
    // lists take the new ones at their ends, unsorted and not yet drawn.
    void rowsArrived(std::size_t rows, std::size_t secondRows);
    // The window's status; a text the map shows while pointing gives way to it again.
    void setStatusText(const QString& text) override;
    // The groups of copies shown.
    const DuplicateGroups& duplicates() const { return mPresenter.shown()->copies(); }
    // The presenter that hands the results to every page.
    const ResultsPresenter& presenter() const { return mPresenter; }

    // Shows each list's sort key as its header's sort mark; for whoever sorts the lists.
    void showSortKeys();

    // The target the list offers at `index`, as path bytes (the whole computer's entry: its text).
    QByteArray targetBytes(int index) const;
    // Selects the folder `path` in the target list, adding it at the end when no entry is equal
    // (byte for byte), and shows its text as the list's hint.
    void selectSearchFolder(const QByteArray& path);
    // The folders among `paths` (named on the command line, or dropped on the window) in their
    // order, each in the target-list form the scanner takes too (FolderArgument::target). They are
    // looked at off the GUI thread for a moment only: when the disk does not answer by then (a
    // network mount that stopped answering), every path is taken absolute by its bytes alone and
    // the run reports those it cannot search, as it reports any target it cannot read.
    static std::vector<QByteArray> namedFolders(const std::vector<std::string>& paths);
    // The result lists, as built so far: the ones whose rows the window's file commands, drags and
    // keys act on, and whose columns the window remembers.
    std::vector<ResultListView*> commandLists() const;

Q_SIGNALS:
    // The window's first frame has been drawn: what it did not wait for may come now. Once only.
    void firstFrameDrawn();
    // The pages built after the first frame are there now, their columns as made, before they
    // take the results shown; once only.
    void latePagesBuilt();

public:
    QToolBar* ToolBar1;
    QComboBox* CmbFolder;
    QFrame* Bevel1;
    QTabWidget* PageControl1;
    // The pages' tabs, every one in sight (PageControl1's own bar is hidden).
    PageTabBar* PageTabs1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    FolderSizePage* FolderPage1 = nullptr;
    QWidget* TabSheetMap;
    ResultListView* ListView1;
    // The age filter of ListView1 and the map, above the list.
    AgeFilterBar* ListFilterBar1;
    // Says which kind of file the size list is held to, while one is selected on the kinds page.
    QLabel* KindFilterLabel1;
    ResultListView* ListView2;
    QWidget* TabSheetDuplicates;
    DuplicatesPage* DuplicatesPage1 = nullptr;
    QWidget* TabSheetKinds;
    KindsPage* KindsPage1 = nullptr;
    QFrame* Panel1;
    QPlainTextEdit* Memo1;
    MapPage* MapPage1 = nullptr;
    MapView* MapView1 = nullptr;
    QLabel* StatusBar1;

    QAction* FileMenuBrowsFolder;
    QAction* FileMenuExecExplorer;
    QAction* FileMenuSaveResults;
    QAction* FileMenuExportCsv;
    QAction* FileMenuExportNcdu;
    QMenu* MainMenuEdit;
    QAction* EditMenuMoveTrash;
    QAction* EditMenuDeleteFile;
    QAction* EditMenuSelectAll;
    QMenu* ViewMenuArrangeAll;
    QAction* ViewMenuSortByName;
    QAction* ViewMenuSortByCompressedSize;
    QAction* ViewMenuSortBySize;
    QAction* ViewMenuSortByRate;
    QAction* ViewMenuSortBypath;
    QAction* ViewMenuSortByWaste;
    QAction* ViewMenuSortByCount;
    QAction* RunMrenuRun;
    QAction* RunMenuDuplicates;
    QAction* OptionMenuEnv;
    QAction* HelpMenuContents;
    QAction* HelpMenuAbout;
    QMenu* PopupMenu1;
    QAction* PopupMenuExecExplorer;

    ResultSorting& sorting() { return *mSorting; }
    // The View menu's choice of sizes in units, which the program restores from its settings.
    SizeUnitsOption& sizeUnits() { return *mSizeUnits; }
    FileActions& fileActions() { return *mFileActions; }
    ResultsFileCommands& resultsFile() { return *mResultsFile; }
    // The commands that select copies on the copies page.
    CopiesCommands& copiesCommands() { return *mCopies; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's own widgets, which nothing outside it needs.
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QMenu* MainMenuFile;
    QAction* FileMenuOpenResults;
    QAction* FileMenuCompareResults;
    QAction* FileMenuExit;
    // The Edit menu's and the context menu's commands that select copies to remove.
    CopiesCommands* mCopies;
    QMenu* MainMenuView;
    QMenu* MainMenuRun;
    QMenu* MainMenuOption;
    QMenu* MainMenuHelp;
    QAction* HelpMenuSearchforHelpOn;
    QAction* PopupMenuBrowsFolder;
    QAction* PopupMenuRun;
    QAction* PopupMenuEnv;

    // The status setStatusText() gave, shown again once the map no longer points at anything.
    QString mStatusText;
    void createMenus();
    void createToolBar();
    void createPages();
    // Builds the folder page, the map, the copies and the kinds of file and joins them to the
    // window and the presenter, if they are not built yet.
    void buildLatePages();
    // Lets `list`'s rows be dragged out, its keys and mouse be taken by the window and its
    // context menu be the window's.
    void joinList(ResultListView* list);
    // Connects the map page with the size list, whose selection is the map's, and the folder
    // page, which follows the folder of what the map selects.
    void connectMapPage();
    // A kind selected on the kinds page filters the size list and marks the map.
    void connectKindsPage();
    // Writes the sizes of every page that may show them in units as `format` says.
    void showSizesAs(SizeFormat format);
    // Makes `row` the size list's only selected row and its current one, in sight.
    void selectListRow(RowId row);
    void FormCreate();
    void FormResize();
    void FileMenuBrowsFolderClick();
    void CmbFolderChange();
    void RunMrenuRunClick();
    // Keeps the run's end-of-run value for the change to its final state, and draws the lists
    // again.
    void showOutcome(std::shared_ptr<const RunOutcome> outcome);
    // At the run's end, every page shows the run's value of results.
    void showRunState(SearchJob::State state);
    // ResultsFileCommands::Host.
    QWidget* hostWindow() override { return this; }
    const std::shared_ptr<const ShownResults>& shownResults() const override {
        return mPresenter.shown();
    }
    void showResults(std::shared_ptr<const ShownResults> shown, const QString& report) override;
    QStringList reportLines() const override;
    void appendReport(const QStringList& lines) override;
    void selectTarget(const decltype(SearchSettings::target)& target) override;
    void showComparison(std::shared_ptr<const ResultComparison> rows,
                        std::shared_ptr<const FolderComparison> folders,
                        std::shared_ptr<const KindComparison> kinds) override;
    void OptionMenuEnvClick();
    void FileMenuExecExplorerClick();
    void EditMenuMoveTrashClick(const QAction* item);
    void EditMenuSelectAllClick();
    // Searches the shown results for copies and shows them on their page.
    void RunMenuDuplicatesClick();
    void ListViewXDblClick(const ResultListView* sender);
    // A right press on a list adds the row under the mouse to the selection, or clears the
    // selection on empty space, and updates the commands before the context menu opens. Returns
    // true when it took the press, so that the list's own selection rules do not apply to it.
    bool ListViewXMouseDown(ResultListView* sender, const QMouseEvent& event);
    // The keyboard's ways to the context menu (the Menu key, Shift+F10) open it at the list's
    // current row; Del and Shift+Del on results of another computer are answered with why nothing
    // is done. Returns true when it took the event.
    bool ListViewXKeyDown(ResultListView* sender, QEvent& event);
    void popupAtCurrentRow(ResultListView* list);
    void HelpMenuAboutClick();
    void ViewMenuSortByNameClick(int tag);
    void HelpMenuContentsClick();
    void HelpMenuSearchforHelpOnClick();
    // The local files `data` carries. While a drag is over the window they are not looked at:
    // whether one is a folder is asked at the drop.
    static std::vector<std::string> droppedPaths(const QMimeData& data);
    ResultListView* activeList() const;
    ResultSorting::Page activePage() const;

    ResultsPresenter mPresenter;
    SearchJob mJob;
    // The window watches for its first frame (firstFrameDrawn()).
    bool mFirstFrameAwaited = false;
    // The Run command is starting a run: an F5 that the start lets through is dropped.
    bool mRunStarting = false;
    std::unique_ptr<ResultSorting> mSorting;
    SizeUnitsOption* mSizeUnits;
    std::unique_ptr<ListPage> mSizePage;
    std::unique_ptr<ListPage> mCompressedPage;
    // The presenter's places of the pages built after the first frame.
    std::unique_ptr<LatePage> mLateFolders;
    std::unique_ptr<LatePage> mLateMap;
    std::unique_ptr<LatePage> mLateCopies;
    std::unique_ptr<LatePage> mLateKinds;
    // The run's end-of-run value, from its hand-over until its final state shows it.
    std::shared_ptr<const RunOutcome> mRunOutcome;
    TForm2* mForm2 = nullptr;
    TForm5* mForm5 = nullptr;
    HelpSystem* mHelp = nullptr;
    std::function<TAboutDlg&()> mAbout;
    std::unique_ptr<FileActions> mFileActions;
    std::unique_ptr<CommandEnabler> mCommandEnabler;
    std::unique_ptr<ResultsFileCommands> mResultsFile;
    NcduExportCommand mNcduExport{this};
    QItemSelection mSelectionBeforePress;  // a list's selection at a press on its empty space
    std::size_t mListedRows = 0;           // rows of the store ListView1 has taken
    std::size_t mListedSecondRows = 0;  // entries of the compressed-size list ListView2 has taken
};

}  // namespace lumbrix
