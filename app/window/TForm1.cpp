/*
 * Runs the main window: it builds the pages, menus and tool bar, turns commands into calls on the
 * page now shown, and feeds a search's rows and final value into the pages. The constructor makes
 * the parts in the order they need each other, while four of the seven pages get their content
 * later from buildLatePages(). A run goes from RunMrenuRunClick() through rowsArrived() and
 * showOutcome() to showRunState(), which share mRunOutcome and the two counts of listed rows.
 * Changes to finished results go through mPresenter, so that the pages agree.
 */
#include "TForm1.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <vector>

#include "AgeFilterBar.h"
#include "BlockingCall.h"
#include "CleanupView.h"
#include "CommandEnabler.h"
#include "Computer.h"
#include "ContextMenuKey.h"
#include "CopiesCommands.h"
#include "DuplicatesPage.h"
#include "FileActions.h"
#include "FolderArgument.h"
#include "FolderDialog.h"
#include "FolderSizePage.h"
#include "HelpSystem.h"
#include "KindComparison.h"
#include "KindFilter.h"
#include "KindsPage.h"
#include "LatePage.h"
#include "ListPage.h"
#include "MapPage.h"
#include "MapView.h"
#include "MountTable.h"
#include "PageTabBar.h"
#include "ResultDragOut.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "RowText.h"
#include "SearchReport.h"
#include "SizeUnitsOption.h"
#include "TAboutDlg.h"
#include "TForm2.h"
#include "TForm5.h"
#include "UiFont.h"
#include "UriList.h"

namespace lumbrix {

namespace {

const QString kTitle = QStringLiteral("Vintor Lumbrix - G");
// Stands in the status bar at the start and, copied by FormCreate(), in the report as well.
const QString kNoSearchYet = QStringLiteral("検索は実行されていません");
// How long a named or dropped folder is looked at before it is taken as it is: a folder on a
// mount that does not answer becomes the target at once, and the run reports it.
constexpr int kFolderCheckMilliseconds = 300;
// The two tool buttons take this much of the tool bar; the target list gets the rest.
constexpr int kButtonsWidth = 46;

// The menu owns the action it makes here, so the pointer is good for as long as the menu is.
QAction* addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// Kept as a dynamic property, so a widget of any class can carry a topic number without a class of
// its own.
void setHelpContext(QWidget* widget, int context) { widget->setProperty("helpContext", context); }

}  // namespace

// The order of the steps matters: ResultSorting and the two ListPages refer to lists that
// createPages() makes, createMenus() puts the action of mSizeUnits in a menu, the tool bar's
// buttons trigger menu actions, and CommandEnabler takes actions from the menus. FormCreate() is
// last because it fills CmbFolder and copies the text of StatusBar1.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    // The window shows the program's icon (ApplicationSetup); one of its own would be drawn for
    // the window manager a second time before the first frame.
    setFont(UiFont::gothic(12));
    setHelpContext(this, 10);
    // Qt holds back the resize event of a hidden widget until it is shown, so FormResize() does
    // not run from here, where ToolBar1 does not exist yet.
    resize(373, 298);
    // A folder dropped on the window becomes the search target.
    setAcceptDrops(true);

    mFileActions = std::make_unique<FileActions>(this);
    createPages();
    mSorting =
        std::make_unique<ResultSorting>(*ListView1->resultModel(), *ListView2->resultModel());
    mSizePage = std::make_unique<ListPage>(*ListView1, *mSorting, ResultSorting::Page::Sizes);
    mCompressedPage =
        std::make_unique<ListPage>(*ListView2, *mSorting, ResultSorting::Page::Compressed);
    // First: the filter takes "now" for each new value before the pages that read it.
    mPresenter.addPage(nullptr, ListFilterBar1);
    mSizePage->setAgeFilter(ListFilterBar1);
    // MapPage1 is null until buildLatePages() has run. A filter changed before then is not lost to
    // the map, which is given the filter bar itself by setAgeFilter() when it is made.
    connect(ListFilterBar1, &AgeFilterBar::filterChanged, this, [this] {
        mSizePage->applyFilters();
        if (MapPage1) MapPage1->applyAgeFilter();
    });
    const auto late = [this] { return std::make_unique<LatePage>([this] { buildLatePages(); }); };
    mLateFolders = late();
    mLateMap = late();
    mLateCopies = late();
    mLateKinds = late();
    mPresenter.addPage(TabSheet1, mSizePage.get());
    mPresenter.addPage(TabSheet2, mCompressedPage.get());
    mPresenter.addPage(TabSheet4, mLateFolders.get());
    mPresenter.addPage(TabSheetMap, mLateMap.get());
    mPresenter.addPage(TabSheetDuplicates, mLateCopies.get());
    mPresenter.addPage(TabSheetKinds, mLateKinds.get());
    // Whatever leaves the disk through mFileActions is reported here, and the presenter makes the
    // next value without it for every page at once.
    mFileActions->setRemovedSink(
        [this](const ShownResults::Removed& removed) { mPresenter.remove(removed); });
    mSizeUnits = new SizeUnitsOption(this);
    connect(mSizeUnits, &SizeUnitsOption::changed, this, &TForm1::showSizesAs);
    createMenus();
    ContextMenuKey::install(this, {Memo1});
    createToolBar();
    // The tabs come after the target list with the keyboard, as they stand on the window.
    setTabOrder(CmbFolder, PageTabs1);
    // The actions are matched to the members of Commands by position, so a new or moved one needs
    // the same place in that struct.
    mCommandEnabler = std::make_unique<CommandEnabler>(CommandEnabler::Commands{
        ViewMenuSortByCompressedSize, ViewMenuSortByRate, EditMenuSelectAll,
        ViewMenuArrangeAll->menuAction(), ViewMenuSortByWaste, ViewMenuSortByCount,
        FileMenuExecExplorer, PopupMenuExecExplorer, EditMenuMoveTrash, EditMenuDeleteFile});
    mResultsFile = std::make_unique<ResultsFileCommands>(
        static_cast<ResultsFileCommands::Host&>(*this),
        ResultsFileCommands::Commands{FileMenuOpenResults, FileMenuSaveResults,
                                      FileMenuCompareResults, FileMenuExportCsv});
    connect(FileMenuOpenResults, &QAction::triggered, this, [this] { mResultsFile->open(); });
    connect(FileMenuSaveResults, &QAction::triggered, this, [this] { mResultsFile->save(); });
    connect(FileMenuCompareResults, &QAction::triggered, this, [this] { mResultsFile->compare(); });
    // The export is an ordinary run with an observer: prepare() sets it up, and RunMrenuRunClick()
    // hands it to the job through takeObserver(). That function can also return early without
    // taking it, so what was prepared is dropped once it returns, either way.
    connect(FileMenuExportNcdu, &QAction::triggered, this, [this] {
        if (mJob.underWay() || !mNcduExport.prepare(searchSettings())) return;
        RunMrenuRunClick();
        mNcduExport.dropPrepared();
    });
    connect(FileMenuExportCsv, &QAction::triggered, this, [this] {
        // A page that shows more than a list of files exports what it shows.
        const ResultsPage* page = mPresenter.pageOn(PageControl1->currentWidget());
        // On the report tab the page is null, and so is the activeList() passed on in its place.
        if (page && page->offers(ResultsPage::Command::ExportCsv))
            mResultsFile->exportCsv(page->csv(mPresenter.shown()));
        else
            mResultsFile->exportCsv(activeList());
    });

    StatusBar1 = new QLabel(kNoSearchYet);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setAccessibleName(QStringLiteral("ｽﾃｰﾀｽﾊﾞｰ"));
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->setSizeGripEnabled(true);

    // Sets the middle of the window on the middle of the free screen area. For a window of 373 by
    // 298 on an area of 1920 by 1080 at the origin the two middles are (186, 148) and (959, 539),
    // so the top left corner goes to (773, 391).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(&mJob, &SearchJob::reportLine, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&mJob, &SearchJob::rowsArrived, this, &TForm1::rowsArrived);
    connect(&mJob, &SearchJob::outcomeReady, this, &TForm1::showOutcome);
    connect(&mJob, &SearchJob::stateChanged, this, &TForm1::showRunState);
    // The usual moment for the late pages. When a tab or a command has asked for them earlier,
    // buildLatePages() returns at once.
    connect(this, &TForm1::firstFrameDrawn, this, &TForm1::buildLatePages);
    FormCreate();
}

TForm1::~TForm1() = default;

// The dialogs are made after this window and take it in their constructors, so they can only be
// handed over later. Until then the pointers are null, which the handlers test: F5, the options,
// the help and the About box do nothing, and searchSettings() keeps the defaults of
// SearchSettings.
void TForm1::attachDialogs(TForm2* form2, TForm5* form5, HelpSystem* help,
                           std::function<TAboutDlg&()> about) {
    mForm2 = form2;
    mForm5 = form5;
    mHelp = help;
    mAbout = std::move(about);
}

// Stacks the line, the tab bar and the page control, and makes the seven sheets. The slots
// connected here use mSorting, which is made after this function returns; that holds because they
// run only when a column is clicked.
void TForm1::createPages() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bevel1 = new QFrame(central);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    layout->addWidget(Bevel1);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("ﾍﾟｰｼﾞ"));
    layout->addWidget(PageControl1);
    setCentralWidget(central);

    // Makes one sheet and adds it as a tab. A sheet without content still gets its layout, as
    // buildLatePages() adds the content through sheet->layout().
    const auto page = [this](const QString& name, const QString& caption, int context,
                             QWidget* content) {
        auto* sheet = new QWidget;
        sheet->setObjectName(name);
        sheet->setAccessibleName(caption);
        setHelpContext(sheet, context);
        auto* pageLayout = new QVBoxLayout(sheet);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        if (content) pageLayout->addWidget(content);
        PageControl1->addTab(sheet, caption);
        return sheet;
    };
    // The lists cannot be made without a store, so they start on the one in the presenter's first
    // value, before any search.
    const ResultStore& store = *mPresenter.shown()->store();
    ListView1 = new ResultListView(store, ResultList::Sizes);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("ﾌｧｲﾙｻｲｽﾞ"));
    ListView2 = new ResultListView(store, ResultList::Compressed);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setAccessibleName(QStringLiteral("圧縮ｻｲｽﾞ"));
    auto* sizes = new QWidget;
    auto* sizesLayout = new QVBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    sizesLayout->setSpacing(0);
    ListFilterBar1 = new AgeFilterBar(sizes);
    ListFilterBar1->setObjectName(QStringLiteral("ListFilterBar1"));
    sizesLayout->addWidget(ListFilterBar1);
    KindFilterLabel1 = new QLabel(sizes);
    KindFilterLabel1->setObjectName(QStringLiteral("KindFilterLabel1"));
    KindFilterLabel1->setContentsMargins(4, 0, 4, 2);
    // Hidden until connectKindsPage() has a kind to name in it.
    KindFilterLabel1->hide();
    sizesLayout->addWidget(KindFilterLabel1);
    sizesLayout->addWidget(ListView1);
    TabSheet1 = page(QStringLiteral("TabSheet1"), QStringLiteral("ﾌｧｲﾙｻｲｽﾞ"), 110, sizes);
    TabSheet2 = page(QStringLiteral("TabSheet2"), QStringLiteral("圧縮ｻｲｽﾞ"), 120, ListView2);

    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("検索ﾚﾎﾟｰﾄ"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("検索ﾚﾎﾟｰﾄ"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report cannot be changed, but its lines can be selected and copied, to paste into a
    // mail or a note. It takes the page's colour rather than an edit box's.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The Tab key passes over the report, while a click still gives it the keyboard, for selecting
    // and copying lines.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    QPalette pageColour = Memo1->palette();
    pageColour.setBrush(QPalette::Base, pageColour.brush(QPalette::Window));
    Memo1->setPalette(pageColour);
    setHelpContext(Memo1, 130);
    panelLayout->addWidget(Memo1);
    TabSheet3 = page(QStringLiteral("TabSheet3"), QStringLiteral("検索ﾚﾎﾟｰﾄ"), 130, Panel1);
    // The pages the first frame does not show get their content in buildLatePages().
    TabSheet4 = page(QStringLiteral("TabSheet4"), QStringLiteral("ﾌｫﾙﾀﾞｻｲｽﾞ"), 160, nullptr);
    TabSheetMap = page(QStringLiteral("TabSheetMap"), QStringLiteral("ﾏｯﾌﾟ"), 170, nullptr);
    TabSheetDuplicates =
        page(QStringLiteral("TabSheetDuplicates"), QStringLiteral("重複ﾌｧｲﾙ"), 180, nullptr);
    TabSheetKinds =
        page(QStringLiteral("TabSheetKinds"), QStringLiteral("ﾌｧｲﾙの種類"), 190, nullptr);
    // Seven pages do not fit the window's designed width side by side: their tabs take two rows
    // there, rather than hiding some behind scroll arrows.
    PageTabs1 = new PageTabBar(PageControl1, central);
    PageTabs1->setObjectName(QStringLiteral("PageTabs1"));
    PageTabs1->setAccessibleName(QStringLiteral("ﾍﾟｰｼﾞのﾀﾌﾞ"));
    // The page control stands at place 1, after the line at 0. Inserting at that place pushes it
    // down to 2 and puts the tab bar between the two.
    layout->insertWidget(layout->indexOf(PageControl1), PageTabs1);
    // A page is built before its tab shows it, whoever turns the pages.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        const QWidget* shown = PageControl1->currentWidget();
        if (shown == TabSheet4 || shown == TabSheetMap || shown == TabSheetDuplicates ||
            shown == TabSheetKinds)
            buildLatePages();
    });

    // The list of the copies page is joined in buildLatePages(), once there is one.
    for (ResultListView* list : {ListView1, ListView2}) joinList(list);
    connect(ListView1, &ResultListView::columnClicked, this, [this](int column) {
        mSorting->ListView1ColumnClick(column);
        showSortKeys();
    });
    connect(ListView2, &ResultListView::columnClicked, this, [this](int column) {
        mSorting->ListView2ColumnClick(column);
        showSortKeys();
    });

    // Ctrl+PgUp and Ctrl+PgDn turn the pages, as on every desktop; Qt's tab widget only takes
    // Ctrl+Tab. Both go round from the last page to the first.
    const auto pageKey = [this](QKeySequence key, int step) {
        auto* turn = new QAction(this);
        turn->setShortcut(key);
        connect(turn, &QAction::triggered, this, [this, step] {
            // Adding the count keeps the left side from going below zero, where % would give a
            // negative index. With seven pages, a step back from page 0 gives (0 - 1 + 7) % 7 = 6,
            // and a step on from page 6 gives (6 + 1 + 7) % 7 = 0.
            const int count = PageControl1->count();
            PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
        });
        addAction(turn);
    };
    pageKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    pageKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

// Gives a list what the window adds to it: rows dragged out, folders dropped in, the keys and
// clicks handled by eventFilter(), and the context menu. A list joined here has to be in
// commandLists() too, or eventFilter() passes over its events.
void TForm1::joinList(ResultListView* list) {
    // Each list's rows can be dragged out to other programs; the component lives with its list.
    // Rows moved away by the drop leave every page.
    new ResultDragOut(list, [this](std::vector<RowId> rows) {
        mPresenter.remove({std::move(rows), {}});
    });
    // Both are watched because the events part ways: keys reach the list itself, while mouse and
    // drag events reach its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // The lists fill most of the window: a folder dropped on them is taken as on the rest.
    list->viewport()->setAcceptDrops(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // PopupMenu1 is looked up when the signal comes, as createMenus() has not run yet when the
    // first two lists are joined.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& point) {
        PopupMenu1->popup(list->viewport()->mapToGlobal(point));
    });
}

// The copies list is there only once its page is built, so callers ask afresh each time rather
// than keep the answer.
std::vector<ResultListView*> TForm1::commandLists() const {
    std::vector<ResultListView*> lists{ListView1, ListView2};
    if (DuplicatesPage1) lists.push_back(DuplicatesPage1->list());
    return lists;
}

// The pages are made as the window once made them, in the state they would have reached by now:
// the size units and the age filter as they are, the size list's current row marked on the map;
// the column widths the window remembers come with latePagesBuilt(), and the results last.
void TForm1::buildLatePages() {
    // FolderPage1 is the mark that the pages are built or being built. It is set before the other
    // pages are made, so a call that comes in again meanwhile returns here, with some of the later
    // pointers still null.
    if (FolderPage1) return;
    const auto fill = [](QWidget* sheet, QWidget* content) { sheet->layout()->addWidget(content); };
    FolderPage1 = new FolderSizePage(*mFileActions);
    FolderPage1->setObjectName(QStringLiteral("FolderPage1"));
    setHelpContext(FolderPage1->tree(), 160);
    fill(TabSheet4, FolderPage1);
    MapPage1 = new MapPage(*ListView1);
    MapPage1->setObjectName(QStringLiteral("MapPage1"));
    MapView1 = MapPage1->view();
    fill(TabSheetMap, MapPage1);
    DuplicatesPage1 = new DuplicatesPage(*mPresenter.shown()->store());
    DuplicatesPage1->setObjectName(QStringLiteral("DuplicatesPage1"));
    fill(TabSheetDuplicates, DuplicatesPage1);
    KindsPage1 = new KindsPage;
    KindsPage1->setObjectName(QStringLiteral("KindsPage1"));
    setHelpContext(KindsPage1->tree(), 190);
    fill(TabSheetKinds, KindsPage1);

    MapPage1->setAgeFilter(ListFilterBar1);
    connectMapPage();
    connectKindsPage();
    joinList(DuplicatesPage1->list());
    // actions() hands over the list as it stands now, so an action added to PopupMenu1 later would
    // not come along. The menus exist by this time, as the pages are built only after the
    // constructor has made them.
    MapPage1->setWindowCommands(PopupMenu1->actions());
    ContextMenuKey::install(this, {FolderPage1->tree(), FolderPage1->cleanupView()->list(),
                                   MapView1, KindsPage1->tree()});
    // showSizesAs() passed over every change while there were no pages, restored settings
    // included, so they take the current format here.
    showSizesAs(mSizeUnits->format());
    Q_EMIT latePagesBuilt();

    mLateFolders->attach(*FolderPage1);
    mLateMap->attach(*MapPage1);
    mLateCopies->attach(*DuplicatesPage1);
    mLateKinds->attach(*KindsPage1);
    // connectMapPage() hears only of later changes of the current row, so the row already current
    // is handed to the map here, after its page was attached.
    if (const QModelIndex current = ListView1->currentIndex(); current.isValid())
        MapView1->selectRow(ListView1->resultModel()->rowId(current.row()));
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window's first frame is drawn as its surface is first exposed: firstFrameDrawn() comes
    // once that has been handled.
    if (!mFirstFrameAwaited && windowHandle()) {
        // Keeps a window that is hidden and shown again from installing the filter a second time;
        // eventFilter() takes it off at the first exposure.
        mFirstFrameAwaited = true;
        windowHandle()->installEventFilter(this);
    }
}

void TForm1::connectMapPage() {
    // The map's selection is the size list's: the commands and the context menu act on its rows.
    connect(MapView1, &MapView::rowActivated, this, [this](RowId row) {
        // Moving the list's current row also leads to MapView1->selectRow(), through the
        // currentChanged connection below, so the map marks the row by the same path whichever
        // side the user started from.
        selectListRow(row);
        // The folder page follows the map's file to its folder, as it follows a folder.
        FolderPage1->selectFolder(resultStore().folder(row));
    });
    // A folder has no row in the size list. Clearing the selection keeps the file commands from
    // acting on rows chosen before; the list's current row stays where it was.
    connect(MapView1, &MapView::folderActivated, ListView1, &QAbstractItemView::clearSelection);
    // A folder is selected both ways with the folder page.
    connect(MapView1, &MapView::folderActivated, FolderPage1, &FolderSizePage::selectFolder);
    connect(FolderPage1, &FolderSizePage::folderSelected, MapView1, &MapView::selectFolder);
    // Whether Remove is offered can depend on the folder page's current folder, so the commands
    // are worked out again as it changes.
    connect(FolderPage1, &FolderSizePage::folderSelected, this, &TForm1::UpdateCommands);
    // open() works on the list's selected rows, so the row is selected first. If the list does not
    // hold it, selectListRow() clears the selection instead.
    connect(MapView1, &MapView::rowOpened, this, [this](RowId row) {
        selectListRow(row);
        mFileActions->open(*ListView1);
    });
    connect(MapView1, &MapView::pointed, this, [this](const QString& text) {
        // Pointing at the map borrows the status bar without touching mStatusText, so an empty
        // text can bring back the last line set by setStatusText().
        const QString shown = text.isEmpty() ? mStatusText : text;
        StatusBar1->setText(shown);
        StatusBar1->setToolTip(shown);
    });
    // This is tied to the selection model the list has now. Giving the list another model would
    // replace that selection model, and the map would no longer hear of the current row.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    MapView1->selectRow(ListView1->resultModel()->rowId(current.row()));
            });
    MapView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The commands are brought up to date before the menu opens, so that it fits the selection as
    // it is at this click.
    connect(MapView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        UpdateCommands();
        MapPage1->menu()->popup(MapView1->mapToGlobal(point));
    });
}

void TForm1::connectKindsPage() {
    connect(KindsPage1, &KindsPage::listAsked, this,
            [this] { PageControl1->setCurrentWidget(TabSheet1); });
    connect(KindsPage1, &KindsPage::mapAsked, this,
            [this] { PageControl1->setCurrentWidget(TabSheetMap); });
    connect(KindsPage1, &KindsPage::kindSelected, this,
            [this](const std::shared_ptr<const KindFilter>& filter) {
                // The list and the map get the same filter, so they hold back the same kinds. A
                // null filter means that no kind is singled out, and it hides the label below.
                mSizePage->setKindFilter(filter);
                MapView1->setKindFilter(filter);
                // A list held to one kind says so, or its missing rows would read as gone.
                KindFilterLabel1->setVisible(filter != nullptr);
                if (filter)
                    KindFilterLabel1->setText(
                        QStringLiteral("種類 %1 のﾌｧｲﾙだけ表示しています")
                            .arg(KindComparison::extensionText(filter->extension())));
            });
}

// Goes through the list place by place, because sorting and filtering make a row's place differ
// from its id: in a list showing the ids 7, 2, 5, the id 2 is at place 1. A row that is not in the
// list clears the selection, so that no command acts on the row selected before.
void TForm1::selectListRow(RowId row) {
    const ResultListModel& model = *ListView1->resultModel();
    for (int place = 0; place < model.rowCount(); ++place) {
        if (model.rowId(place) != row) continue;
        const QModelIndex index = model.index(place, 0);
        ListView1->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ListView1->scrollTo(index);
        return;
    }
    ListView1->clearSelection();
}

// Called after a column click and after a sort command of the View menu, the two ways by which the
// keys change here. Both lists are marked, whichever was sorted.
void TForm1::showSortKeys() {
    ListView1->showSortKey(mSorting->sortKey1());
    ListView2->showSortKey(mSorting->sortKey2());
}

// Makes the actions first and connects them at the end. A command that stands in both a menu and
// PopupMenu1 is two actions led to one slot, so a change to its enabled state has to reach both.
// mSizeUnits must exist by now.
void TForm1::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("ﾒﾆｭｰﾊﾞｰ"));
    MainMenuFile = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    MainMenuFile->setObjectName(QStringLiteral("MainMenuFile"));
    FileMenuBrowsFolder = addItem(MainMenuFile, QStringLiteral("FileMenuBrowsFolder"),
                                  QStringLiteral("検索ﾌｫﾙﾀﾞの指定(&F)..."));
    FileMenuExecExplorer = addItem(MainMenuFile, QStringLiteral("FileMenuExecExplorer"),
                                   QStringLiteral("場所を開く(&O)"));
    MainMenuFile->addSeparator();
    FileMenuOpenResults = addItem(MainMenuFile, QStringLiteral("FileMenuOpenResults"),
                                  QStringLiteral("結果ﾌｧｲﾙを開く(&L)..."));
    FileMenuSaveResults = addItem(MainMenuFile, QStringLiteral("FileMenuSaveResults"),
                                  QStringLiteral("結果ﾌｧｲﾙに保存(&S)..."));
    FileMenuCompareResults = addItem(MainMenuFile, QStringLiteral("FileMenuCompareResults"),
                                     QStringLiteral("以前の結果と比較(&C)..."));
    FileMenuExportCsv = addItem(MainMenuFile, QStringLiteral("FileMenuExportCsv"),
                                QStringLiteral("CSVﾌｧｲﾙに書き出し(&E)..."));
    FileMenuExportNcdu = addItem(MainMenuFile, QStringLiteral("FileMenuExportNcdu"),
                                 QStringLiteral("ncdu 形式で検索して書き出し(&N)..."));
    MainMenuFile->addSeparator();
    FileMenuExit =
        addItem(MainMenuFile, QStringLiteral("FileMenuExit"), QStringLiteral("終了(&X)"));

    MainMenuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
    MainMenuEdit->setObjectName(QStringLiteral("MainMenuEdit"));
    // The two removal commands are not shown in the menu, but their shortcuts work: they belong to
    // the window, not to the menu.
    EditMenuMoveTrash = new QAction(QStringLiteral("ｺﾞﾐ箱へ移動(&D)"), this);
    EditMenuMoveTrash->setObjectName(QStringLiteral("EditMenuMoveTrash"));
    EditMenuMoveTrash->setShortcut(QKeySequence(Qt::Key_Delete));
    // The data is what tells the two removal commands apart in EditMenuMoveTrashClick(): 0 moves
    // to the trash, 1 deletes for good.
    EditMenuMoveTrash->setData(0);
    EditMenuDeleteFile = new QAction(QStringLiteral("削除"), this);
    EditMenuDeleteFile->setObjectName(QStringLiteral("EditMenuDeleteFile"));
    EditMenuDeleteFile->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EditMenuDeleteFile->setData(1);
    addAction(EditMenuMoveTrash);
    addAction(EditMenuDeleteFile);
    EditMenuSelectAll = addItem(MainMenuEdit, QStringLiteral("EditMenuSelectAll"),
                                QStringLiteral("すべて選択(&A)"));
    EditMenuSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Asking for the page builds the late pages, so a copies command works before its tab was ever
    // opened. The folder is "/" for entry 0, and also for -1, when the target list has no
    // selection. mHelp is tested at the time of the call, since attachDialogs() comes after the
    // menus are made.
    mCopies = new CopiesCommands(
        [this]() -> DuplicatesPage& {
            buildLatePages();
            return *DuplicatesPage1;
        },
        this,
        {[this] {
             const int selected = CmbFolder->currentIndex();
             return selected <= 0 ? QByteArrayLiteral("/") : targetBytes(selected);
         },
         [this] {
             if (mHelp) mHelp->showTopic(180);
         }});

    MainMenuView = bar->addMenu(QStringLiteral("表示(&V)"));
    MainMenuView->setObjectName(QStringLiteral("MainMenuView"));
    ViewMenuArrangeAll = MainMenuView->addMenu(QStringLiteral("ｱｲｺﾝの整列(&I)"));
    ViewMenuArrangeAll->setObjectName(QStringLiteral("ViewMenuArrangeAll"));
    // The tag, 1 to 7, is the order asked for; the slot passes it to ViewMenuSortByNameClick(),
    // which hands it on to the page's own sorting or to mSorting.
    const auto sortItem = [this](const QString& name, const QString& caption, int tag) {
        QAction* action = addItem(ViewMenuArrangeAll, name, caption);
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { ViewMenuSortByNameClick(tag); });
        return action;
    };
    ViewMenuSortByName =
        sortItem(QStringLiteral("ViewMenuSortByName"), QStringLiteral("名前順(&N)"), 1);
    ViewMenuSortByCompressedSize = sortItem(QStringLiteral("ViewMenuSortByCompressedSize"),
                                            QStringLiteral("圧縮ｻｲｽﾞ順(&C)"), 2);
    ViewMenuSortBySize =
        sortItem(QStringLiteral("ViewMenuSortBySize"), QStringLiteral("ｻｲｽﾞ順(&Z)"), 3);
    ViewMenuSortByRate =
        sortItem(QStringLiteral("ViewMenuSortByRate"), QStringLiteral("圧縮率順(&R)"), 4);
    ViewMenuSortBypath =
        sortItem(QStringLiteral("ViewMenuSortBypath"), QStringLiteral("場所順(&P)"), 5);
    ViewMenuSortByWaste =
        sortItem(QStringLiteral("ViewMenuSortByWaste"), QStringLiteral("空き容量順(&W)"), 6);
    ViewMenuSortByCount =
        sortItem(QStringLiteral("ViewMenuSortByCount"), QStringLiteral("ﾌｧｲﾙ数順(&M)"), 7);
    // These four start disabled, as the first page to be shown is the size list before any search.
    // CommandEnabler has them among its commands and sets them from the first UpdateCommands() on.
    ViewMenuSortByCompressedSize->setEnabled(false);
    ViewMenuSortByRate->setEnabled(false);
    ViewMenuSortByWaste->setEnabled(false);
    ViewMenuSortByCount->setEnabled(false);
    MainMenuView->addSeparator();
    MainMenuView->addAction(mSizeUnits->action());

    MainMenuRun = bar->addMenu(QStringLiteral("実行(&R)"));
    MainMenuRun->setObjectName(QStringLiteral("MainMenuRun"));
    RunMrenuRun = addItem(MainMenuRun, QStringLiteral("RunMrenuRun"), QStringLiteral("実行(&R)"));
    RunMrenuRun->setShortcut(QKeySequence(Qt::Key_F5));
    RunMenuDuplicates = addItem(MainMenuRun, QStringLiteral("RunMenuDuplicates"),
                                QStringLiteral("重複ﾌｧｲﾙの検索(&D)"));
    RunMenuDuplicates->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

    MainMenuOption = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    MainMenuOption->setObjectName(QStringLiteral("MainMenuOption"));
    OptionMenuEnv =
        addItem(MainMenuOption, QStringLiteral("OptionMenuEnv"), QStringLiteral("環境(&E)"));

    MainMenuHelp = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    MainMenuHelp->setObjectName(QStringLiteral("MainMenuHelp"));
    HelpMenuContents =
        addItem(MainMenuHelp, QStringLiteral("HelpMenuContents"), QStringLiteral("目次(&C)"));
    HelpMenuSearchforHelpOn = addItem(MainMenuHelp, QStringLiteral("HelpMenuSearchforHelpOn"),
                                      QStringLiteral("ﾄﾋﾟｯｸの検索(&T)"));
    MainMenuHelp->addSeparator();
    HelpMenuAbout = addItem(MainMenuHelp, QStringLiteral("HelpMenuAbout"),
                            QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setAccessibleName(QStringLiteral("ｺﾝﾃｷｽﾄﾒﾆｭｰ"));
    PopupMenuBrowsFolder = addItem(PopupMenu1, QStringLiteral("PopupMenuBrowsFolder"),
                                   QStringLiteral("検索ﾌｫﾙﾀﾞの指定(&F)..."));
    PopupMenuExecExplorer = addItem(PopupMenu1, QStringLiteral("PopupMenuExecExplorer"),
                                    QStringLiteral("場所を開く(&O)"));
    PopupMenu1->addSeparator();
    PopupMenuRun = addItem(PopupMenu1, QStringLiteral("PopupMenuRun"), QStringLiteral("実行(&R)"));
    PopupMenu1->addSeparator();
    PopupMenuEnv =
        addItem(PopupMenu1, QStringLiteral("PopupMenuEnv"), QStringLiteral("環境(&E)..."));
    mCopies->addTo(MainMenuEdit, PopupMenu1);

    for (QAction* action : {FileMenuBrowsFolder, PopupMenuBrowsFolder})
        connect(action, &QAction::triggered, this, &TForm1::FileMenuBrowsFolderClick);
    for (QAction* action : {RunMrenuRun, PopupMenuRun})
        connect(action, &QAction::triggered, this, &TForm1::RunMrenuRunClick);
    for (QAction* action : {OptionMenuEnv, PopupMenuEnv})
        connect(action, &QAction::triggered, this, &TForm1::OptionMenuEnvClick);
    // Leaving by the menu goes through closeEvent(), like closing the window by its frame.
    connect(FileMenuExit, &QAction::triggered, this, &QWidget::close);
    for (QAction* action : {FileMenuExecExplorer, PopupMenuExecExplorer})
        connect(action, &QAction::triggered, this, &TForm1::FileMenuExecExplorerClick);
    for (QAction* action : {EditMenuMoveTrash, EditMenuDeleteFile})
        connect(action, &QAction::triggered, this,
                [this, action] { EditMenuMoveTrashClick(action); });
    connect(EditMenuSelectAll, &QAction::triggered, this, &TForm1::EditMenuSelectAllClick);
    connect(RunMenuDuplicates, &QAction::triggered, this, &TForm1::RunMenuDuplicatesClick);
    connect(HelpMenuAbout, &QAction::triggered, this, &TForm1::HelpMenuAboutClick);
    connect(HelpMenuContents, &QAction::triggered, this, &TForm1::HelpMenuContentsClick);
    connect(HelpMenuSearchforHelpOn, &QAction::triggered, this,
            &TForm1::HelpMenuSearchforHelpOnClick);
}

void TForm1::createToolBar() {
    // The title is what screen readers and the window's context menus call the bar.
    ToolBar1 = addToolBar(QStringLiteral("ﾂｰﾙﾊﾞｰ"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(ToolBar1->windowTitle());
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // Without this a right click on the bar would reach the main window's own menu of tool bars,
    // from which the bar can be hidden.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // A button triggers its menu action instead of calling a slot, so a click takes the same path
    // as the menu item.
    const auto button = [this](const QString& name, const QString& picture, const QString& hint,
                               QAction* command) {
        auto* tool = new QToolButton(ToolBar1);
        tool->setObjectName(name);
        // Two pictures go into one icon: 16 pixels for the size the bar asks for, and 32 for
        // screens that use two device pixels for each of those.
        QIcon icon;
        for (const char* size : {"-16.png", "-32.png"})
            icon.addFile(QStringLiteral(":/icons/toolbar/") + picture + QLatin1String(size));
        tool->setIcon(icon);
        tool->setToolTip(hint);
        tool->setAccessibleName(hint);
        tool->setAutoRaise(true);
        // Two buttons of 23 make the 46 of kButtonsWidth, which FormResize() takes off the bar.
        // Another width or a third button means changing both.
        tool->setFixedSize(23, 22);
        connect(tool, &QToolButton::clicked, command, &QAction::trigger);
        ToolBar1->addWidget(tool);
        return tool;
    };
    ToolButton1 = button(QStringLiteral("ToolButton1"), QStringLiteral("run"),
                         QStringLiteral("実行"), RunMrenuRun);
    ToolButton2 = button(QStringLiteral("ToolButton2"), QStringLiteral("browse-folder"),
                         QStringLiteral("検索ﾌｫﾙﾀﾞの指定"), FileMenuBrowsFolder);
    CmbFolder = new QComboBox(ToolBar1);
    CmbFolder->setObjectName(QStringLiteral("CmbFolder"));
    CmbFolder->setAccessibleName(QStringLiteral("検索ﾌｫﾙﾀﾞ"));
    CmbFolder->setEditable(false);
    // Holds only until the first resizeEvent(), where FormResize() gives the list what the bar has
    // left.
    CmbFolder->setFixedWidth(319);
    CmbFolder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setHelpContext(CmbFolder, 100);
    ToolBar1->addWidget(CmbFolder);
    // activated() comes from the user's choice alone. selectSearchFolder() sets the entry from
    // code, so it renews the tool tip itself.
    connect(CmbFolder, &QComboBox::activated, this, &TForm1::CmbFolderChange);
}

void TForm1::FormCreate() {
    ListView1->resultModel()->clear();
    ListView2->resultModel()->clear();
    CmbFolder->clear();
    // Entry 0 has to be the whole computer: searchSettings(), selectTarget() and the folder dialog
    // all go by that index. The text of an entry is for the eye; the bytes in its data are what is
    // searched, since a path need not be valid text.
    for (const std::string& target : Computer::searchTargets()) {
        const QByteArray bytes = QByteArray::fromStdString(target);
        CmbFolder->addItem(RowText::name(target), bytes);
    }
    CmbFolder->setCurrentIndex(0);
    CmbFolder->setToolTip(CmbFolder->currentText());
    Memo1->setPlainText(StatusBar1->text());
    // Sent each time the event loop is about to wait, so the commands follow any change of page,
    // selection or job without every such place having to say so. UpdateCommands() therefore runs
    // very often: it has to stay quick, and must not cause new events on each call, or the loop
    // would never come to rest.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TForm1::UpdateCommands);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    // What the tool bar's own frame and spacing take, beside the two buttons.
    const int margin =
        ToolBar1->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, ToolBar1);
    const int spacing =
        ToolBar1->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, ToolBar1);
    const int frame =
        ToolBar1->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, ToolBar1);
    // What is left beside the buttons, the margin and frame at both ends, and two gaps. For a bar
    // of 373 with a margin of 1, a frame of 1 and a spacing of 2 that is 373 - 46 - 4 - 4 = 319.
    const int width = ToolBar1->width() - kButtonsWidth - 2 * (margin + frame) - 2 * spacing;
    // A bar that has no room left, as one not laid out yet, leaves the list at the width it has.
    if (width <= 0) return;
    CmbFolder->setFixedWidth(width);
    // The tool bar laid itself out for its new width before this handler ran, with the list still
    // at its old width: a narrower bar moved the list into its overflow menu, and a hidden list
    // asks for no new layout. Lay the bar out again around the list's new width.
    ToolBar1->layout()->invalidate();
    ToolBar1->layout()->activate();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Hidden first, so nobody watches a long list being emptied.
    hide();
    // With updates suspended, emptying the list does not make it repaint or lay itself out for
    // rows that are going away.
    ListView1->suspendUpdates();
    ListView1->resultModel()->clear();
    QMainWindow::closeEvent(event);
}

// An index with no entry, such as -1, gives an empty array, as itemData() then returns an invalid
// value.
QByteArray TForm1::targetBytes(int index) const { return CmbFolder->itemData(index).toByteArray(); }

// Compares the exact bytes, not the shown text, so naming a folder a second time selects its entry
// instead of adding another. A search that finds nothing stops at the count, which is just where
// addItem() puts the new entry: with four entries, 0 to 3, it ends at 4.
void TForm1::selectSearchFolder(const QByteArray& path) {
    int index = 0;
    while (index < CmbFolder->count() && targetBytes(index) != path) ++index;
    if (index == CmbFolder->count()) CmbFolder->addItem(RowText::name(path.toStdString()), path);
    CmbFolder->setCurrentIndex(index);
    CmbFolder->setToolTip(CmbFolder->currentText());
}

void TForm1::FileMenuBrowsFolderClick() {
    // The dialog opens at the selected target (the whole computer's entry: at its root).
    const int selected = CmbFolder->currentIndex();
    const QByteArray path = FolderDialog::getFolder(
        this, selected <= 0 ? QByteArrayLiteral("/") : targetBytes(selected));
    // An empty path means that no folder was chosen; the target stays as it was.
    if (!path.isEmpty()) selectSearchFolder(path);
}

void TForm1::CmbFolderChange() { CmbFolder->setToolTip(CmbFolder->currentText()); }

// F5: the run starts here, into a store of its own that the lists show from the first batch on;
// the job's signals fill the lists and the report, and the dialog shows the run until its OK.
void TForm1::RunMrenuRunClick() {
    // mRunStarting stays set until this function returns, exec() included, so F5 starts no second
    // run while the dialog is still up, even when the job has already ended.
    if (!mForm5 || mRunStarting || mJob.underWay()) return;
    // Before anything lets events through: the job is under way only once it has started.
    const QScopedValueRollback starting(mRunStarting, true);
    Memo1->clear();
    PageControl1->setCurrentWidget(TabSheet3);
    // Lets the emptied report be painted before the run is set up. Events handled here may change
    // the target or the options, so the settings are read only afterwards.
    QApplication::processEvents();
    const SearchSettings settings = searchSettings();
    mResultsFile->runStarted(settings);
    // The cursor and the suspended updates of both lists are undone in showOutcome(), not here.
    // Each run that starts has to reach that slot once, or the wait cursor stays and the lists
    // stand still.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListView1->suspendUpdates();
    ListView2->suspendUpdates();
    // The observer goes only into the copy that the job runs with; mResultsFile was given the
    // settings without it. takeObserver() is called for ordinary runs too, not just for an export.
    SearchSettings run = settings;
    run.observer = mNcduExport.takeObserver();
    mJob.start(run, std::make_shared<MountTable>());
    // Comes after start(), because the store shown is this run's own, and before exec(), because
    // it sets back the counts from which rowsArrived() goes on.
    showStore(mJob.store());
    mForm5->exec();
}

void TForm1::showSizesAs(SizeFormat format) {
    // Pages built later take the format then.
    if (!FolderPage1) return;
    FolderPage1->setSizeFormat(format);
    MapView1->setSizeFormat(format);
    DuplicatesPage1->setSizeFormat(format);
    KindsPage1->setSizeFormat(format);
}

void TForm1::OptionMenuEnvClick() {
    if (mForm2) mForm2->exec();
}

// Null on the report tab, which has no page, and on a page whose commandList() is null. Callers
// have to test for it.
ResultListView* TForm1::activeList() const {
    const ResultsPage* page = mPresenter.pageOn(PageControl1->currentWidget());
    return page ? page->commandList() : nullptr;
}

// A tab without a page counts as Report, for which the sort commands have nothing to sort.
ResultSorting::Page TForm1::activePage() const {
    const ResultsPage* page = mPresenter.pageOn(PageControl1->currentWidget());
    return page ? page->sortPage() : ResultSorting::Page::Report;
}

// Works out every command from the page shown, the job and the size list, and keeps nothing from
// the last call, so it may be called at any time. Besides the call before each wait, menus opened
// by key or right click call it first, so that they do not open with an old state.
void TForm1::UpdateCommands() {
    const ResultsPage* page = mPresenter.pageOn(PageControl1->currentWidget());
    const auto offered = [page](ResultsPage::Command command) {
        return page && page->offers(command);
    };
    mCommandEnabler->update(activePage(), offered(ResultsPage::Command::SelectAll), activeList(),
                            offered(ResultsPage::Command::Remove));
    mResultsFile->update(activeList(), offered(ResultsPage::Command::ExportCsv));
    // Looking for copies reads the files themselves, so it is offered only with rows in the size
    // list, when these are files of this computer, and not while the job is searching.
    RunMenuDuplicates->setEnabled(mJob.state() != SearchJob::State::Searching &&
                                  ListView1->rowCount() > 0 &&
                                  !ListView1->resultModel()->fromOtherComputer());
    mCopies->update(PageControl1->currentWidget() == TabSheetDuplicates,
                    offered(ResultsPage::Command::SelectCopies));
}

// Sees the events of the window's native handle until its first exposure, and of every list and
// viewport that joinList() watches. True keeps an event from its receiver; false lets it go on as
// usual.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Only the first exposure matters, so the filter goes at once. The timer of zero puts off
        // the signal until the loop is reached again, and returning false lets this frame be drawn
        // first.
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &TForm1::firstFrameDrawn);
        return false;
    }
    const std::vector<ResultListView*> lists = commandLists();
    for (ResultListView* list : lists) {
        // An event the key handler does not want falls through. As the list is not its own
        // viewport, the next line then moves on to the next list.
        if (watched == list && ListViewXKeyDown(list, *event)) return true;
        if (watched != list->viewport()) continue;
        switch (event->type()) {
            case QEvent::DragEnter:
                // Refused unless the window's own handler takes it.
                event->ignore();
                // The filter stands in for the viewport, so the window's own handlers are called
                // directly, and true keeps the list from giving another answer.
                dragEnterEvent(static_cast<QDragEnterEvent*>(event));
                return true;
            case QEvent::DragMove:
                // Keeps the answer given as the drag entered; the list would refuse it.
                return true;
            case QEvent::Drop:
                dropEvent(static_cast<QDropEvent*>(event));
                return true;
            default:
                break;
        }
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (press || doubleClick) {
        for (ResultListView* list : lists) {
            if (watched != list->viewport()) continue;
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            if (mouse.button() == Qt::LeftButton && list->rowAt(mouse.position().toPoint()) < 0) {
                // A double-click opens the selected rows wherever it lands, but the list drops
                // its selection at a press on empty space: the press keeps it for the second one.
                if (press) mSelectionBeforePress = list->selectionModel()->selection();
                // A double-click on empty space comes as a press and then the double-click. With
                // three rows selected, the press saves them, the list clears them, and here they
                // are selected again, so that ListViewXDblClick() opens all three. A selection
                // that is still there is left alone.
                if (doubleClick && !list->selectionModel()->hasSelection())
                    list->selectionModel()->select(mSelectionBeforePress,
                                                   QItemSelectionModel::Select);
            }
            if (doubleClick && mouse.button() == Qt::LeftButton) {
                ListViewXDblClick(list);
                return true;
            }
            // For a left press the handler gives false, so the list goes on to select as usual;
            // only a right press is kept from it.
            if (press) return ListViewXMouseDown(list, mouse);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Goes by the paths in the data and does not ask the disk, so the drag is answered at once.
// Whether a path is a folder is looked at only on the drop.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedPaths(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    // The first folder becomes the target and any others are passed over. A drop without a folder
    // changes nothing and is not accepted.
    const std::vector<QByteArray> folders = namedFolders(droppedPaths(*event->mimeData()));
    if (folders.empty()) return;
    selectSearchFolder(folders.front());
    event->acceptProposedAction();
}

std::vector<std::string> TForm1::droppedPaths(const QMimeData& data) {
    const QByteArray list = data.data(QStringLiteral("text/uri-list"));
    // A file URI can name the host it belongs to, so this computer's name goes to the decoder
    // along with the list.
    const std::string host = QSysInfo::machineHostName().toStdString();
    return UriList::decode(std::string_view(list.data(), list.size()), host);
}

std::vector<QByteArray> TForm1::namedFolders(const std::vector<std::string>& paths) {
    // Most starts name no folder; they need no thread to look at none.
    if (paths.empty()) return {};
    std::error_code error;
    // With an error code the call does not throw: should the current folder be gone, the path
    // comes back empty.
    const std::string current = std::filesystem::current_path(error).native();
    // Both vectors are shared with the function that looks at the disk, because it may still be at
    // work after the time is up and this function has returned. Locals taken by reference would be
    // gone by then.
    auto targets = std::make_shared<std::vector<std::string>>();
    for (const std::string& path : paths)
        if (std::string target = FolderArgument::absolute(path, current); !target.empty())
            targets->push_back(std::move(target));
    auto folders = std::make_shared<std::vector<QByteArray>>();
    // Resolving ".." asks the disk too, so it is done with the look at each folder.
    if (!BlockingCall::runFor(kFolderCheckMilliseconds, [targets, folders] {
            for (const std::string& target : *targets) {
                const std::string folder = FolderArgument::withoutDotDot(target);
                std::error_code missing;
                // Given an error code, the test answers false instead of throwing, so a path that
                // is missing or cannot be read is left out like a plain file.
                if (std::filesystem::is_directory(folder, missing))
                    folders->push_back(QByteArray::fromStdString(folder));
            }
        })) {
        // The time ran out. Only targets may be read now, which the other side does not change;
        // folders may still be written to. The paths go back as absolute ones, unchecked, so a
        // plain file can be among them.
        std::vector<QByteArray> asGiven;
        for (const std::string& target : *targets)
            asGiven.push_back(QByteArray::fromStdString(target));
        return asGiven;
    }
    return *folders;
}

// Takes the two ways to ask for the context menu by key, and the removal keys that the window's
// disabled actions would leave unanswered. True means the key was dealt with and the list must not
// see it.
bool TForm1::ListViewXKeyDown(ResultListView* sender, QEvent& event) {
    if (event.type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard) {
        // Some platforms turn the Menu key into this event as well as the key press below.
        if (!PopupMenu1->isVisible()) popupAtCurrentRow(sender);
        return true;
    }
    if (event.type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.key() == Qt::Key_Menu ||
        (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier)) {
        popupAtCurrentRow(sender);
        return true;
    }
    // Del and Shift+Del are disabled for results of another computer; the key still gets an
    // answer rather than silence.
    if (key.key() == Qt::Key_Delete && sender->resultModel()->fromOtherComputer() &&
        (key.modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        // The test above leaves Shift out and asks that nothing else is held: Del and Shift+Del
        // come here, while Ctrl+Del goes on to the list. Shift then decides between the trash and
        // deleting for good, as with the two actions.
        mFileActions->remove(*sender, key.modifiers() == Qt::ShiftModifier
                                          ? FileActions::Removal::ForGood
                                          : FileActions::Removal::Trash);
        return true;
    }
    return false;
}

void TForm1::popupAtCurrentRow(ResultListView* list) {
    UpdateCommands();
    QRect row = list->visualRect(list->currentIndex());
    // Without a current row visualRect() is not valid, and a row scrolled out of sight is treated
    // the same way. The menu then opens at the viewport's top left corner, (0, 0), and otherwise
    // at the middle of the row.
    if (!row.isValid() || !list->viewport()->rect().intersects(row)) row = QRect();
    PopupMenu1->popup(list->viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint()));
}

// Settles the selection before the context menu comes: a right press takes the row under the
// pointer, and one on empty space takes none, so the menu's commands act on what was clicked. The
// menu itself is opened by the list's customContextMenuRequested signal.
bool TForm1::ListViewXMouseDown(ResultListView* sender, const QMouseEvent& event) {
    if (event.button() != Qt::RightButton) return false;
    const int row = sender->rowAt(event.position().toPoint());
    if (row >= 0)
        sender->selectRow(row);
    else
        sender->clearSelection();
    UpdateCommands();
    return true;
}

void TForm1::ListViewXDblClick(const ResultListView* sender) {
    if (sender) mFileActions->open(*sender);
}

void TForm1::FileMenuExecExplorerClick() {
    if (const ResultListView* list = activeList()) mFileActions->openLocation(*list);
}

void TForm1::EditMenuMoveTrashClick(const QAction* item) {
    const FileActions::Removal removal =
        item->data().toInt() == 1 ? FileActions::Removal::ForGood : FileActions::Removal::Trash;
    // Asks the page rather than activeList(), since a page may have something else to remove than
    // selected rows, such as a folder. The remove() of ResultsPage falls back on its list.
    if (ResultsPage* page = mPresenter.pageOn(PageControl1->currentWidget()))
        page->remove(*mFileActions, removal);
}

void TForm1::RunMenuDuplicatesClick() {
    if (ListView1->rowCount() == 0) return;
    // DuplicatesPage1 is null before this call, and it is used below.
    buildLatePages();
    PageControl1->setCurrentWidget(TabSheetDuplicates);
    const ResultListModel& sizes = *ListView1->resultModel();
    std::vector<RowId> rows;
    rows.reserve(std::size_t(sizes.rowCount()));
    // Takes the rows as the size list holds them, in its order. A file that the age filter keeps
    // out of the list is therefore not compared either.
    for (int row = 0; row < sizes.rowCount(); ++row) rows.push_back(sizes.rowId(row));
    // An empty result leaves the shown value as it is. Found groups go through the presenter, so
    // the other pages move on to the same new value.
    if (std::optional<DuplicateGroups> groups = DuplicatesPage1->search(std::move(rows)))
        mPresenter.showCopies(std::move(*groups));
}

void TForm1::EditMenuSelectAllClick() {
    if (ResultListView* list = activeList()) FileActions::selectAll(*list);
}

void TForm1::HelpMenuAboutClick() {
    // The call makes the About box the first time, through ProgramForms::aboutDlg(), and gives the
    // same one afterwards.
    if (mAbout) mAbout().exec();
}

void TForm1::ViewMenuSortByNameClick(int tag) {
    // The copies page keeps its order itself, so the tag goes straight to it. For the other pages
    // mSorting sorts, and the lists then mark their new keys.
    if (activePage() == ResultSorting::Page::Copies) {
        DuplicatesPage1->sortByCommand(tag);
        return;
    }
    mSorting->ViewMenuSortByNameClick(tag, activePage());
    showSortKeys();
}

void TForm1::HelpMenuContentsClick() {
    if (mHelp) mHelp->showContents();
}

void TForm1::HelpMenuSearchforHelpOnClick() {
    if (mHelp) mHelp->showSearch();
}

SearchSettings TForm1::searchSettings() const {
    SearchSettings settings;
    const int index = CmbFolder->currentIndex();
    std::string target = targetBytes(index).toStdString();
    // Entry 0 is the whole computer, and any other entry is a folder, whether it came from the
    // start or was added by selectSearchFolder().
    if (index == 0)
        settings.target = SearchSettings::Computer{std::move(target)};
    else
        settings.target = SearchSettings::Folder{std::move(target)};
    // Before attachDialogs() the members of SearchSettings keep their own defaults. The observer
    // is not set here; RunMrenuRunClick() adds it to the run's copy.
    if (mForm2) {
        const TForm2::Settings committed = mForm2->settings();
        settings.wantCompressed = committed.wantCompressed;
        settings.skipSmall = committed.skipSmall;
        settings.limitMegabytes = committed.limitMegabytes;
        settings.searchRemovable = committed.searchRemovable;
        settings.searchNetwork = committed.searchNetwork;
        settings.searchCdRom = committed.searchCdRom;
        settings.exclusions = committed.exclusions;
        settings.excludeCaches = committed.excludeCaches;
    }
    // Empty when HOME is not set in the environment.
    settings.home = qgetenv("HOME").toStdString();
    return settings;
}

void TForm1::showStore(std::shared_ptr<const ResultStore> store) {
    // A store still growing has no value of results yet: the pages show its rows as they arrive,
    // and the run's value replaces it at the end.
    mRunOutcome.reset();
    // The counts are places in the store, so they belong to one run. With 500 left over from the
    // last run, rowsArrived() would pass over the first 500 rows of this one.
    mListedRows = mListedSecondRows = 0;
    mPresenter.show(std::make_shared<const ShownResults>(std::move(store), ResultOrder::Lists{},
                                                         nullptr, false, false));
}

// Both numbers are totals since the start of the run, not the size of this batch: with 100 rows
// listed and a total of 250, the rows 100 to 249 are added. The totals must not shrink, as the
// difference taken for reserve() is unsigned and would wrap round to a huge number.
void TForm1::rowsArrived(std::size_t rows, std::size_t secondRows) {
    const ResultStore& store = resultStore();
    std::vector<RowId> batch;
    batch.reserve(rows - mListedRows);
    for (std::size_t row = mListedRows; row < rows; ++row) batch.push_back(RowId(row));
    ListView1->appendRows(ListFilterBar1->filter().filtered(store, batch));
    batch.clear();
    // The second list has its own numbering: entry n of it is not row n of the store, so each
    // entry is turned into its row by secondListRow(). The age filter is not applied to it.
    for (std::size_t entry = mListedSecondRows; entry < secondRows; ++entry)
        batch.push_back(store.secondListRow(entry));
    ListView2->appendRows(batch);
    // The counts move on by the rows looked at, not by those listed. Rows that the filter held
    // back are thus not looked at again with the next batch.
    mListedRows = rows;
    mListedSecondRows = secondRows;
}

// The run's one end-of-run value, kept for the change to its final state, which shows it on every
// page. A run left behind hands over a copy of its rows, so no page reads the store its thread may
// still write.
void TForm1::showOutcome(std::shared_ptr<const RunOutcome> outcome) {
    mRunOutcome = std::move(outcome);
    ListView1->resumeUpdates();
    ListView2->resumeUpdates();
    mResultsFile->runEnded();
    QApplication::restoreOverrideCursor();
}

void TForm1::showRunState(SearchJob::State state) {
    switch (state) {
        case SearchJob::State::Idle:
        case SearchJob::State::Searching:
            return;
        case SearchJob::State::Cancelling:
            setStatusText(SearchReport::cancelLine());
            return;
        case SearchJob::State::Done:
        case SearchJob::State::Cancelled:
        case SearchJob::State::Failed:
            break;
    }
    // A cancelled run and a failed one end with the same line; only Done counts as finished.
    const bool done = state == SearchJob::State::Done;
    setStatusText(done ? SearchReport::finishLine() : SearchReport::cancelLine());
    // Told of the end of every run, whether an export was asked for or not. When it has something
    // to say, its text takes the place of the line just set.
    if (const QString exported = mNcduExport.runEnded(done); !exported.isEmpty())
        setStatusText(exported);
    if (!mRunOutcome) return;
    // Moving it out leaves mRunOutcome null, so one outcome is shown once, even if showing it
    // leads back here. An outcome without a value leaves the pages on what they show now.
    const std::shared_ptr<const RunOutcome> outcome = std::move(mRunOutcome);
    if (outcome->shown) mPresenter.show(outcome->shown);
}

// Takes results that are complete from the start, with the report that belongs to them. An outcome
// still waiting from a run is dropped first, so that it cannot replace these later.
void TForm1::showResults(std::shared_ptr<const ShownResults> shown, const QString& report) {
    mRunOutcome.reset();
    // Both counts are read before the value is moved to the presenter, after which shown is null.
    // They stand at the full totals, as all these rows come with the value and none is left for
    // rowsArrived() to add.
    mListedRows = shown->store()->rowCount();
    mListedSecondRows = shown->store()->secondListCount();
    mPresenter.show(std::move(shown));
    ListView1->resumeUpdates();
    ListView2->resumeUpdates();
    Memo1->setPlainText(report);
}

// An empty report gives a list with one empty line, not an empty list.
QStringList TForm1::reportLines() const { return Memo1->toPlainText().split(u'\n'); }

void TForm1::appendReport(const QStringList& lines) {
    for (const QString& line : lines) Memo1->appendPlainText(line);
}

void TForm1::selectTarget(const decltype(SearchSettings::target)& target) {
    // A whole computer is this one's entry: another computer's name is no target here.
    if (const auto* folder = std::get_if<SearchSettings::Folder>(&target))
        selectSearchFolder(QByteArray::fromStdString(folder->path));
    else
        selectSearchFolder(targetBytes(0));
}

void TForm1::showComparison(std::shared_ptr<const ResultComparison> rows,
                            std::shared_ptr<const FolderComparison> folders,
                            std::shared_ptr<const KindComparison> kinds) {
    mPresenter.showComparison(std::move(rows), std::move(folders), std::move(kinds));
}

void TForm1::setStatusText(const QString& text) {
    // Kept beside the label, so that the line can come back after the map has shown the text of
    // what was pointed at.
    mStatusText = text;
    StatusBar1->setText(text);
    // A long text is cut at the window's edge; the whole of it is a hover away.
    StatusBar1->setToolTip(text);
}

}  // namespace lumbrix
