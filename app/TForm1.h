#pragma once

#include <QItemSelection>
#include <QMainWindow>
#include <memory>
#include <string>

#include "ResultSorting.h"
#include "ResultStore.h"
#include "SearchRunHost.h"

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

class CommandEnabler;
class FileActions;
class HelpSystem;
class ResultListView;
class ResultsFileCommands;
class TAboutDlg;
class TForm2;
class TForm5;

// The main window: the tool bar with the Run and folder buttons and the search-target list, the
// three pages (the two result lists and the search report), the menus and the status bar. It owns
// the result store both lists show, and it is what a search run reads its settings from and writes
// its rows, report and status to.
class TForm1 : public QMainWindow, public SearchRunHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs the window's commands open; they are made after the window, as the program
    // starts, and outlive it. `help` answers the help commands; `about` is the About box.
    void attachDialogs(TForm2* form2, TForm5* form5, HelpSystem* help, TAboutDlg* about);

    // Enables the commands on results for the active page, its rows and its selection. It runs
    // whenever the event loop is about to wait for more events (Qt has no idle event; this is the
    // moment one would come): once per burst of events, never in a busy loop, and in the loops of
    // modal dialogs too. Watching every signal that changes a page, a row or a selection
    // instead would be many connections that could drift from the rule; the rule costs a few
    // constant-time calls, so recomputing it at each pause is cheaper than tracking it.
    void UpdateCommands();

    // SearchRunHost
    SearchSettings searchSettings() const override;
    ResultStore& resultStore() override { return mStore; }
    void prepareLists() override;
    void rowsArrived(std::size_t rows, std::size_t secondRows) override;
    void sortAndShowLists(std::vector<RowId> sizeList, std::vector<RowId> secondList) override;
    void appendReportLine(const QString& line) override;
    void setStatusText(const QString& text) override;

    // Shows each list's sort key as its header's sort mark; for whoever sorts the lists.
    void showSortKeys();

    // The target the list offers at `index`, as path bytes (the whole computer's entry: its text).
    QByteArray targetBytes(int index) const;
    // Selects the folder `path` in the target list, adding it at the end when no entry is equal
    // (byte for byte), and shows its text as the list's hint.
    void selectSearchFolder(const QByteArray& path);
    // The target-list form of a folder the user named (on the command line, or by dropping it on
    // the window): its absolute path without "." or ".." steps or a trailing "/". Empty when `path`
    // names no folder.
    static QByteArray folderTarget(const std::string& path);

    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QComboBox* CmbFolder;
    QFrame* Bevel1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    ResultListView* ListView1;
    ResultListView* ListView2;
    QFrame* Panel1;
    QPlainTextEdit* Memo1;
    QLabel* StatusBar1;

    QMenu* MainMenuFile;
    QAction* FileMenuBrowsFolder;
    QAction* FileMenuExecExplorer;
    QAction* FileMenuOpenResults;
    QAction* FileMenuSaveResults;
    QAction* FileMenuCompareResults;
    QAction* FileMenuExportCsv;
    QAction* FileMenuExit;
    QMenu* MainMenuEdit;
    QAction* EditMenuMoveTrash;
    QAction* EditMenuDeleteFile;
    QAction* EditMenuSelectAll;
    QMenu* MainMenuView;
    QMenu* ViewMenuArrangeAll;
    QAction* ViewMenuSortByName;
    QAction* ViewMenuSortByCompressedSize;
    QAction* ViewMenuSortBySize;
    QAction* ViewMenuSortByRate;
    QAction* ViewMenuSortBypath;
    QMenu* MainMenuRun;
    QAction* RunMrenuRun;
    QMenu* MainMenuOption;
    QAction* OptionMenuEnv;
    QMenu* MainMenuHelp;
    QAction* HelpMenuContents;
    QAction* HelpMenuSearchforHelpOn;
    QAction* HelpMenuAbout;
    QMenu* PopupMenu1;
    QAction* PopupMenuBrowsFolder;
    QAction* PopupMenuExecExplorer;
    QAction* PopupMenuRun;
    QAction* PopupMenuEnv;

    ResultSorting& sorting() { return *mSorting; }
    FileActions& fileActions() { return *mFileActions; }
    ResultsFileCommands& resultsFile() { return *mResultsFile; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void createPages();
    void FormCreate();
    void FormResize();
    void FileMenuBrowsFolderClick();
    void CmbFolderChange();
    void RunMrenuRunClick();
    void OptionMenuEnvClick();
    void FileMenuExecExplorerClick();
    void EditMenuMoveTrashClick(const QAction* item);
    void EditMenuSelectAllClick();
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
    // The first folder among the local files `data` carries, as folderTarget(); empty for none.
    static QByteArray droppedFolder(const QMimeData& data);
    ResultListView* activeList() const;
    ResultSorting::Page activePage() const;

    ResultStore mStore;
    std::unique_ptr<ResultSorting> mSorting;
    TForm2* mForm2 = nullptr;
    TForm5* mForm5 = nullptr;
    HelpSystem* mHelp = nullptr;
    TAboutDlg* mAbout = nullptr;
    std::unique_ptr<FileActions> mFileActions;
    std::unique_ptr<CommandEnabler> mCommandEnabler;
    std::unique_ptr<ResultsFileCommands> mResultsFile;
    QItemSelection mSelectionBeforePress;  // a list's selection at a press on its empty space
    std::size_t mListedRows = 0;           // rows of the store ListView1 has taken
    std::size_t mListedSecondRows = 0;  // entries of the compressed-size list ListView2 has taken
};

}  // namespace lumbrix
