#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardItem>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "BlockingCall.h"
#include "DeadMount.h"
#include "FileActions.h"
#include "FolderDialog.h"
#include "LeavableTask.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "TForm1.h"
#include "TestTree.h"
#include "TypedFolder.h"
#include "UriList.h"

namespace lumbrix::test {

namespace {

// Presses Cancel in the box of a blocked call once it is up, as a person would, and counts the
// boxes seen. A box pressed shows that the window went on answering while the call was blocked:
// the press is made on the GUI thread.
class Canceller {
public:
    Canceller() {
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->objectName() != QStringLiteral("BlockingCallBox")) return;
            auto* cancel = box->findChild<QAbstractButton*>(QStringLiteral("BlockingCallCancel"));
            if (!cancel) return;
            ++boxes;
            cancel->click();
        });
        mTimer.start(20);
    }
    int boxes = 0;

private:
    QTimer mTimer;
};

// The program with one row listed in both lists whose file sits on a mount that stopped
// answering, and one local file to search, so that a run can show it can start at once.
struct DeadRows {
    TestTree tree;
    std::unique_ptr<DeadMount> dead;
    std::unique_ptr<Program> program;

    DeadRows() {
        tree.folder("remote");
        tree.sparse("local/big", 3 << 20);
        dead = std::make_unique<DeadMount>(tree / "remote");
        if (!dead->mounted()) return;
        program = std::make_unique<Program>();
        auto store = std::make_shared<ResultStore>();
        const FolderId folder = store->addFolder(kNoFolder, tree / "remote");
        store->addToSecondList(store->addRow(folder, "file", 3 << 20, 3 << 20));
        program->form1.showStore(store);
        program->form1.rowsArrived(store->rowCount(), store->secondListCount());
        program->form1.ListView1->selectRow(0);
        program->form1.activateWindow();
        program->form1.ListView1->setFocus();
    }
    ~DeadRows() {
        if (dead) dead->release();
        // The threads left behind come back once the mount answers, and free their places.
        QTRY_COMPARE_WITH_TIMEOUT(BlockingCall::abandonedCount(), 0, 10000);
    }
    TForm1& form() { return program->form1; }

    // What a new run shows it can start at once: it searches the local folder to its end.
    void searchLocally() {
        form().selectSearchFolder(QByteArray::fromStdString(tree / "local"));
        program->run();
        QCOMPARE(form().ListView1->rowCount(), 1);
        QCOMPARE(program->row(form().ListView1, 0), tree / "local/big");
    }
};

// A stand-in for the desktop's opener and file manager: they look at the file before they act.
bool looksAtFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

class DeadMountWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileActionsOnADeadMountCancelAndKeepTheRows_data();
    void fileActionsOnADeadMountCancelAndKeepTheRows();
    void resultsFilesOnADeadMountCancelAndKeepTheResults_data();
    void resultsFilesOnADeadMountCancelAndKeepTheResults();
    void aDeadFolderNamedOrDroppedBecomesTheTargetAtOnce();
    void theDialogsListWithoutWaitingForADeadMount();
    void aTypedPathOnADeadMountNeverHoldsTheFolderDialog();
};

void DeadMountWindowTest::fileActionsOnADeadMountCancelAndKeepTheRows_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("open") << 0;
    QTest::newRow("open location") << 1;
    QTest::newRow("trash") << 2;
    QTest::newRow("delete") << 3;
}

void DeadMountWindowTest::fileActionsOnADeadMountCancelAndKeepTheRows() {
    QFETCH(int, action);
    DeadRows rows;
    if (!rows.dead->mounted()) QSKIP(rows.dead->failure().c_str());
    TForm1& form = rows.form();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.fileActions().setOpener(
        [](const std::string& path, std::string&) { return looksAtFile(path); });
    form.fileActions().setLocator([](const std::vector<std::string>& paths, std::string&) {
        return looksAtFile(paths.front());
    });
    QWidget* focus = QApplication::focusWidget();

    Canceller canceller;
    switch (action) {
        case 0:
            form.fileActions().open(*form.ListView1);
            break;
        case 1:
            form.fileActions().openLocation(*form.ListView1);
            break;
        case 2:
            form.fileActions().remove(*form.ListView1, FileActions::Removal::Trash);
            break;
        default:
            form.fileActions().remove(*form.ListView1, FileActions::Removal::ForGood);
    }
    QCOMPARE(canceller.boxes, 1);
    QCOMPARE(BlockingCall::abandonedCount(), 1);
    QCOMPARE(form.ListView1->rowCount(), 1);
    QCOMPARE(form.ListView2->rowCount(), 1);
    // The keys work at once: the window is active again with the focus where it was.
    QCOMPARE(QApplication::activeWindow(), &form);
    QCOMPARE(QApplication::focusWidget(), focus);
    rows.searchLocally();
}

void DeadMountWindowTest::resultsFilesOnADeadMountCancelAndKeepTheResults_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("save") << 0;
    QTest::newRow("export") << 1;
    QTest::newRow("open") << 2;
    QTest::newRow("compare") << 3;
}

void DeadMountWindowTest::resultsFilesOnADeadMountCancelAndKeepTheResults() {
    QFETCH(int, command);
    DeadRows rows;
    if (!rows.dead->mounted()) QSKIP(rows.dead->failure().c_str());
    TForm1& form = rows.form();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ResultsFileCommands& results = form.resultsFile();
    form.Memo1->setPlainText(QStringLiteral("report"));
    const QString remote = QString::fromStdString(rows.tree / "remote/");

    Canceller canceller;
    bool done = true;
    switch (command) {
        case 0:
            done = results.saveFile(remote + QStringLiteral("saved.lumbrix"));
            break;
        case 1:
            done = results.exportCsvFile(*form.ListView1, remote + QStringLiteral("out.csv"));
            break;
        case 2:
            done = results.openFile(remote + QStringLiteral("file"));
            break;
        default:
            done = results.compareFile(remote + QStringLiteral("file"));
    }
    QVERIFY(!done);
    QCOMPARE(canceller.boxes, 1);
    QCOMPARE(BlockingCall::abandonedCount(), 1);
    QCOMPARE(form.ListView1->rowCount(), 1);
    QCOMPARE(rows.program->row(form.ListView1, 0), rows.tree / "remote/file");
    QCOMPARE(form.ListView1->resultModel()->columnCount(), 3);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("report"));
    QCOMPARE(QApplication::activeWindow(), &form);
    rows.searchLocally();
}

// The folder is taken as the target whether or not its mount answers: the look at it is given up,
// and the run finds out.
void DeadMountWindowTest::aDeadFolderNamedOrDroppedBecomesTheTargetAtOnce() {
    DeadRows rows;
    if (!rows.dead->mounted()) QSKIP(rows.dead->failure().c_str());
    TForm1& form = rows.form();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const std::string remote = rows.tree / "remote";
    QCOMPARE(TForm1::namedFolders({remote}),
             std::vector<QByteArray>{QByteArray::fromStdString(remote)});
    QCOMPARE(BlockingCall::abandonedCount(), 1);

    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
                 QByteArray::fromStdString(UriList::fileUri(remote) + "\r\n"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &dropped);
    QCOMPARE(BlockingCall::abandonedCount(), 2);
    QCOMPARE(form.targetBytes(form.CmbFolder->currentIndex()), QByteArray::fromStdString(remote));
    rows.searchLocally();
}

// The folder dialog reads each folder it opens on a thread of its own and never looks at an entry:
// the mount point is listed from its parent's read, opening it waits without holding the dialog,
// and the dialog closes and goes while that read is still blocked, leaving it behind. The file
// dialog of results files lists the files of its kind from the same reads; asked to start inside
// the dead mount, it opens the way there, shows the mount as being read, holds back saving where it
// cannot tell whether the name is taken, and closes at once too.
void DeadMountWindowTest::theDialogsListWithoutWaitingForADeadMount() {
    TestTree tree;
    tree.folder("remote");
    tree.folder("local/sub");
    tree.folder("local/.hidden");
    tree.file("local/file", 1);
    tree.file("old.lumbrix", 1);
    tree.file("notes.txt", 1);
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());
    const auto bytes = [&tree](const std::string& name) {
        return QByteArray::fromStdString(tree / name);
    };
    // Tasks of the tests before, left behind, have come back by now.
    QTRY_COMPARE_WITH_TIMEOUT(LeavableTask::alive(), 0, 10000);
    {
        FolderDialog dialog(nullptr, {QByteArray::fromStdString(tree.path())});
        dialog.show();
        QTreeView& view = *dialog.tree();
        view.expand(dialog.itemOf(QByteArray::fromStdString(tree.path()))->index());
        QTRY_VERIFY(dialog.itemOf(bytes("local")) && dialog.itemOf(bytes("remote")));
        QVERIFY(!dialog.itemOf(bytes("old.lumbrix")));
        view.expand(dialog.itemOf(bytes("remote"))->index());
        view.expand(dialog.itemOf(bytes("local"))->index());
        QTRY_VERIFY(dialog.itemOf(bytes("local/sub")));
        QCOMPARE(dialog.itemOf(bytes("local"))->rowCount(), 1);
        QCOMPARE(dialog.itemOf(bytes("remote"))->child(0)->text(), QStringLiteral("読み込み中..."));
        view.setCurrentIndex(dialog.itemOf(bytes("local/sub"))->index());
        QCOMPARE(dialog.selectedFolder(), bytes("local/sub"));
        dialog.reject();
    }
    {
        FolderDialog dialog(nullptr, {QByteArray::fromStdString(tree.path())},
                            FolderDialog::Files{"lumbrix", true});
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("new"));
        dialog.goTo(bytes("remote"));
        QTRY_VERIFY(dialog.itemOf(bytes("remote")));
        QVERIFY(dialog.itemOf(bytes("old.lumbrix")));
        QVERIFY(!dialog.itemOf(bytes("notes.txt")));
        QCOMPARE(dialog.selectedFolder(), bytes("remote"));
        QCOMPARE(dialog.itemOf(bytes("remote"))->child(0)->text(), QStringLiteral("読み込み中..."));
        dialog.accept();
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }
    // Both reads of the dead mount are still blocked, left behind by the dialogs that went.
    QTRY_COMPARE(LeavableTask::alive(), 2);
    dead.release();
    QTRY_COMPARE_WITH_TIMEOUT(LeavableTask::alive(), 0, 10000);
}

// A path typed into the folder dialog is looked at off the GUI thread: on a dead mount the tree
// goes as far as the mount point, the dialog says it is waiting, OK stays off and Return takes
// nothing, while a local folder typed next is taken at once. Checks that do not come back are
// bounded; past the bound the dialog says so rather than start another.
void DeadMountWindowTest::aTypedPathOnADeadMountNeverHoldsTheFolderDialog() {
    TestTree tree;
    tree.folder("remote");
    tree.folder("local");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(LeavableTask::alive(), 0, 10000);
    const QByteArray remote = QByteArray::fromStdString(tree / "remote");
    {
        FolderDialog dialog(nullptr, {QByteArray::fromStdString(tree.path())});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit& field = *dialog.nameField();
        QAbstractButton& ok = *dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        const auto type = [&field](const QByteArray& path) {
            field.selectAll();
            QTest::keyClicks(&field, QString::fromUtf8(path));
        };
        type(remote + "/sub");
        QTRY_COMPARE(dialog.selectedFolder(), remote);
        QTRY_COMPARE(dialog.message()->text(), QStringLiteral("確認中..."));
        QCOMPARE(dialog.itemOf(remote)->child(0)->text(), QStringLiteral("読み込み中..."));
        QVERIFY(!ok.isEnabled());
        QTest::keyClick(&field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());

        type(QByteArray::fromStdString(tree / "local"));
        QTRY_VERIFY(ok.isEnabled());
        QVERIFY(dialog.message()->text().isEmpty());
        QCOMPARE(TypedFolder::underWay(), 1);

        for (int check = 2; check <= TypedFolder::kMaxChecks; ++check) {
            type(remote + "/" + QByteArray::number(check));
            QTRY_COMPARE(TypedFolder::underWay(), check);
        }
        type(remote + "/more");
        QTRY_COMPARE(dialog.message()->text(),
                     QStringLiteral("応答しないﾌｫﾙﾀﾞが多いため、確かめられません"));
        QCOMPARE(TypedFolder::underWay(), TypedFolder::kMaxChecks);
        dialog.reject();
    }
    dead.release();
    QTRY_COMPARE_WITH_TIMEOUT(TypedFolder::underWay(), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(LeavableTask::alive(), 0, 10000);
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::DeadMountWindowTest)
#include "DeadMountWindowTest.moc"
