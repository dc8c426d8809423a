#include <unistd.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <set>
#include <string>

#include "Answerer.h"
#include "KindTableModel.h"
#include "KindsPage.h"
#include "MapView.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "RowText.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

class KindsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKindSelectedFiltersTheSizeListAndMarksTheMap();
    void removalsReachTheKindsAndTheFilter();
    void olderFilesSaySoAndAComparisonShowsTheGrowth();
    void theMenuOfAKindTurnsToItsFilesOrClearsIt();
};

namespace {

// Seconds since 1970 of the files' modification times.
constexpr std::int64_t kIsoTime = 1'500'000'000;
constexpr std::int64_t kNoteTime = 1'550'000'000;
constexpr std::int64_t kMidTime = 1'600'000'000;
constexpr std::int64_t kSmallTime = 1'700'000'000;

QString timeText(std::int64_t seconds) { return RowText::time(fileTimeOf(seconds, 0)); }

// A searched tree of three listed files of two kinds and a small one of a third.
struct KindsProgram : Program {
    TestTree tree;

    KindsProgram() {
        tree.sparse("big.iso", 8 << 20);
        tree.sparse("sub/mid.mkv", 6 << 20);
        tree.sparse("sub/small.MKV", 3 << 20);
        tree.file("sub/note.txt", 100);
        tree.setModified("big.iso", kIsoTime);
        tree.setModified("sub/mid.mkv", kMidTime);
        tree.setModified("sub/small.MKV", kSmallTime);
        tree.setModified("sub/note.txt", kNoteTime);
        search(tree.path());
        form1.PageControl1->setCurrentWidget(form1.TabSheetKinds);
    }

    KindTableModel& kinds() const { return *form1.KindsPage1->model(); }
    QString cell(int row, int column) const { return kinds().index(row, column).data().toString(); }
    std::vector<QString> extensions() const {
        std::vector<QString> shown;
        for (int row = 0; row < kinds().rowCount(); ++row)
            shown.push_back(cell(row, KindTableModel::Extension));
        return shown;
    }
    void select(const QString& extension) {
        QTreeView* view = form1.KindsPage1->tree();
        for (int row = 0; row < kinds().rowCount(); ++row)
            if (cell(row, KindTableModel::Extension) == extension)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(kinds().index(row, 0)).center());
    }
    // The size list's files below the tree, in the list's order.
    std::vector<std::string> listed() const {
        std::vector<std::string> files;
        for (int row = 0; row < form1.ListView1->rowCount(); ++row)
            files.push_back(this->row(form1.ListView1, row).substr(tree.path().size() + 1));
        return files;
    }
    RowId rowOf(const std::string& relative) const {
        const ResultStore& store = form1.resultStore();
        for (RowId row = 0; row < store.rowCount(); ++row)
            if (store.filePath(row) == tree / relative) return row;
        return RowId(-1);
    }
    // The colour at the middle of a file's rectangle on the map, once its picture is drawn.
    QColor onMap(const std::string& relative) {
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        [&] { QTRY_VERIFY(form1.MapView1->upToDate()); }();
        const QRect tile = form1.MapView1->rowRect(rowOf(relative));
        return form1.MapView1->grab().toImage().pixelColor(tile.center());
    }
    void deleteListed(const std::string& relative) {
        form1.PageControl1->setCurrentWidget(form1.TabSheet1);
        form1.ListView1->clearSelection();
        for (int row = 0; row < form1.ListView1->rowCount(); ++row)
            if (this->row(form1.ListView1, row) == tree / relative) form1.ListView1->selectRow(row);
        Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        form1.UpdateCommands();
        form1.EditMenuDeleteFile->trigger();
    }
};

}  // namespace

// The kinds stand largest first with their share; choosing one leaves its files alone in the
// size list and makes them stand out on the map, and Esc brings every file back in the list's
// order.
void KindsPageTest::aKindSelectedFiltersTheSizeListAndMarksTheMap() {
    KindsProgram program;
    TForm1& form = program.form1;
    QCOMPARE(form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheetKinds)),
             QStringLiteral("ﾌｧｲﾙの種類"));
    QCOMPARE(program.extensions(),
             (std::vector<QString>{QStringLiteral(".mkv"), QStringLiteral(".iso"),
                                   QStringLiteral(".txt")}));
    QCOMPARE(program.cell(0, KindTableModel::Files), QStringLiteral("2"));
    QCOMPARE(program.cell(0, KindTableModel::Size), QString::number(9 << 20));
    QCOMPARE(program.cell(1, KindTableModel::Share), QStringLiteral("47.1%"));
    QVERIFY(!form.KindsPage1->notice()->isVisible());

    const QColor iso = program.onMap("big.iso");
    const QColor mkv = program.onMap("sub/mid.mkv");
    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    program.select(QStringLiteral(".mkv"));
    QCOMPARE(program.listed(), (std::vector<std::string>{"sub/mid.mkv", "sub/small.MKV"}));
    QVERIFY(form.KindFilterLabel1->isVisibleTo(form.TabSheet1));
    QCOMPARE(form.KindFilterLabel1->text(), QStringLiteral("種類 .mkv のﾌｧｲﾙだけ表示しています"));
    QVERIFY(program.onMap("big.iso") != iso);
    QCOMPARE(program.onMap("sub/mid.mkv"), mkv);

    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    QTest::keyClick(form.KindsPage1->tree(), Qt::Key_Escape);
    QCOMPARE(program.listed(),
             (std::vector<std::string>{"big.iso", "sub/mid.mkv", "sub/small.MKV"}));
    QVERIFY(!form.KindFilterLabel1->isVisibleTo(form.TabSheet1));
    QCOMPARE(program.onMap("big.iso"), iso);
}

// A file removed while its kind is chosen leaves the list and the kind's counts (its newest file
// too), the kinds in their places; once the kind has no file left it goes, and the list shows
// every file left. The newest files sort the kinds, the small file's kind with the listed ones.
void KindsPageTest::removalsReachTheKindsAndTheFilter() {
    KindsProgram program;
    TForm1& form = program.form1;
    QCOMPARE(program.kinds().headerData(KindTableModel::Newest, Qt::Horizontal).toString(),
             QStringLiteral("最新の更新"));
    QCOMPARE(program.cell(0, KindTableModel::Newest), timeText(kSmallTime));
    program.select(QStringLiteral(".mkv"));
    program.deleteListed("sub/small.MKV");
    QCOMPARE(program.listed(), std::vector<std::string>{"sub/mid.mkv"});
    QCOMPARE(program.cell(0, KindTableModel::Extension), QStringLiteral(".mkv"));
    QCOMPARE(program.cell(0, KindTableModel::Files), QStringLiteral("1"));
    QCOMPARE(program.cell(0, KindTableModel::Size), QString::number(6 << 20));
    QCOMPARE(program.cell(0, KindTableModel::Newest), timeText(kMidTime));
    QVERIFY(form.KindsPage1->tree()->selectionModel()->hasSelection());
    form.KindsPage1->tree()->sortByColumn(KindTableModel::Newest, Qt::AscendingOrder);
    QCOMPARE(program.extensions(),
             (std::vector<QString>{QStringLiteral(".iso"), QStringLiteral(".txt"),
                                   QStringLiteral(".mkv")}));
    QCOMPARE(program.cell(1, KindTableModel::Newest), timeText(kNoteTime));
    form.KindsPage1->tree()->sortByColumn(KindTableModel::Size, Qt::DescendingOrder);

    program.deleteListed("sub/mid.mkv");
    QCOMPARE(program.extensions(),
             (std::vector<QString>{QStringLiteral(".iso"), QStringLiteral(".txt")}));
    QVERIFY(!form.KindsPage1->tree()->selectionModel()->hasSelection());
    QCOMPARE(program.listed(), std::vector<std::string>{"big.iso"});
}

// A results file without kinds says so on the page; a comparison with an earlier file adds the
// growth, largest first, and the report names the kinds that grew.
void KindsPageTest::olderFilesSaySoAndAComparisonShowsTheGrowth() {
    KindsProgram program;
    TForm1& form = program.form1;
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("before.lumbrix"));
    QVERIFY(form.resultsFile().saveFile(saved, true));
    program.tree.sparse("sub/new.flac", 4 << 20);
    program.search(program.tree.path());
    QVERIFY(form.resultsFile().compareFile(saved, true));
    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    QCOMPARE(program.kinds().columnCount(), 7);
    QCOMPARE(program.cell(0, KindTableModel::Extension), QStringLiteral(".flac"));
    QCOMPARE(program.cell(0, KindTableModel::GrowthColumn), QStringLiteral("新規"));
    QCOMPARE(program.cell(1, KindTableModel::GrowthColumn), QStringLiteral("0"));
    QVERIFY(program.report().contains(
        QStringLiteral("  新規:1種類, 増加:0種類, 減少:0種類, 変化なし:3種類")));

    // The same file with its kinds not counted, as a file of the format before kinds were kept
    // reads.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const qsizetype kinds = text.indexOf("\nkinds\t") + 1;
    text.replace(kinds, text.indexOf("\ncleanup\t") + 1 - kinds, "kinds\t-\n");
    const QString older = dir.filePath(QStringLiteral("older.lumbrix"));
    QFile out(older);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    QVERIFY(form.resultsFile().openFile(older, true));
    QCOMPARE(program.kinds().rowCount(), 0);
    QVERIFY(form.KindsPage1->notice()->isVisible());
    QVERIFY(
        form.KindsPage1->notice()->text().contains(QStringLiteral("ﾌｧｲﾙの種類が含まれていません")));
}

// The menu opens on the kind under the pointer, selecting it, and turns to its files in the list
// or on the map; on no kind, it offers nothing.
void KindsPageTest::theMenuOfAKindTurnsToItsFilesOrClearsIt() {
    KindsProgram program;
    TForm1& form = program.form1;
    QTreeView* view = form.KindsPage1->tree();
    QMenu* menu = form.KindsPage1->menu();
    const auto action = [menu](const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    };
    const auto rightClick = [view](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
    };
    const QPoint iso = view->visualRect(program.kinds().index(1, 0)).center();
    rightClick(iso);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(program.listed(), std::vector<std::string>{"big.iso"});
    action("KindsMenuList")->trigger();
    menu->close();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    QCOMPARE(program.listed(), std::vector<std::string>{"big.iso"});

    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    rightClick(iso);
    QTRY_VERIFY(menu->isVisible());
    action("KindsMenuMap")->trigger();
    menu->close();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheetMap);

    form.PageControl1->setCurrentWidget(form.TabSheetKinds);
    rightClick(iso);
    QTRY_VERIFY(menu->isVisible());
    action("KindsMenuClear")->trigger();
    menu->close();
    QCOMPARE(program.listed().size(), 3u);
    rightClick(QPoint(5, view->viewport()->height() - 3));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!action("KindsMenuList")->isEnabled());
    menu->close();
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::KindsPageTest)
#include "KindsPageTest.moc"
