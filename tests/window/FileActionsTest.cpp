/*
 * Drives the main window's file actions as a user would, through keys, menu actions and
 * double-clicks, and checks both what the lists show and what is left on disk. A test builds a
 * TestTree, lists its paths in a Window, selects rows, and sets up an Answerer before the key
 * press, because the message boxes come up while that press is being handled. The Answerer
 * supplies the button for each box and records its title, text and default button for later
 * checks. Opening files and showing folders is replaced by recording callbacks, while trashing and
 * deleting act on real files. main gives up privileges first, so that folder permissions apply to
 * the deletions.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Answerer.h"
#include "DuplicatesPage.h"
#include "FileActions.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "TForm1.h"
#include "TestTree.h"
#include "UnprivilegedRun.h"

namespace lumbrix::test {

namespace {

// Uses lstat, so a symbolic link counts as existing by itself, even when its target is gone. The
// swapped-link test needs this to tell the link from the file it points to.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A main window whose lists show files of a real tree, as a search would have listed them, and
// whose opener records what it was given.
struct Window {
    TForm1 form;
    std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> shown;  // requests a file manager took, when there is one
    // While this is false the locator below reports failure, and the action falls back to the
    // opener with the folder's path. Setting it to true makes the locator accept the request, and
    // the opener is then not called.
    bool fileManager = false;

    Window() {
        form.showStore(store);
        // Both callbacks capture this, so a Window has to stay at the same address for as long as
        // its form can call them.
        form.fileActions().setOpener([this](const std::string& path, std::string&) {
            opened.push_back(path);
            return true;
        });
        form.fileActions().setLocator([this](const std::vector<std::string>& paths, std::string&) {
            if (fileManager) shown.push_back(paths);
            return fileManager;
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // Lists `names` (paths relative to `tree`) in both lists, in this order, with growing sizes.
    void list(const TestTree& tree, const std::vector<std::string>& names) {
        // Starting from the store's current count keeps the sizes growing over repeated calls: the
        // first row ever listed gets 1000, the next 1001, and so on. Tests that check a total rely
        // on these listed sizes, not on the length of the files on disk.
        std::size_t row = store->rowCount();
        for (const std::string& name : names) {
            const std::string path = tree / name;
            // The path is split at its last slash, so "d/one" is stored as the name "one" in the
            // folder "d" of the tree. The folder part stays absolute, hence kNoFolder as its
            // parent.
            const std::size_t slash = path.rfind('/');
            const FolderId folder = store->addFolder(kNoFolder, path.substr(0, slash));
            store->addToSecondList(store->addRow(folder, path.substr(slash + 1), 1000 + row, 0));
            ++row;
        }
        // The form is told the totals of both lists, not the number of rows just added, and once
        // all of them are in the store.
        form.rowsArrived(store->rowCount(), store->secondListCount());
    }
    // Reads the paths from the list's model in display order, so a comparison with the result
    // checks the order of the rows as well as which ones remain.
    std::vector<std::string> rows(const ResultListView* list) const {
        std::vector<std::string> paths;
        for (int row = 0; row < list->rowCount(); ++row)
            paths.push_back(list->resultModel()->filePath(row));
        return paths;
    }
    // Replaces the selection and adds the rows in the order given, which lets a test select out of
    // display order and check that the actions don't follow the order of selecting.
    void select(ResultListView* list, std::initializer_list<int> rowsToSelect) {
        list->clearSelection();
        for (const int row : rowsToSelect) list->selectRow(row);
    }
    // The focus is moved to the first list before the commands are updated, so that their enabled
    // state fits the current selection when the shortcut arrives. The keys go to the form, where
    // the menu shortcuts are matched. For another list, set the focus by hand, as the copies page
    // test does.
    void press(const QKeySequence& keys) {
        form.activateWindow();
        form.ListView1->setFocus();
        form.UpdateCommands();
        QTest::keySequence(&form, keys);
    }
};

}  // namespace

class FileActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathsAreTheSelectedRowsFromTheTopDown();
    void openAndOpenLocationAskOncePerSelectedRow();
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added, so the two names must be kept in step.
    void answeringNoLeavesEveryRowAndFile_data();
    void answeringNoLeavesEveryRowAndFile();
    void trashMovesTheFilesAndDropsOnlyTheirRows();
    void deleteForGoodAsksWithDefaultNoAndRemovesTheFiles();
    void aSymlinkSwappedInDuringTheQuestionIsLeftAndItsTargetSurvives();
    void aFileInAReadOnlyFolderKeepsItsRow();
    void selectAllSelectsEveryRowWithOneRepaint();
    void rowsOfAnotherComputerAnswerEveryActionWithAMessage();
    void theCopiesPageNeverRemovesTheLastCopy();
    void aNameWithOtherNamesLeftIsSaidToFreeNothing();
};

// The name list of the old shell call, in our terms: two rows, one in the root folder and one in
// a folder below it, give their full paths in visiting order, the root's "/" not doubled.
void FileActionsTest::pathsAreTheSelectedRowsFromTheTopDown() {
    ResultStore store;
    store.addRow(store.addFolder(kNoFolder, "/"), "A.BIN", 1, 1);
    store.addRow(store.addFolder(kNoFolder, "/DATA"), "B.BIN", 1, 1);
    store.addRow(store.addFolder(kNoFolder, "/DATA"), "C.BIN", 1, 1);
    ResultListView list(store, ResultList::Sizes);
    // The list shows C.BIN, A.BIN, B.BIN as rows 0, 1 and 2. Selecting row 2 and then row 1 must
    // still give A.BIN before B.BIN, which neither the order of selecting nor a sort by path from
    // C.BIN down would explain once all three are selected.
    const std::vector<RowId> rows = {2, 0, 1};
    list.appendRows(rows);
    list.selectRow(2);
    list.selectRow(1);
    QCOMPARE(FileActions::selectedPaths(list), (std::vector<std::string>{"/A.BIN", "/DATA/B.BIN"}));
    list.selectAll();
    QCOMPARE(FileActions::selectedPaths(list),
             (std::vector<std::string>{"/DATA/C.BIN", "/A.BIN", "/DATA/B.BIN"}));
}

void FileActionsTest::openAndOpenLocationAskOncePerSelectedRow() {
    TestTree tree;
    Window window;
    // These names are listed without creating the files, which is enough here because the
    // callbacks merely record the paths they get.
    window.list(tree, {"d/one", "d/two", "d/three", "other/four"});
    TForm1& form = window.form;
    window.select(form.ListView1, {2, 0, 1});
    form.UpdateCommands();
    form.FileMenuExecExplorer->trigger();
    // The three selected files share one folder, and the opener is still called three times with
    // it: requests for the same folder are not merged.
    QCOMPARE(window.opened, (std::vector<std::string>(3, tree / "d")));

    // A file manager on the desktop is asked once to show the files themselves.
    window.opened.clear();
    window.fileManager = true;
    form.FileMenuExecExplorer->trigger();
    QVERIFY(window.opened.empty());
    QCOMPARE(window.shown, (std::vector<std::vector<std::string>>{
                               {tree / "d/one", tree / "d/two", tree / "d/three"}}));

    // A double-click opens every selected row's file, whichever row it was on, and on the empty
    // space below the rows too, although the press before it clears the selection.
    QWidget* rows = form.ListView1->viewport();
    const QPoint onRow =
        form.ListView1->visualRect(form.ListView1->resultModel()->index(1, 0)).center();
    // Three pixels above the bottom edge of the viewport. The check that follows makes sure the
    // four rows really end above this point.
    const QPoint below(onRow.x(), rows->height() - 3);
    QVERIFY(form.ListView1->rowAt(below) < 0);
    for (const QPoint at : {onRow, below}) {
        window.opened.clear();
        window.select(form.ListView1, {3, 1});
        // On the empty space a real click comes first and clears the selection, so the list has to
        // remember what was selected before it. The double-click is then sent as a bare event,
        // with no press of its own, which leaves the two selected rows untouched in the case on a
        // row.
        if (at == below) QTest::mouseClick(rows, Qt::LeftButton, {}, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, rows->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &doubleClick);
        QCOMPARE(window.opened, (std::vector<std::string>{tree / "d/two", tree / "other/four"}));
    }

    // The report page has no rows to act on.
    window.opened.clear();
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    form.UpdateCommands();
    form.PopupMenuExecExplorer->trigger();
    QVERIFY(window.opened.empty());
}

void FileActionsTest::answeringNoLeavesEveryRowAndFile_data() {
    QTest::addColumn<int>("tag");
    QTest::newRow("trash") << 0;
    QTest::newRow("delete") << 1;
}

void FileActionsTest::answeringNoLeavesEveryRowAndFile() {
    QFETCH(int, tag);
    TestTree tree;
    tree.file("a", 10);
    tree.file("b", 10);
    Window window;
    window.list(tree, {"a", "b"});
    window.select(window.form.ListView1, {0, 1});
    Answerer answerer({QMessageBox::No});
    window.press(tag == 0 ? QKeySequence(Qt::Key_Delete)
                          : QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QCOMPARE(window.rows(window.form.ListView1),
             (std::vector<std::string>{tree / "a", tree / "b"}));
    QVERIFY(exists(tree / "a") && exists(tree / "b"));
}

void FileActionsTest::trashMovesTheFilesAndDropsOnlyTheirRows() {
    TestTree tree;
    // The names cover a space, a percent sequence that must not be decoded to "A", and a byte that
    // is not valid UTF-8 followed by a line break. They have to reach the trash byte for byte.
    const std::vector<std::string> names = {"keep1", "sp ace %41", "keep2", "caf\xe9\nx", "gone"};
    for (const std::string& name : names) tree.file(name, 10);
    Window window;
    window.list(tree, names);
    TForm1& form = window.form;
    form.sorting().ListView1ColumnClick(2);  // by location, which keeps the order above
    // Remembered to check that dropping rows leaves the list's sorting as it was.
    const int key = form.sorting().sortKey1();
    window.select(form.ListView1, {1, 2, 3, 4});
    QCOMPARE(unlink((tree / "gone").c_str()), 0);
    // A file the trash cannot take (a folder of its own name put in its place after the search)
    // keeps its row.
    QCOMPARE(unlink((tree / "keep2").c_str()), 0);
    tree.folder("keep2");

    // Yes answers the question, and Ok closes the message about the item that could not be moved.
    Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.press(QKeySequence(Qt::Key_Delete));
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    // Of the four selected rows the question counts two: "gone" is no longer there and "keep2" is
    // now a folder. The total is that of the listed sizes of the other two, 1001 + 1003 = 2004,
    // although each file holds 10 bytes.
    QCOMPARE(answerer.seen[0].title, QStringLiteral("複数ファイルの削除の確認"));
    // The question is laid in lines as wide as the screen lets a message box show them.
    QVERIFY(QString(answerer.seen[0].text)
                .remove(u'\n')
                .startsWith(QStringLiteral("これらの 2 個の項目 (合計 2,004 ﾊﾞｲﾄ) をごみ箱に移しますか?")));
    QCOMPARE(answerer.seen[0].defaultButton, QMessageBox::Yes);
    // One failure is reported, for "keep2". The file that had already vanished is not a failure,
    // and its row is dropped with those of the moved files.
    QCOMPARE(answerer.seen[1].text.section(u'\n', 0, 0),
             QStringLiteral("次の 1 個の項目をごみ箱に移せませんでした。"));

    QCOMPARE(window.rows(form.ListView1),
             (std::vector<std::string>{tree / "keep1", tree / "keep2"}));
    // The row that failed stays selected and moves up from row 2 to row 1, as the row above it has
    // left the list.
    QCOMPARE(form.ListView1->selectedCount(), 1);
    QCOMPARE(form.ListView1->firstSelected(), 1);
    QCOMPARE(form.sorting().sortKey1(), key);
    // The files gone leave the other list too.
    QCOMPARE(window.rows(form.ListView2),
             (std::vector<std::string>{tree / "keep1", tree / "keep2"}));
    // XDG_DATA_HOME must be set by this point, since a std::string cannot be built from a null
    // pointer. Moved files lie under Trash/files with their names unchanged.
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/";
    QVERIFY(exists(trash + "sp ace %41"));
    QVERIFY(exists(trash + "caf\xe9\nx"));
    QVERIFY(!exists(tree / "sp ace %41"));
}

void FileActionsTest::deleteForGoodAsksWithDefaultNoAndRemovesTheFiles() {
    TestTree tree;
    tree.file("only", 10);
    tree.file("other", 10);
    Window window;
    window.list(tree, {"only", "other"});
    TForm1& form = window.form;
    window.select(form.ListView1, {0});
    Answerer answerer({QMessageBox::Yes});
    window.press(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("ファイルの削除の確認"));
    QVERIFY(answerer.seen[0].text.startsWith(QStringLiteral("'only' を完全に削除しますか?")));
    // Deleting for good offers No as the default button, where moving to the trash offers Yes.
    QCOMPARE(answerer.seen[0].defaultButton, QMessageBox::No);
    QVERIFY(!exists(tree / "only"));
    QCOMPARE(window.rows(form.ListView1), (std::vector<std::string>{tree / "other"}));

    // With nothing selected, or on the report page, the keys do nothing.
    window.press(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    form.ListView1->selectAll();
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    window.press(QKeySequence(Qt::Key_Delete));
    // The same Answerer has been watching both presses, so a count still at one shows that neither
    // brought up a box.
    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QVERIFY(exists(tree / "other"));
}

void FileActionsTest::aSymlinkSwappedInDuringTheQuestionIsLeftAndItsTargetSurvives() {
    TestTree tree;
    tree.file("dir/big", 10);
    tree.file("precious", 10);
    Window window;
    window.list(tree, {"dir/big"});
    window.select(window.form.ListView1, {0});
    Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    // Runs while the question is up, after the user has seen the file's name and before the answer
    // is given. The path stays the same but now names a different object, so the action has to
    // compare the file again after the Yes.
    answerer.before = [&] {
        unlink((tree / "dir/big").c_str());
        tree.symlink("dir/big", tree / "precious");
    };
    window.press(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QVERIFY(answerer.seen[1].text.contains(QStringLiteral("置き換えられています")));
    QVERIFY(exists(tree / "precious"));
    // This is the link itself: deletion must leave it alone as well as its target, and the row
    // stays.
    QVERIFY(exists(tree / "dir/big"));
    QCOMPARE(window.form.ListView1->rowCount(), 1);
}

// The test program runs as an unprivileged user (see main), so the folder's rights hold.
void FileActionsTest::aFileInAReadOnlyFolderKeepsItsRow() {
    TestTree tree;
    tree.file("locked/big", 10);
    tree.file("open/big", 10);
    // Removing a file needs write permission on its folder, not on the file. With 0555 the folder
    // can still be listed and searched, so the file is found and it is the removal that fails.
    chmod((tree / "locked").c_str(), 0555);
    Window window;
    window.list(tree, {"locked/big", "open/big"});
    window.select(window.form.ListView1, {0, 1});
    Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.press(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QCOMPARE(answerer.seen[1].text.section(u'\n', 0, 0),
             QStringLiteral("次の 1 個の項目を削除できませんでした。"));
    QVERIFY(answerer.seen[1].text.contains(QString::fromStdString(tree / "locked/big")));
    QCOMPARE(window.rows(window.form.ListView1), (std::vector<std::string>{tree / "locked/big"}));
    QCOMPARE(window.form.ListView1->selectedCount(), 1);
    QVERIFY(exists(tree / "locked/big"));
    QVERIFY(!exists(tree / "open/big"));
}

void FileActionsTest::selectAllSelectsEveryRowWithOneRepaint() {
    ResultStore store;
    const FolderId folder = store.addFolder(kNoFolder, "/data");
    std::vector<RowId> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(store.addRow(folder, "f", 1, 1));
    ResultListView list(store, ResultList::Sizes);
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Selecting all in an empty list must be harmless and must not carry over to the rows appended
    // afterwards.
    FileActions::selectAll(list);
    QCOMPARE(list.selectedCount(), 0);
    list.appendRows(rows);
    // Lets the repaint caused by the new rows finish before the counter is installed, or it would
    // be counted with that of the selection.
    QTest::qWait(20);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false passes the event on, so the list is still painted while being
            // counted.
            return false;
        }
    } counter;
    // An item view paints its rows on the viewport, so the filter has to sit there and not on the
    // list.
    list.viewport()->installEventFilter(&counter);
    FileActions::selectAll(list);
    QTest::qWait(50);
    QCOMPARE(list.selectedCount(), 10000);
    QCOMPARE(counter.paints, 1);
}

// The commands are disabled for such rows; the keys and the double-click still get an answer.
void FileActionsTest::rowsOfAnotherComputerAnswerEveryActionWithAMessage() {
    TestTree tree;
    tree.file("d/one", 10);
    Window window;
    window.list(tree, {"d/one"});
    TForm1& form = window.form;
    form.ListView1->resultModel()->setFromOtherComputer(true);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    window.select(form.ListView1, {0});
    form.ListView1->setFocus();
    form.UpdateCommands();
    QVERIFY(!form.EditMenuMoveTrash->isEnabled());
    Answerer answerer({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok});
    // The keys go straight to the list, because the disabled menu action no longer takes the
    // shortcut. The list's own handling then has to give the message.
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QTest::keyClick(form.ListView1, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::mouseDClick(
        form.ListView1->viewport(), Qt::LeftButton, {},
        form.ListView1->visualRect(form.ListView1->resultModel()->index(0, 0)).center());
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    for (const auto& seen : answerer.seen) {
        QCOMPARE(seen.title, form.windowTitle());
        QVERIFY(seen.text.startsWith(QStringLiteral("この一覧は別のｺﾝﾋﾟｭｰﾀで検索した結果です。")));
    }
    QVERIFY(window.opened.empty());
    QVERIFY(exists(tree / "d/one"));
    QCOMPARE(form.ListView1->rowCount(), 1);

    // With nothing selected there is nothing to refuse.
    form.ListView1->clearSelection();
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QCOMPARE(answerer.seen.size(), std::size_t(3));
}

// The copies page: every member of a group selected is refused; a kept copy changed during the
// question stops the removal; the keep-one selection removes all copies but the oldest.
void FileActionsTest::theCopiesPageNeverRemovesTheLastCopy() {
    TestTree tree;
    const std::string content(3000, 'x');
    // Seconds since the epoch, lowered by 1000 after each file: a gets 1000000, b 999000 and c
    // 998000. Access and modification times are set alike.
    std::int64_t age = 1000000;
    for (const char* name : {"a", "b", "c"}) {
        std::FILE* file = std::fopen((tree / name).c_str(), "w");
        std::fputs(content.c_str(), file);
        std::fclose(file);
        // c is the oldest.
        const timespec times[2] = {{age, 0}, {age, 0}};
        ::utimensat(AT_FDCWD, (tree / name).c_str(), times, 0);
        age -= 1000;
    }
    Window window;
    TForm1& form = window.form;
    const FolderId folder = window.store->addFolder(kNoFolder, tree.path());
    for (const char* name : {"a", "b", "c"}) {
        struct stat info;
        QCOMPARE(::stat((tree / name).c_str(), &info), 0);
        // Unlike Window::list, this gives the row its real size and the device, inode and link
        // count of the file. The link count is cast because a wider type would not be allowed to
        // narrow inside braces.
        window.store->addRow(folder, name, 3000, 3000,
                             {info.st_dev, info.st_ino, std::uint32_t(info.st_nlink)});
    }
    form.rowsArrived(window.store->rowCount(), 0);
    window.press(QKeySequence(Qt::CTRL | Qt::Key_D));
    ResultListView* list = form.DuplicatesPage1->list();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheetDuplicates);
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(form.duplicates().groups.size(), std::size_t(1));

    // Presses Shift+Delete with the focus on the copies page's list, which Window::press would
    // move to the first list. It returns a copy of the boxes seen, as the Answerer ends with the
    // call. If the window never becomes active the result is empty, and the caller's check of the
    // count fails.
    const auto remove = [&](std::vector<QMessageBox::StandardButton> answers,
                            std::function<void()> during = {}) {
        Answerer answerer(std::move(answers));
        answerer.before = std::move(during);
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) return answerer.seen;
        list->setFocus();
        form.UpdateCommands();
        QTest::keySequence(&form, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        return answerer.seen;
    };
    list->selectAll();
    auto seen = remove({QMessageBox::Ok});
    // The refusal comes instead of the question, so a single box is seen.
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY(seen[0].text.contains(QStringLiteral("すべて選択されています")));

    form.DuplicatesPage1->selectCopies(DuplicateGroups::Keep::Oldest);
    QCOMPARE(window.rows(list).size(), std::size_t(3));
    QCOMPARE(list->selectedCount(), 2);
    for (const int row : list->selectedRows())
        QVERIFY(list->resultModel()->filePath(row) != tree / "c");
    // The kept copy changes while the question is up: nothing goes.
    seen = remove({QMessageBox::Yes, QMessageBox::Ok}, [&] {
        // Appending makes c 3004 bytes long and renews its modification time, so it can no longer
        // stand as the copy that justifies removing a and b.
        std::FILE* file = std::fopen((tree / "c").c_str(), "a");
        std::fputs("more", file);
        std::fclose(file);
    });
    QCOMPARE(seen.size(), std::size_t(2));
    QVERIFY(seen[1].text.contains(QStringLiteral("残すﾌｧｲﾙが見つからないか")));
    QVERIFY(exists(tree / "a") && exists(tree / "b") && exists(tree / "c"));

    // Searched again, c now the newest: every copy but the oldest goes.
    ::truncate((tree / "c").c_str(), 3000);
    form.RunMenuDuplicates->trigger();
    QCOMPARE(form.duplicates().groups.size(), std::size_t(1));
    // Cut back to 3000 bytes, c equals the others again but has a fresh modification time. The
    // oldest is now b, at 999000, so a and c are selected.
    form.DuplicatesPage1->selectCopies(DuplicateGroups::Keep::Oldest);
    seen = remove({QMessageBox::Yes});
    QVERIFY2(seen.size() == 1, qPrintable(seen.back().text));
    QCOMPARE(int(exists(tree / "a")) + int(exists(tree / "b")) + int(exists(tree / "c")), 1);
}

// Removing a name of a file with other names frees nothing while one of them stays: the question
// says so, unless every name of the file is among the selected.
void FileActionsTest::aNameWithOtherNamesLeftIsSaidToFreeNothing() {
    TestTree tree;
    tree.file("file", 10);
    tree.file("single", 10);
    // A hard link: "file" and "link" are two names of one inode, while "single" has no other name.
    QCOMPARE(::link((tree / "file").c_str(), (tree / "link").c_str()), 0);
    Window window;
    window.list(tree, {"file", "link", "single"});
    TForm1& form = window.form;
    const QString note = QStringLiteral("ﾃﾞｨｽｸの領域は空きません");
    // Rows 0, 1 and 2 are "file", "link" and "single". Selecting 0, with or without 2, leaves
    // "link" holding the data, so the note is due. Selecting 0 and 1 takes both names and does
    // free the space, and "single" has no other name to begin with.
    const struct {
        std::initializer_list<int> rows;
        bool noted;
    } cases[] = {{{0}, true}, {{0, 2}, true}, {{0, 1}, false}, {{2}, false}};
    for (const auto& test : cases) {
        window.select(form.ListView1, test.rows);
        // Answering No keeps the files and rows in place for the next case.
        Answerer answerer({QMessageBox::No});
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        window.press(QKeySequence(Qt::Key_Delete));
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QCOMPARE(answerer.seen[0].text.contains(note), test.noted);
    }
    QVERIFY(exists(tree / "file") && exists(tree / "link"));
}

}  // namespace lumbrix::test

int main(int argc, char** argv) {
    // Created before the application and kept until main returns, so that all the tests run
    // without privileges. If that cannot be arranged, the program ends with 2 before running a
    // test.
    const lumbrix::test::UnprivilegedRun run;
    if (!run) return 2;
    QApplication application(argc, argv);
    lumbrix::test::FileActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileActionsTest.moc"
