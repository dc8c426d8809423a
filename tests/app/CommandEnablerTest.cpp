#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "FileActions.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "TForm1.h"

namespace lumbrix::test {

namespace {

// A shown main window whose lists hold rows of files in /data, as a search would have listed
// them; the commands look at rows and selections only, never at the files.
struct Window {
    TForm1 form;
    std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();

    Window() {
        form.showStore(store);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Lists `names` in both lists, in this order.
    void list(const std::vector<std::string>& names) {
        const FolderId folder = store->addFolder(kNoFolder, "/data");
        for (const std::string& name : names)
            store->addToSecondList(store->addRow(folder, name, 1000 + store->rowCount(), 0));
        form.rowsArrived(store->rowCount(), store->secondListCount());
    }
};

}  // namespace

// Which of the main window's commands may be used, as the page, its list and the selection change.
class CommandEnablerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsFollowThePageAndItsList_data();
    void commandsFollowThePageAndItsList();
    void theCommandsAreUpdatedWhenTheEventLoopGoesIdle();
    void rightClickAddsTheRowOrClearsOnEmptySpace();
};

void CommandEnablerTest::commandsFollowThePageAndItsList_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("listCommands");
    QTest::addColumn<bool>("selectionCommands");
    QTest::addColumn<bool>("compressedSorts");
    // On the report page the compressed-size sorts keep what the list page before gave them.
    QTest::newRow("sizes, empty") << 0 << 0 << false << false << false << false;
    QTest::newRow("sizes, rows") << 0 << 2 << false << true << false << false;
    QTest::newRow("sizes, selection") << 0 << 2 << true << true << true << false;
    QTest::newRow("compressed, empty") << 1 << 0 << false << false << false << true;
    QTest::newRow("compressed, rows") << 1 << 2 << false << true << false << true;
    QTest::newRow("compressed, selection") << 1 << 2 << true << true << true << true;
    QTest::newRow("report after sizes") << 2 << 2 << true << false << false << false;
}

void CommandEnablerTest::commandsFollowThePageAndItsList() {
    QFETCH(int, page);
    QFETCH(int, rows);
    QFETCH(bool, selection);
    QFETCH(bool, listCommands);
    QFETCH(bool, selectionCommands);
    QFETCH(bool, compressedSorts);
    Window window;
    TForm1& form = window.form;
    if (rows) window.list({"a", "b"});
    for (ResultListView* list : {form.ListView1, form.ListView2})
        if (selection) list->selectRow(1);
    form.UpdateCommands();  // from the sizes page, which the report page then keeps
    form.PageControl1->setCurrentIndex(page);
    form.UpdateCommands();
    QCOMPARE(form.EditMenuSelectAll->isEnabled(), listCommands);
    QCOMPARE(form.ViewMenuArrangeAll->menuAction()->isEnabled(), listCommands);
    for (QAction* command : {form.FileMenuExecExplorer, form.PopupMenuExecExplorer,
                             form.EditMenuMoveTrash, form.EditMenuDeleteFile})
        QCOMPARE(command->isEnabled(), selectionCommands);
    QCOMPARE(form.ViewMenuSortByCompressedSize->isEnabled(), compressedSorts);
    QCOMPARE(form.ViewMenuSortByRate->isEnabled(), compressedSorts);
    for (QAction* untouched : {form.RunMrenuRun, form.FileMenuBrowsFolder, form.ViewMenuSortByName,
                               form.ViewMenuSortBySize, form.ViewMenuSortBypath})
        QVERIFY(untouched->isEnabled());
}

void CommandEnablerTest::theCommandsAreUpdatedWhenTheEventLoopGoesIdle() {
    Window window;
    TForm1& form = window.form;
    window.list({"a"});
    form.ListView1->selectRow(0);
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(form.EditMenuMoveTrash->isEnabled());
    form.ListView1->clearSelection();
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(!form.EditMenuMoveTrash->isEnabled());
}

void CommandEnablerTest::rightClickAddsTheRowOrClearsOnEmptySpace() {
    Window window;
    TForm1& form = window.form;
    window.list({"a", "b", "c"});
    ResultListView* list = form.ListView1;
    const auto rowCentre = [list](int row) {
        return list->visualRect(list->resultModel()->index(row, 0)).center();
    };
    list->selectRow(0);
    form.UpdateCommands();
    // Left and middle presses are the list's own business: no update of the commands here.
    form.ListView1->clearSelection();
    QTest::mousePress(list->viewport(), Qt::MiddleButton, {}, rowCentre(2));
    QTest::mouseRelease(list->viewport(), Qt::MiddleButton, {}, rowCentre(2));
    QVERIFY(form.PopupMenuExecExplorer->isEnabled());

    list->selectRow(0);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowCentre(2));
    QCOMPARE(FileActions::selectedPaths(*list), (std::vector<std::string>{"/data/a", "/data/c"}));
    QVERIFY(form.PopupMenuExecExplorer->isEnabled());
    form.PopupMenu1->close();

    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      QPoint(10, list->viewport()->height() - 3));
    QCOMPARE(list->selectedCount(), 0);
    QVERIFY(!form.PopupMenuExecExplorer->isEnabled());
    form.PopupMenu1->close();
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::CommandEnablerTest)
#include "CommandEnablerTest.moc"
