#pragma once

#include <QMainWindow>
#include <memory>

#include "ResultSorting.h"
#include "ResultStore.h"
#include "SearchRunHost.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace lumbrix {

class HelpSystem;
class ResultListView;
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
    // starts, and outlive it. `help` answers the help commands.
    void attachDialogs(TForm2* form2, TForm5* form5, HelpSystem* help);

    // SearchRunHost
    SearchSettings searchSettings() const override;
    ResultStore& resultStore() override { return mStore; }
    void prepareLists() override;
    void rowsArrived(std::size_t rows, std::size_t secondRows) override;
    void sortAndShowLists(std::vector<RowId> sizeList, std::vector<RowId> secondList) override;
    void appendReportLine(const QString& line) override;
    void setStatusText(const QString& text) override;

    // The target the list offers at `index`, as path bytes (the whole computer's entry: its text).
    QByteArray targetBytes(int index) const;
    // Selects the folder `path` in the target list, adding it at the end when no entry is equal
    // (byte for byte), and shows its text as the list's hint.
    void selectSearchFolder(const QByteArray& path);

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    void EditMenuSelectAllClick();
    void ViewMenuSortByNameClick(int tag);
    void HelpMenuContentsClick();
    void HelpMenuSearchforHelpOnClick();
    ResultListView* activeList() const;
    ResultSorting::Page activePage() const;

    ResultStore mStore;
    std::unique_ptr<ResultSorting> mSorting;
    TForm2* mForm2 = nullptr;
    TForm5* mForm5 = nullptr;
    HelpSystem* mHelp = nullptr;
    std::size_t mListedRows = 0;        // rows of the store ListView1 has taken
    std::size_t mListedSecondRows = 0;  // entries of the compressed-size list ListView2 has taken
};

}  // namespace lumbrix
