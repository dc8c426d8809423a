/*
 * Drives the main window through its actions, keys, mouse and drop events and reads the result
 * back from the widgets. Each test builds its own Program; where files are needed, a TestTree is
 * declared first and so outlives the window. The usual path is to choose the folder, run, then
 * compare the report, the lists and the other pages, which relies on the run being over when
 * program.run() or program.search() returns. Checks that need a list on view after a run turn back
 * to its page first, since a run leaves the report page in front.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <fstream>

#include "ExclusionPage.h"
#include "FolderDialog.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "HelpSystem.h"
#include "KindsPage.h"
#include "MapView.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "SearchReport.h"
#include "SortMarkHeader.h"
#include "TAboutDlg.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"
#include "TestTree.h"
#include "UriList.h"

namespace lumbrix::test {

class TForm1Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheTargetsAndTheNoSearchText();
    void chosenFoldersAreAddedOnceByTheirBytes();
    void theTargetListFillsTheToolBarWiderOrNarrower();
    void hiddenEditCommandsStillHaveTheirShortcuts();
    void runCommandSearchesReportsAndSortsLargestFirst();
    void aSecondRunCommandWhileTheFirstStartsIsDropped();
    void cancelStopsTheRunAndSaysSo();
    void closingHidesTheWindowAndEmptiesTheList();
    void ctrlPageKeysTurnThePagesRound();
    void headersMarkTheSortKey();
    void theFolderPageShowsTheRunsFoldersOrSaysWhyNot();
    void theReportCanBeSelectedButNotChanged();
    void aFolderNamedOrDroppedBecomesTheTarget();
    void contextMenuKeysOpenTheListsMenu();
    void shiftF10OpensTheMenuOfTheOtherPagesAtTheirCurrentItem();
    void namesShowTabsTheirWholeTextAndTheirShare();
    void everyControlHasAnAccessibleNameOfItsOwn();
    void theFolderDialogOpensAtTheTarget();
    void aRunLeavesOutWhatTheSettingsExclude();
};

void TForm1Test::startsWithTheTargetsAndTheNoSearchText() {
    Program program;
    TForm1& form = program.form1;
    QCOMPARE(form.windowTitle(), QStringLiteral("Vintor Lumbrix - G"));
    // Other tests count from these five targets: the first folder added gets index 5, and "/usr"
    // is found at 2. Entry 0 stands apart from the paths below it, as its text starts with two
    // backslashes.
    QCOMPARE(form.CmbFolder->count(), 5);
    QVERIFY(form.CmbFolder->itemText(0).startsWith(QStringLiteral("\\\\")));
    QCOMPARE(form.CmbFolder->itemText(1), QStringLiteral("/"));
    QCOMPARE(form.CmbFolder->itemText(2), QStringLiteral("/usr"));
    QCOMPARE(form.CmbFolder->itemText(3), QStringLiteral("/opt"));
    QCOMPARE(form.CmbFolder->currentIndex(), 0);
    QCOMPARE(form.CmbFolder->toolTip(), form.CmbFolder->itemText(0));
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("検索は実行されていません"));
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("検索は実行されていません"));
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("検索ﾚﾎﾟｰﾄ"));
    QCOMPARE(form.RunMrenuRun->shortcut(), QKeySequence(Qt::Key_F5));
    QVERIFY(!form.ViewMenuSortByCompressedSize->isEnabled());
}

void TForm1Test::chosenFoldersAreAddedOnceByTheirBytes() {
    Program program;
    TForm1& form = program.form1;
    // The byte 0xE9 alone is not valid UTF-8, so a trip through QString would lose it; the target
    // has to be kept as bytes. The space after it also ends the hex escape, which would otherwise
    // take the "f" of "folder" as a further digit.
    const QByteArray odd("/tmp/caf\xe9 folder");
    form.selectSearchFolder(odd);
    form.selectSearchFolder(odd);
    QCOMPARE(form.CmbFolder->count(), 6);
    QCOMPARE(form.CmbFolder->currentIndex(), 5);
    QCOMPARE(form.targetBytes(5), odd);
    QCOMPARE(std::get<SearchSettings::Folder>(form.searchSettings().target).path,
             odd.toStdString());
    QCOMPARE(form.CmbFolder->toolTip(), form.CmbFolder->currentText());
    // "/usr" is there already and is just selected; "/USR" differs in its bytes, so it becomes a
    // seventh entry.
    form.selectSearchFolder("/usr");
    QCOMPARE(form.CmbFolder->currentIndex(), 2);
    form.selectSearchFolder("/USR");
    QCOMPARE(form.CmbFolder->count(), 7);
}

void TForm1Test::theTargetListFillsTheToolBarWiderOrNarrower() {
    Program program;
    TForm1& form = program.form1;
    // The list takes the tool bar's width beside the two buttons: its right end keeps one distance
    // from the bar's, and it stays on the bar, not in its overflow menu, when the window narrows.
    const int gap = form.ToolBar1->width() - form.CmbFolder->geometry().right();
    QVERIFY(gap > 0 && gap < 10);
    // The widths shrink step by step, so a list that kept its old width would narrow the gap or be
    // pushed into the overflow menu.
    for (int width : {500, 372, 300, 230}) {
        form.resize(width, form.height());
        QCOMPARE(form.ToolBar1->width(), form.width());
        QVERIFY(form.CmbFolder->isVisible());
        QCOMPARE(form.ToolBar1->width() - form.CmbFolder->geometry().right(), gap);
    }
}

void TForm1Test::hiddenEditCommandsStillHaveTheirShortcuts() {
    Program program;
    TForm1& form = program.form1;
    // Qt gives an action a working shortcut when it is added to some widget of the window, in a
    // menu or not, so the two commands can be missing here and still answer their keys.
    QVERIFY(!form.MainMenuEdit->actions().contains(form.EditMenuMoveTrash));
    QVERIFY(!form.MainMenuEdit->actions().contains(form.EditMenuDeleteFile));
    QSignalSpy trash(form.EditMenuMoveTrash, &QAction::triggered);
    QSignalSpy remove(form.EditMenuDeleteFile, &QAction::triggered);
    form.activateWindow();
    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QTest::keyClick(form.ListView1, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(trash.count(), 1);
    QCOMPARE(remove.count(), 1);
}

void TForm1Test::runCommandSearchesReportsAndSortsLargestFirst() {
    TestTree tree;
    // The three large files are made out of size order. The 100-byte file is counted but not
    // listed, which gives 2 folders and 4 files in the totals against 3 rows.
    tree.sparse("a/three", 3 << 20);
    tree.sparse("b/five", 5 << 20);
    tree.sparse("four", 4 << 20);
    tree.file("small", 100);
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();

    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet3);
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("検索終了"));
    const QStringList report = program.report();
    QVERIFY(report.first().startsWith(QStringLiteral("------ 検索開始(")));
    QVERIFY(report.at(1).startsWith(
        QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(").arg(QString::fromStdString(tree.path()))));
    QVERIFY(report.contains(SearchReport::finishLine()));
    QVERIFY(report.contains(SearchReport::totalsLine(2, 4)));
    QCOMPARE(report.last(), SearchReport::sizeCountLine(3));
    QCOMPARE(form.ListView1->rowCount(), 3);
    QCOMPARE(program.row(form.ListView1, 0), tree / "b/five");
    QCOMPARE(program.row(form.ListView1, 1), tree / "four");
    QCOMPARE(program.row(form.ListView1, 2), tree / "a/three");
    // The key is the column number counted from 1, negative for descending: -2 is the size column,
    // which the header knows as section 1.
    QCOMPARE(form.sorting().sortKey1(), -2);

    // A second run starts from an empty report and empty lists.
    tree.sparse("six", 6 << 20);
    program.run();
    QCOMPARE(program.report().count(SearchReport::finishLine()), 1);
    QCOMPARE(form.ListView1->rowCount(), 4);
    QCOMPARE(program.row(form.ListView1, 0), tree / "six");
}

// The Run command lets events through before its run starts (to paint the report page): an F5
// waiting among them starts no second run.
void TForm1Test::aSecondRunCommandWhileTheFirstStartsIsDropped() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    int started = 0;
    // A run is counted when the job turns to Searching; a second run would make it 2.
    QObject::connect(&form.searchJob(), &SearchJob::stateChanged, &form,
                     [&started](SearchJob::State state) {
                         if (state == SearchJob::State::Searching) ++started;
                     });
    // Queued, so the trigger waits in the event queue until the Run command lets events through;
    // called directly it would come before that run and test nothing.
    QMetaObject::invokeMethod(form.RunMrenuRun, &QAction::trigger, Qt::QueuedConnection);
    program.run();
    QCOMPARE(started, 1);
    QCOMPARE(program.report().count(SearchReport::finishLine()), 1);
    QCOMPARE(form.ListView1->rowCount(), 1);
}

void TForm1Test::cancelStopsTheRunAndSaysSo() {
    TestTree tree;
    // 40 chains of 50 folders give the run enough to read that the cancel comes while it is under
    // way. chain() hands back an open descriptor, closed here so that 40 of them do not pile up.
    for (int i = 0; i < 40; ++i) ::close(tree.chain("wide/" + std::to_string(i), "d", 50));
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run(true);
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("検索は中断されました"));
    const QStringList report = program.report();
    // A cancelled run still closes its report: the cancel line stands in place of the finish line,
    // and a file size line comes last.
    QCOMPARE(report.count(SearchReport::cancelLine()), 1);
    QVERIFY(!report.contains(SearchReport::finishLine()));
    QVERIFY(report.last().startsWith(QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:")));
}

void TForm1Test::closingHidesTheWindowAndEmptiesTheList() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    QCOMPARE(form.ListView1->rowCount(), 1);
    // The form belongs to the program, so closing hides it without deleting it and its widgets can
    // still be read.
    form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.ListView1->rowCount(), 0);
}

void TForm1Test::ctrlPageKeysTurnThePagesRound() {
    Program program;
    TForm1& form = program.form1;
    form.activateWindow();
    form.ListView1->setFocus();
    // Seven steps down go through the seven pages and round to the first; the first step up goes
    // round the other way, from the first page to the last.
    const struct {
        Qt::Key key;
        QWidget* page;
    } steps[] = {{Qt::Key_PageDown, form.TabSheet2},
                 {Qt::Key_PageDown, form.TabSheet3},
                 {Qt::Key_PageDown, form.TabSheet4},
                 {Qt::Key_PageDown, form.TabSheetMap},
                 {Qt::Key_PageDown, form.TabSheetDuplicates},
                 {Qt::Key_PageDown, form.TabSheetKinds},
                 {Qt::Key_PageDown, form.TabSheet1},
                 {Qt::Key_PageUp, form.TabSheetKinds},
                 {Qt::Key_PageUp, form.TabSheetDuplicates},
                 {Qt::Key_PageUp, form.TabSheetMap},
                 {Qt::Key_PageUp, form.TabSheet4}};
    for (const auto& step : steps) {
        // Turning a page can move the focus or leave none, so it is asked for anew at each step.
        // The key goes to the focused widget, which has to let it through to the pages.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &form, step.key, Qt::ControlModifier);
        QCOMPARE(form.PageControl1->currentWidget(), step.page);
    }
}

void TForm1Test::headersMarkTheSortKey() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    Program program;
    TForm1& form = program.form1;
    const QHeaderView* header = form.ListView1->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), -1);
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Largest first reads as ▼, as on the desktop.
    const auto* marks = qobject_cast<const SortMarkHeader*>(header);
    QVERIFY(marks);
    QCOMPARE(marks->sortMark(1), QStyleOptionHeader::SortDown);
    QCOMPARE(marks->sortMark(0), QStyleOptionHeader::None);
    QCOMPARE(form.ListView2->horizontalHeader()->sortIndicatorSection(), 1);
    // The run left the report page in front, and the header has to be on view to take a click.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // A column that was not the key starts ascending, whatever the order of the old one: section 1
    // was descending, section 0 comes up ascending.
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(marks->sortMark(0), QStyleOptionHeader::SortUp);
    form.ViewMenuSortBypath->trigger();
    QCOMPARE(header->sortIndicatorSection(), 2);
}

// After a run the page shows its one starting folder opened, largest subfolder first, every file
// counted whatever the limit and every folder's own entry, as du counts them; a results file of
// the first format has no totals, and the page says so.
void TForm1Test::theFolderPageShowsTheRunsFoldersOrSaysWhyNot() {
    TestTree tree;
    tree.file("a/f", 1000);
    tree.file("a/b/g", 2000);
    tree.file("c/h", 10);
    Program program;
    TForm1& form = program.form1;
    FolderSizePage* page = form.FolderPage1;
    // Set up before the search, because the signal may come while it still runs; the check below
    // takes either a signal already seen or one within 5 seconds.
    QSignalSpy shown(page, &FolderSizePage::treeShown);
    program.search(tree.path());
    QVERIFY(!shown.isEmpty() || shown.wait(5000));
    const FolderTreeModel* model = page->model();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex top = model->index(0, 0);
    QCOMPARE(top.data().toString(), QString::fromStdString(tree.path()));
    // A folder's own entry has a size that depends on the file system, so it is asked of lstat.
    // With 4,096 bytes for each of the four, the total would be 1,000 + 2,000 + 10 + 16,384 =
    // 19,394.
    std::uint64_t entries = 0;
    for (const char* folder : {".", "a", "a/b", "c"}) {
        struct stat status {};
        QCOMPARE(lstat((tree / folder).c_str(), &status), 0);
        entries += std::uint64_t(status.st_size);
    }
    QCOMPARE(model->index(0, FolderTreeModel::Size).data().toString(),
             QString::number(3010 + entries));
    QVERIFY(page->tree()->isExpanded(top));
    // "a" holds 3,000 bytes and two folder entries, "c" 10 bytes and one entry, so "a" comes
    // first.
    QCOMPARE(model->index(0, 0, top).data().toString(), QStringLiteral("a"));
    QCOMPARE(model->index(1, 0, top).data().toString(), QStringLiteral("c"));
    QVERIFY(page->notice()->isHidden());
    QCOMPARE(form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheet4)),
             QStringLiteral("ﾌｫﾙﾀﾞｻｲｽﾞ"));

    const std::string old = tree / "old.lumbrix";
    QFile file(QString::fromStdString(old));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\n"
        "version\t0.1.0\nreport\t0\nrows\t1\n1\ta\t5\t5\t/d\nend\n");
    // Closed first, so that the buffered text is in the file when it is opened for reading.
    file.close();
    QVERIFY(form.resultsFile().openFile(QString::fromStdString(old), true));
    // The run's folders have to go: left in place they would be read as those of the opened file.
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!page->notice()->isHidden());
    QVERIFY(page->notice()->text().contains(QStringLiteral("含まれていません")));
}

void TForm1Test::theReportCanBeSelectedButNotChanged() {
    Program program;
    QPlainTextEdit* report = program.form1.Memo1;
    QVERIFY(report->isReadOnly());
    QVERIFY(report->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(report->focusPolicy() != Qt::NoFocus);
    QCOMPARE(report->palette().color(QPalette::Base), report->palette().color(QPalette::Window));
    program.form1.PageControl1->setCurrentWidget(program.form1.TabSheet3);
    report->setFocus();
    report->selectAll();
    QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("検索は実行されていません"));
    QTest::keyClicks(report, QStringLiteral("x"));
    QCOMPARE(report->toPlainText(), QStringLiteral("検索は実行されていません"));
}

void TForm1Test::aFolderNamedOrDroppedBecomesTheTarget() {
    TestTree tree;
    tree.folder("sub");
    tree.file("file", 10);
    const QByteArray sub = QByteArray::fromStdString(tree / "sub");
    // A file, a missing path and an empty one are left out; "sub/" and "sub/../sub/." are both
    // cleaned to the path of "sub". The same folder may come twice in the answer: it is
    // selectSearchFolder() that adds it once.
    QCOMPARE(TForm1::namedFolders(
                 {tree / "file", tree / "missing", tree / "sub/", tree / "sub/../sub/.", ""}),
             (std::vector<QByteArray>{sub, sub}));

    Program program;
    TForm1& form = program.form1;
    // Sends a drag and a drop as the desktop would and returns whether the drag was accepted, not
    // the drop; what the drop did is read from the target list. The data outlives both events,
    // which hold a pointer to it, and text/uri-list ends its lines with CR LF.
    const auto drop = [](QWidget* on, const std::string& path) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     QByteArray::fromStdString(UriList::fileUri(path) + "\r\n"));
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(on, &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(on, &dropped);
        return enter.isAccepted();
    };
    // A drag over the window is not looked at; the drop is, and a file is not taken.
    QVERIFY(drop(&form, tree / "file"));
    QCOMPARE(form.CmbFolder->currentIndex(), 0);
    QVERIFY(drop(&form, tree / "sub"));
    QCOMPARE(form.targetBytes(form.CmbFolder->currentIndex()), sub);

    // The list pages fill most of the window: a drop there is taken as anywhere else.
    form.selectSearchFolder(form.targetBytes(0));
    for (ResultListView* list : {form.ListView1, form.ListView2}) {
        form.PageControl1->setCurrentWidget(list->parentWidget());
        // A scroll area gets its drops through the viewport, so the events go there and not to the
        // list.
        QVERIFY(list->viewport()->acceptDrops());
        // A file is left to the list's own drop target, which refuses it as before.
        drop(list->viewport(), tree / "file");
        QCOMPARE(form.CmbFolder->currentIndex(), 0);
        QVERIFY(drop(list->viewport(), tree / "sub"));
        QCOMPARE(form.targetBytes(form.CmbFolder->currentIndex()), sub);
        form.selectSearchFolder(form.targetBytes(0));
    }
}

void TForm1Test::contextMenuKeysOpenTheListsMenu() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    Program program;
    program.search(tree.path());
    TForm1& form = program.form1;
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.activateWindow();
    form.ListView1->setFocus();
    form.ListView1->setCurrentIndex(form.ListView1->resultModel()->index(0, 0));
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        QVERIFY(!form.PopupMenu1->isVisible());
        QTest::keyClick(form.ListView1, key, modifiers);
        QTRY_VERIFY(form.PopupMenu1->isVisible());
        // At the current row, as the desktop opens a list's menu from the keyboard.
        const QRect row = form.ListView1->visualRect(form.ListView1->currentIndex());
        QVERIFY(form.PopupMenu1->geometry().contains(
            form.ListView1->viewport()->mapToGlobal(row.center())));
        QVERIFY(form.PopupMenuExecExplorer->isEnabled());
        // Closed again, or the next key would go to the open menu and the check at the top of the
        // loop would fail.
        form.PopupMenu1->close();
    }
    // F10 without Shift belongs to the menu bar; the list's own menu has to stay shut.
    QTest::keyClick(form.ListView1, Qt::Key_F10);
    QVERIFY(!form.PopupMenu1->isVisible());
}

// Shift+F10 does what the Menu key does on the pages that are not lists: the menu opens where
// the keyboard is, not where the mouse happens to be.
void TForm1Test::shiftF10OpensTheMenuOfTheOtherPagesAtTheirCurrentItem() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    tree.folder("sub");
    tree.sparse("sub/mid", 4 << 20);
    Program program;
    program.search(tree.path());
    TForm1& form = program.form1;
    form.activateWindow();
    // The pointer is parked in the window's corner, so a menu opened at the mouse would miss the
    // expected point.
    QCursor::setPos(form.mapToGlobal(QPoint(2, 2)));
    // Turns to the page, presses Shift+F10 on the widget and expects the menu at the given screen
    // point. A check that fails returns from the lambda alone; the test goes on to the next page.
    const auto opensAt = [&form](QWidget* page, QWidget* widget, QPoint at) {
        form.PageControl1->setCurrentWidget(page);
        widget->setFocus();
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY2(menu->geometry().adjusted(-4, -4, 4, 4).contains(at),
                 qPrintable(widget->objectName()));
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };

    QTreeView* folders = form.FolderPage1->tree();
    // The page is turned before opensAt() does it: the point is worked out from the tree's layout
    // before the call, which needs the tree on view.
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    const QModelIndex sub = form.FolderPage1->model()->index(0, 0, folders->model()->index(0, 0));
    folders->setCurrentIndex(sub);
    opensAt(form.TabSheet4, folders,
            folders->viewport()->mapToGlobal(folders->visualRect(sub).bottomLeft()));

    form.PageControl1->setCurrentWidget(form.TabSheetMap);
    // The map's rectangles count once it is up to date. Making row 0 current in the list marks its
    // tile in the map, and rowId(0) names that same row.
    QTRY_VERIFY(form.MapView1->upToDate());
    form.ListView1->setCurrentIndex(form.ListView1->resultModel()->index(0, 0));
    QVERIFY(form.MapView1->markedTile());
    opensAt(form.TabSheetMap, form.MapView1,
            form.MapView1->mapToGlobal(
                form.MapView1->rowRect(form.ListView1->resultModel()->rowId(0)).center()));

    QTreeView* kinds = form.KindsPage1->tree();
    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    kinds->setCurrentIndex(kinds->model()->index(0, 0));
    QVERIFY(kinds->currentIndex().isValid());
    opensAt(form.TabSheetKinds, kinds,
            kinds->viewport()->mapToGlobal(kinds->visualRect(kinds->currentIndex()).bottomLeft()));

    QTextCursor end = form.Memo1->textCursor();
    // The caret goes to the second line, away from the corner where it starts.
    end.movePosition(QTextCursor::Start);
    end.movePosition(QTextCursor::Down);
    form.Memo1->setTextCursor(end);
    opensAt(form.TabSheet3, form.Memo1,
            form.Memo1->viewport()->mapToGlobal(form.Memo1->cursorRect().center()));
}

void TForm1Test::namesShowTabsTheirWholeTextAndTheirShare() {
    TestTree tree;
    // 120 letters cannot fit in a name column of 128 pixels, so this name is shortened; at 4 MiB
    // it is row 0, before the 3 MiB file in row 1.
    const std::string longName(120, 'n');
    tree.sparse("tab\there", 3 << 20);
    tree.sparse(longName, 4 << 20);
    Program program;
    program.search(tree.path());
    TForm1& form = program.form1;
    ResultListView* list = form.ListView1;
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    // The file's name holds a real tab character; the cell shows it as a backslash and a "t", so
    // the expected text is one character longer than the name.
    QCOMPARE(list->resultModel()->index(1, 0).data().toString(), QStringLiteral("tab\\there"));

    // A name shortened in the middle has its whole text as a tooltip; one shown whole has none.
    const auto hover = [list](int row) {
        const QPoint point = list->visualRect(list->resultModel()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &help);
    };
    hover(0);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::fromStdString(longName));
    hover(1);
    QTRY_VERIFY(!QToolTip::isVisible());

    // At the designed size the name column is as designed; in a wide window it takes its share.
    const QHeaderView* header = list->horizontalHeader();
    QCOMPARE(header->sectionSize(0), 128);
    form.resize(1270, 700);
    QTRY_VERIFY(list->viewport()->width() > 1200);
    // The name column gets at least a third of what the size column leaves: with a viewport of
    // 1,240 and a size column of 90 that is 383 pixels.
    QVERIFY2(header->sectionSize(0) >= (list->viewport()->width() - header->sectionSize(1)) / 3,
             qPrintable(QString::number(header->sectionSize(0))));
    QVERIFY(header->sectionSize(2) > header->sectionSize(0));
    form.resize(373, 298);
    QTRY_COMPARE(header->sectionSize(0), 128);
}

void TForm1Test::everyControlHasAnAccessibleNameOfItsOwn() {
    Program program;
    // Two dialogs, since the one for files is set up in its own way and may have controls the
    // folder one lacks.
    FolderDialog folderDialog(nullptr, {QByteArrayLiteral("/")});
    FolderDialog fileDialog(nullptr, {QByteArrayLiteral("/")},
                            FolderDialog::Files{"lumbrix", true});
    QList<QWidget*> windows{&program.form1,      &program.form2, &program.form5,
                            &program.aboutDlg(), &folderDialog,  &fileDialog};
    for (QWidget* window : windows) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.append(window);
        for (QWidget* widget : widgets) {
            // What a screen reader stops at: what takes the focus, and the bars and pages.
            const bool control =
                widget->focusPolicy() != Qt::NoFocus || qobject_cast<QToolBar*>(widget) ||
                qobject_cast<QStatusBar*>(widget) || qobject_cast<QMenuBar*>(widget);
            // Scroll bars and a tab bar's scroll buttons are Qt's, named in Qt's own texts.
            if (!control || qobject_cast<QScrollBar*>(widget) ||
                qobject_cast<QTabBar*>(widget->parentWidget()) || widget->isWindow() ||
                !widget->isVisibleTo(window))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            // On Linux Qt names a combo box by its current text (its label comes from a
            // relation); the name set on it is what the other platforms read.
            const QString name = qobject_cast<QComboBox*>(widget)
                                     ? widget->accessibleName()
                                     : accessible->text(QAccessible::Name);
            const QString label = QStringLiteral("%1 %2 in %3")
                                      .arg(QString::fromLatin1(widget->metaObject()->className()),
                                           widget->objectName(), window->objectName());
            QVERIFY2(!name.isEmpty(), qPrintable(label));
            // A name equal to the object name is the code's own word for the widget, of no use to
            // a listener, so it does not pass.
            QVERIFY2(name != widget->objectName(), qPrintable(label + u' ' + name));
        }
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(program.form1.ToolBar1)->text(QAccessible::Name),
             QStringLiteral("ﾂｰﾙﾊﾞｰ"));
}

void TForm1Test::theFolderDialogOpensAtTheTarget() {
    TestTree tree;
    tree.folder("sub");
    Program program;
    TForm1& form = program.form1;
    // The dialog goes to its starting folder as the folders on the way are read; it is closed
    // once it has arrived, or after a while when it never does.
    QByteArray expected;
    QByteArray opened;
    QElapsedTimer waited;
    QTimer answer;
    // trigger() returns when the modal dialog is closed, so the dialog has to be answered from a
    // timer, which runs in the dialog's own event loop. At each tick it notes the folder shown;
    // after 5 seconds a wrong one is kept for the comparison to report.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<FolderDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->selectedFolder();
            if (opened == expected || waited.hasExpired(5000)) dialog->reject();
        }
    });
    answer.start(5);
    expected = QByteArrayLiteral("/");
    waited.start();
    form.FileMenuBrowsFolder->trigger();
    QCOMPARE(opened, expected);
    expected = QByteArray::fromStdString(tree / "sub");
    form.selectSearchFolder(expected);
    waited.start();
    form.FileMenuBrowsFolder->trigger();
    QCOMPARE(opened, expected);
}

// The exclusions committed in the settings are the run's: their folders are named in the report
// and nothing of them is listed.
void TForm1Test::aRunLeavesOutWhatTheSettingsExclude() {
    TestTree tree;
    tree.sparse("kept/big", 3 << 20);
    tree.sparse("node_modules/big", 3 << 20);
    tree.sparse("cache/big", 3 << 20);
    // A tag file with this signature marks a cache folder by a known convention. The temporary
    // stream is destroyed, and the file closed, at the end of the statement, before the search
    // reads it.
    std::ofstream(tree / "cache/CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc55";
    Program program;
    // Two ways out of the run: node_modules by the pattern given here, cache by its tag. Filling
    // the page is not enough; the OK button commits it, and that has to come before the search.
    program.form2.TabSheet3->showCommitted({QStringLiteral("node_modules/")}, true);
    program.form2.ButtonOK->click();
    program.search(tree.path());

    const QStringList report = program.report();
    QVERIFY(report.contains(SearchReport::exclusionSkipLine(tree / "node_modules")));
    QVERIFY(report.contains(SearchReport::exclusionSkipLine(tree / "cache")));
    // The three big files have the same size, so it is their folders alone that keep two of them
    // off the list.
    QCOMPARE(program.form1.ListView1->rowCount(), 1);
    QCOMPARE(program.row(program.form1.ListView1, 0), tree / "kept/big");
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::TForm1Test)
#include "TForm1Test.moc"
