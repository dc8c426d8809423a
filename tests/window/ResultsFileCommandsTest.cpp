/*
 * Drives the program window through saving, opening, comparing and exporting search results, and
 * the folder dialog in its file mode. A test usually builds a temporary tree, lets Program search
 * it, passes the results through form.resultsFile() and then reads the effect back from the list
 * columns, the report and the status bar. The dialog tests skip the window and work on a
 * FileDialogTree, which has to be read before names can be looked up in it. Message boxes block
 * the call that raised them, so a timer answering them has to be running before that call. The
 * slots share no state.
 */
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItem>
#include <QTreeView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "FileActions.h"
#include "FolderDialog.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFile.h"
#include "ResultsFileCommands.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

class ResultsFileCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedResultsOpenAgainAndCompareWithALaterRun();
    void aBadFileLeavesTheShownResultsAlone();
    void rowsFromAnotherComputerAreShownButNotActedOn();
    void anExportOfNcduOpensAndComparesAsAResultsFile();
    void theFileDialogPicksAFileOrOpensAFolder();
    // Qt Test calls this by its _data suffix to fill the table for the slot of the same name, and
    // does not run it as a test itself. Renaming one without the other leaves the test without its
    // rows.
    void theSaveDialogAddsTheSuffixAndAsksBeforeReplacing_data();
    void theSaveDialogAddsTheSuffixAndAsksBeforeReplacing();
    void theSaveDialogProposesTargetAndDay();
};

namespace {

// Takes the text from the model in row order, so comparing the result checks the sorting as well
// as the contents. The column is the model's own number, unaffected by where the header shows it.
QStringList column(const ResultListView* list, int column) {
    QStringList texts;
    const ResultListModel* model = list->resultModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A file dialog over a folder with a results file, another file and a subfolder, once the folder
// is read.
struct FileDialogTree {
    // Declared before the dialog because members are built in this order and the dialog's
    // initializer already asks the tree for its path.
    TestTree tree;
    FolderDialog dialog;
    explicit FileDialogTree(bool saving)
        : dialog(nullptr, {QByteArray::fromStdString(tree.path())},
                 FolderDialog::Files{"lumbrix", saving}) {
        tree.file("old.lumbrix", 1);
        // The byte 0xff is not valid UTF-8, so this name cannot pass through a QString and back
        // unchanged. The suffix in capitals checks that the filter ignores case.
        tree.file("b\xff.LUMBRIX", 1);
        tree.file("notes.txt", 1);
        tree.folder("sub");
    }
    // Full paths are compared as raw bytes, since a conversion to QString would lose the 0xff in
    // one of the names.
    QByteArray bytes(const std::string& name) const { return QByteArray::fromStdString(tree / name); }
    // The listing arrives through the event loop, so this waits for the subfolder's item to
    // appear. It returns false when the wait times out, and callers must check that before using
    // itemOf.
    bool read() {
        dialog.show();
        dialog.goTo(QByteArray::fromStdString(tree.path()));
        return QTest::qWaitFor([this] { return dialog.itemOf(bytes("sub")) != nullptr; });
    }
};

// Answers each question box with `answer` and counts them.
class Answerer {
public:
    // The box runs its own event loop inside the call that opened it, and the timer fires in that
    // loop. The box has to contain the button given as the answer. Any active modal QMessageBox is
    // counted, so a count of 0 means none was met.
    explicit Answerer(QMessageBox::StandardButton answer) {
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++questions;
            box->button(answer)->click();
        });
        mTimer.start(20);
    }
    int questions = 0;

private:
    QTimer mTimer;
};

}  // namespace

// Opening: a file picked is taken byte for byte (its suffix in any case), a typed name as typed,
// and a folder's name opens that folder.
void ResultsFileCommandsTest::theFileDialogPicksAFileOrOpensAFolder() {
    // False means the dialog is for opening, so no suffix is added to a typed name and nothing is
    // asked about replacing.
    FileDialogTree files(false);
    FolderDialog& dialog = files.dialog;
    QVERIFY(files.read());
    QVERIFY(files.dialog.itemOf(files.bytes("old.lumbrix")));
    QVERIFY(!files.dialog.itemOf(files.bytes("notes.txt")));

    // Choosing the item puts a readable form of the name in the field, with U+FFFD for the bad
    // byte. The file selected must still have the original 0xff, so it cannot be rebuilt from the
    // field's text.
    dialog.tree()->setCurrentIndex(dialog.itemOf(files.bytes("b\xff.LUMBRIX"))->index());
    QCOMPARE(dialog.nameField()->text(), QStringLiteral("b\uFFFD.LUMBRIX"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFile(), files.bytes("b\xff.LUMBRIX"));

    // The accept above left the result at Accepted. Resetting it lets the next check show that a
    // folder's name does not finish the dialog.
    dialog.setResult(QDialog::Rejected);
    dialog.nameField()->setText(QStringLiteral("sub"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.selectedFolder(), files.bytes("sub"));
    QVERIFY(dialog.nameField()->text().isEmpty());

    // The dialog is now in the subfolder, so a typed name is resolved there. No such file exists
    // and no suffix is added: the path comes back as typed.
    dialog.nameField()->setText(QStringLiteral("typed"));
    dialog.accept();
    QCOMPARE(dialog.selectedFile(), files.bytes("sub/typed"));
}

void ResultsFileCommandsTest::theSaveDialogAddsTheSuffixAndAsksBeforeReplacing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("saved");  // empty: the dialog stays open
    // Held as int because the column is declared as int, and the streamed type has to match the
    // column's type exactly.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    QTest::newRow("new name") << "new" << yes << false << "new.lumbrix";
    // A name that already has a suffix keeps it: new.csv does not become new.csv.lumbrix.
    QTest::newRow("own suffix") << "new.csv" << yes << false << "new.csv";
    QTest::newRow("taken, replaced") << "old" << yes << true << "old.lumbrix";
    QTest::newRow("taken, kept") << "old" << no << true << "";
    // The filter hides this file from the list, yet it is on the disk, so the question about
    // replacing must come all the same.
    QTest::newRow("taken by a file not listed") << "notes.txt" << yes << true << "notes.txt";
    // The folder sub exists, but a name holding a slash is turned down without a question and the
    // dialog stays open.
    QTest::newRow("a name with a slash") << "sub/x" << yes << false << "";
}

void ResultsFileCommandsTest::theSaveDialogAddsTheSuffixAndAsksBeforeReplacing() {
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, saved);
    FileDialogTree files(true);
    QVERIFY(files.read());
    // Made before accept(), which does not return while a question is up. The count is therefore
    // final when it is checked.
    Answerer answerer{QMessageBox::StandardButton(answer)};
    files.dialog.nameField()->setText(typed);
    files.dialog.accept();
    QCOMPARE(answerer.questions, asked ? 1 : 0);
    // An empty expected name stands for a dialog that was not accepted: it is still visible and
    // has no selected file.
    QCOMPARE(files.dialog.isVisible(), saved.isEmpty());
    QCOMPARE(files.dialog.selectedFile(),
             saved.isEmpty() ? QByteArray() : files.bytes(saved.toStdString()));
}

void ResultsFileCommandsTest::savedResultsOpenAgainAndCompareWithALaterRun() {
    TestTree tree;
    // Sizes of 3, 4 and 5 MiB are all above the list's limit and differ, so the order by size is
    // unambiguous.
    tree.sparse("grows", 3 << 20);
    tree.sparse("goes", 4 << 20);
    tree.sparse("same", 5 << 20);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("before.lumbrix"));
    Program program;
    TForm1& form = program.form1;
    ResultsFileCommands& commands = form.resultsFile();
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    QCOMPARE(form.ListView1->rowCount(), 3);
    QVERIFY(commands.saveFile(saved, true));
    QCOMPARE(form.StatusBar1->text(), QStringLiteral("結果ﾌｧｲﾙ before.lumbrix に保存しました"));

    // These changes fall between the two runs: one file grows from 3 to 9 MiB, one disappears, one
    // is new and one stays as it was.
    tree.sparse("grows", 9 << 20);
    QCOMPARE(::unlink((tree / "goes").c_str()), 0);
    tree.sparse("new", 3 << 20);
    program.run();
    QVERIFY(commands.compareFile(saved, true));
    QCOMPARE(form.ListView1->resultModel()->columnCount(), 4);
    QCOMPARE(form.ListView1->resultModel()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("増減"));
    // Largest growth first: a new file grew from nothing.
    QCOMPARE(column(form.ListView1, 0),
             (QStringList{QStringLiteral("grows"), QStringLiteral("new"), QStringLiteral("same")}));
    // 9437184 - 3145728 = 6291456 for the grown file. The new one is sorted by its full 3145728
    // bytes but shown as a word instead of a number.
    QCOMPARE(column(form.ListView1, 3), (QStringList{QStringLiteral("+6291456"),
                                                     QStringLiteral("新規"), QStringLiteral("0")}));
    // A file that is gone has no row in the later run, so only the report tells of it, with its
    // saved size: 4 << 20 = 4194304.
    QVERIFY(program.report().contains(QStringLiteral("  消えたﾌｧｲﾙ:1ﾌｧｲﾙ, 合計 4194304 ﾊﾞｲﾄ")));
    // The growth is shown before the location, which stays the last, stretched column, and the
    // header marks the growth as the sort key.
    const QHeaderView* header = form.ListView1->horizontalHeader();
    // Only the header's visual order is swapped. In the model the location is still column 2 and
    // the growth column 3.
    QCOMPARE(header->visualIndex(3), 2);
    QCOMPARE(header->visualIndex(2), 3);
    QCOMPARE(header->sortIndicatorSection(), 3);

    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(commands.exportCsvFile(*form.ListView1, csv, true));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends its lines with CR LF. Its columns
    // follow the model's order, location before growth, not the order seen in the header.
    QVERIFY(file.readLine().startsWith("\xef\xbb\xbf名前,ｻｲｽﾞ,場所,増減\r\n"));
    QVERIFY(file.readLine().startsWith("grows,9437184,"));

    // Opened again, the earlier results are shown as after their run, and the comparison is gone;
    // the target list shows what they searched, which F5 searches again.
    form.selectSearchFolder(form.targetBytes(0));
    QVERIFY(commands.openFile(saved, true));
    QCOMPARE(form.targetBytes(form.CmbFolder->currentIndex()),
             QByteArray::fromStdString(tree.path()));
    QCOMPARE(form.ListView1->resultModel()->columnCount(), 3);
    // Back in order of size, 5, 4 and 3 MiB. The deleted file is listed and the grown one has its
    // old place, because the rows come from the saved file and not from the disk.
    QCOMPARE(column(form.ListView1, 0), (QStringList{QStringLiteral("same"), QStringLiteral("goes"),
                                                     QStringLiteral("grows")}));
    QCOMPARE(column(form.ListView1, 2).constFirst(), QString::fromStdString(tree.path()));
    QVERIFY(form.StatusBar1->text().contains(QStringLiteral("before.lumbrix")));
    QVERIFY(program.report().constFirst().contains(QStringLiteral("検索開始")));
    // The sort by growth went away with its column: the key is the size again, largest first, and
    // the header's mark is back on section 1.
    QCOMPARE(form.sorting().sortKey1(), -2);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QVERIFY(!form.ListView1->resultModel()->fromOtherComputer());
}

void ResultsFileCommandsTest::aBadFileLeavesTheShownResultsAlone() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.lumbrix"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins like a results file but ends after the computer's name, so reading has to
    // fail part of the way in.
    file.write("Lumbrix results 1\ncomputer\tpc\n");
    file.close();
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    // Taken after a successful run, so that there is something on show which a failed read could
    // disturb.
    const QStringList report = program.report();
    const QString status = form.StatusBar1->text();
    // Opening and comparing both read the file, and both must fail before they touch the list, the
    // report or the status bar.
    for (const bool compare : {false, true}) {
        QVERIFY(!(compare ? form.resultsFile().compareFile(bad, true)
                          : form.resultsFile().openFile(bad, true)));
        QCOMPARE(column(form.ListView1, 0), QStringList{QStringLiteral("big")});
        QCOMPARE(form.ListView1->resultModel()->columnCount(), 3);
        QCOMPARE(program.report(), report);
        QCOMPARE(form.StatusBar1->text(), status);
    }
}

void ResultsFileCommandsTest::rowsFromAnotherComputerAreShownButNotActedOn() {
    TestTree tree;
    // The file really exists at the path the results name. Refusals below therefore come from the
    // computer's name, not from a missing file.
    tree.file("real", 10);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.lumbrix"));
    ResultStore store;
    // The row is built by hand and listed explicitly when written, so its 10 bytes appear although
    // a search at the window's limit would leave them out.
    const RowId row = store.addRow(store.addFolder(kNoFolder, tree.path()), "real", 10, 10);
    ResultsFacts facts;
    facts.computer = "OTHERPC";
    facts.settings.target = SearchSettings::Folder{tree.path()};
    facts.started = facts.ended = QDateTime::currentDateTime();
    ResultsFile::Error error;
    QVERIFY(ResultsFile::write(path, facts, {}, store, std::vector<RowId>{row}, {}, error));

    Program program;
    TForm1& form = program.form1;
    QVERIFY(form.resultsFile().openFile(path, true));
    QVERIFY(form.ListView1->resultModel()->fromOtherComputer());
    // Said where it fits, at the window's designed size, the warning first.
    QCOMPARE(form.size(), QSize(373, 298));
    QCOMPARE(form.StatusBar1->text(),
             QStringLiteral("ｺﾝﾋﾟｭｰﾀ OTHERPC の結果 (ﾌｧｲﾙ操作不可): server.lumbrix"));
    QVERIFY2(form.StatusBar1->fontMetrics().horizontalAdvance(form.StatusBar1->text()) <=
                 form.StatusBar1->contentsRect().width(),
             qPrintable(QString::number(form.StatusBar1->contentsRect().width())));
    QCOMPARE(form.targetBytes(form.CmbFolder->currentIndex()),
             QByteArray::fromStdString(tree.path()));
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ListView1->selectRow(0);
    // The commands' enabled state is brought up to date here, after the page and the selection
    // have been set.
    form.UpdateCommands();
    for (const QAction* command : {form.FileMenuExecExplorer, form.PopupMenuExecExplorer,
                                   form.EditMenuMoveTrash, form.EditMenuDeleteFile})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    // Exporting only reads the list, so it stays available for results of another computer.
    QVERIFY(form.FileMenuExportCsv->isEnabled());
    int opened = 0;
    // Replaces the real opener, so a call that slipped through would be counted instead of
    // starting a program.
    form.fileActions().setOpener([&opened](const std::string&, std::string&) {
        ++opened;
        return true;
    });
    // Each is refused with a message (its text is checked with the other file actions).
    int refusals = 0;
    // Each refusal blocks in its message box. The timer closes the boxes from inside their event
    // loops, and counting them shows that none of the three calls was refused silently.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&refusals] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++refusals;
            box->accept();
        }
    });
    closer.start(5);
    // Called directly, past the disabled menu commands, to check that the file actions refuse on
    // their own as well.
    form.fileActions().open(*form.ListView1);
    form.fileActions().openLocation(*form.ListView1);
    form.fileActions().remove(*form.ListView1, FileActions::Removal::ForGood);
    QCOMPARE(refusals, 3);
    QCOMPARE(opened, 0);
    QVERIFY(QFile::exists(QString::fromStdString(tree / "real")));
    QCOMPARE(form.ListView1->rowCount(), 1);
}

void ResultsFileCommandsTest::anExportOfNcduOpensAndComparesAsAResultsFile() {
    TestTree tree;
    tree.sparse("big", 3 << 20);
    tree.sparse("sub/grown", 4 << 20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray root = QByteArray::fromStdString(tree.path());
    // In this format a folder is an array whose first element describes the folder itself and
    // whose other elements are its entries. The sizes of big differ between asize and dsize, so
    // the checks can tell which of the two is used.
    file.write("[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1700000000},\n"
               "[{\"name\":\"" + root + "\",\"asize\":4096,\"dsize\":4096},\n"
               "{\"name\":\"big\",\"asize\":3145728,\"dsize\":4096},\n"
               "{\"name\":\"small\",\"asize\":100,\"dsize\":4096},\n"
               "[{\"name\":\"sub\",\"asize\":4096,\"dsize\":4096},\n"
               "{\"name\":\"grown\",\"asize\":2097152,\"dsize\":2097152}]]]\n");
    file.close();

    Program program;
    TForm1& form = program.form1;
    QVERIFY(form.resultsFile().openFile(path, true));
    // Listed at the window's limit (2 MB: "grown" is not above it), with the folders' totals, and
    // nothing acted on: the export does not say which computer it is of.
    QCOMPARE(column(form.ListView1, 0), QStringList{QStringLiteral("big")});
    const std::shared_ptr<const ShownResults> shown = form.presenter().shown();
    QVERIFY(shown->hasTotals());
    // The root's and the subfolder's own 4096 bytes plus the three files give 5251172. These are
    // the asize values, and the small file counts although it is not listed.
    QCOMPARE(shown->store()->folderTotals(0).size, 4096u * 2 + 3145728 + 100 + 2097152);
    QVERIFY(form.ListView1->resultModel()->fromOtherComputer());
    QCOMPARE(form.StatusBar1->text(),
             QStringLiteral("ncdu 1.18 の結果 (ﾌｧｲﾙ操作不可): server.json"));
    QVERIFY(program.report().constFirst().startsWith(QStringLiteral("ncdu 1.18 のｴｸｽﾎﾟｰﾄ")));
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("DuplicatesSummary"))
                ->text()
                .contains(QStringLiteral("重複ﾌｧｲﾙはわかりません")));

    // A run compared with the export: the growth of each row and folder since.
    form.selectSearchFolder(root);
    program.run();
    QVERIFY(form.resultsFile().compareFile(path, true));
    QCOMPARE(column(form.ListView1, 0),
             (QStringList{QStringLiteral("grown"), QStringLiteral("big")}));
    // The grown file has 4 MiB on the disk and reads as new, although the export names it: its
    // 2097152 bytes there were not above the limit. The other file has 3145728 bytes on both
    // sides, hence 0.
    QCOMPARE(column(form.ListView1, 3), (QStringList{QStringLiteral("新規"), QStringLiteral("0")}));
    // The export's timestamp falls in the middle of November 2023. The text is checked only as far
    // as the month, so the time zone of the machine does not matter.
    QVERIFY(program.report().join(u'\n').contains(QStringLiteral("server.json (2023/11/")));
}

// The name is the last part of the target plus the day the search ended. A trailing slash is
// ignored, the root folder becomes "root", a tab becomes an underscore and a computer loses its
// leading backslashes.
void ResultsFileCommandsTest::theSaveDialogProposesTargetAndDay() {
    const QDateTime ended(QDate(2026, 12, 16), QTime(23, 59));
    for (const auto& [target, name] : std::vector<
             std::pair<std::variant<SearchSettings::Computer, SearchSettings::Folder>, QString>>{
             {SearchSettings::Folder{"/home/me/Videos"},
              QStringLiteral("Videos-2026-12-16.lumbrix")},
             {SearchSettings::Folder{"/home/me/Videos/"},
              QStringLiteral("Videos-2026-12-16.lumbrix")},
             {SearchSettings::Folder{"/"}, QStringLiteral("root-2026-12-16.lumbrix")},
             {SearchSettings::Folder{"/srv/\xe5\x86\x99\xe7\x9c\x9f"},
              QStringLiteral("写真-2026-12-16.lumbrix")},
             {SearchSettings::Folder{"/srv/a\tb"}, QStringLiteral("a_b-2026-12-16.lumbrix")},
             {SearchSettings::Computer{"\\\\PC01"}, QStringLiteral("PC01-2026-12-16.lumbrix")}}) {
        ResultsFacts facts;
        facts.settings.target = target;
        facts.ended = ended;
        QCOMPARE(ResultsFileCommands::proposedName(facts), name);
    }
}

}  // namespace lumbrix::test

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the declaration.
QTEST_MAIN(lumbrix::test::ResultsFileCommandsTest)
#include "ResultsFileCommandsTest.moc"
