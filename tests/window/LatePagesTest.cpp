#include <QAction>
#include <QMessageBox>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "Answerer.h"
#include "CopiesCommands.h"
#include "DuplicatesPage.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "KindTableModel.h"
#include "KindsPage.h"
#include "MapView.h"
#include "PageTab.h"
#include "PageTabBar.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "SizeUnitsOption.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

// The folder page, the map, the copies and the kinds of file are built after the window's first
// frame. A window not shown yet has not built them, as a window would be for a command or a tab
// that came first: each must then show what a page built with the window shows.
class LatePagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPageBuiltLateShowsTheResultsAsTheyAreNow();
    void commandsOnLatePagesWorkBeforeTheyWereShown();
};

namespace {

// Three copies (files of one size hold the same bytes), a file in a folder of its own and a file
// to keep.
void makeTree(const TestTree& tree) {
    tree.file("keep/big.bin", 5 << 20);
    tree.file("copies/one.bin", 3 << 20);
    tree.file("copies/two.bin", 3 << 20);
    tree.file("other/three.txt", 3 << 20);
    tree.file("gone/soon.bin", 4 << 20);
}

// Every row of `model` below `parent`, depth first, each its cells' texts in one line.
void collect(const QAbstractItemModel& model, const QModelIndex& parent, QStringList& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(parent); ++column)
            cells << model.index(row, column, parent).data().toString();
        rows << cells.join(u'|');
        collect(model, model.index(row, 0, parent), rows);
    }
}

QStringList texts(const QAbstractItemModel& model) {
    QStringList rows;
    collect(model, {}, rows);
    return rows;
}

// What the late pages show: the folder tree, the kinds, the copies list and which listed rows the
// map draws (by path).
struct Shown {
    QStringList folders;
    QStringList kinds;
    QStringList drawn;

    explicit Shown(TForm1& form) {
        form.PageControl1->setCurrentWidget(form.TabSheet4);
        folders = texts(*form.FolderPage1->model());
        kinds = texts(*form.KindsPage1->model());
        // The map draws in a window on the screen.
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return;
        form.PageControl1->setCurrentWidget(form.TabSheetMap);
        if (!QTest::qWaitFor([&] { return form.MapView1->upToDate(); })) return;
        const ResultListModel& sizes = *form.ListView1->resultModel();
        for (int row = 0; row < sizes.rowCount(); ++row)
            if (!form.MapView1->rowRect(sizes.rowId(row)).isEmpty())
                drawn << QString::fromStdString(sizes.filePath(row));
    }
};

}  // namespace

// A file removed from the size list before the other pages were built: once built, each shows
// the results less that file, as a window whose pages were there all along shows a search of the
// disk as it is now. The tabs were all there from the start.
void LatePagesTest::aPageBuiltLateShowsTheResultsAsTheyAreNow() {
    TestTree tree;
    makeTree(tree);
    {
        Program late(Program::NotShown{});
        TForm1& form = late.form1;
        QCOMPARE(form.PageTabs1->count(), 7);
        for (int tab = 0; tab < 7; ++tab)
            QCOMPARE(form.PageTabs1->tab(tab)->text(), form.PageControl1->tabText(tab));
        QCOMPARE(form.PageControl1->widget(3)->accessibleName(), QStringLiteral("ﾌｫﾙﾀﾞｻｲｽﾞ"));
        late.search(tree.path());
        QVERIFY(!form.FolderPage1);

        form.PageControl1->setCurrentWidget(form.TabSheet1);
        ResultListView* list = form.ListView1;
        for (int row = 0; row < list->rowCount(); ++row)
            if (late.row(list, row) == tree / "gone/soon.bin") list->selectRow(row);
        QCOMPARE(list->selectedCount(), 1);
        Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        form.UpdateCommands();
        form.EditMenuDeleteFile->trigger();
        QTRY_VERIFY(!std::filesystem::exists(tree / "gone/soon.bin"));
        QVERIFY(!form.FolderPage1);

        const Shown shown(form);
        Program eager;
        eager.search(tree.path());
        const Shown fresh(eager.form1);
        QVERIFY(!shown.folders.isEmpty() && !shown.kinds.isEmpty() && !shown.drawn.isEmpty());
        QCOMPARE(shown.folders, fresh.folders);
        QCOMPARE(shown.kinds, fresh.kinds);
        QCOMPARE(shown.drawn, fresh.drawn);
    }
}

// Ctrl+D before the copies page was ever shown builds it and shows the copies, and its commands
// select them; the sizes in units chosen before the pages were built are theirs too.
void LatePagesTest::commandsOnLatePagesWorkBeforeTheyWereShown() {
    TestTree tree;
    makeTree(tree);
    Program late(Program::NotShown{});
    TForm1& form = late.form1;
    form.sizeUnits().setInUnits(true);
    late.search(tree.path());
    QVERIFY(!form.DuplicatesPage1);

    form.UpdateCommands();
    QVERIFY(form.RunMenuDuplicates->isEnabled());
    form.RunMenuDuplicates->trigger();
    QVERIFY(form.DuplicatesPage1);
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheetDuplicates);
    QCOMPARE(form.duplicates().groups.size(), std::size_t(1));
    QCOMPARE(form.DuplicatesPage1->list()->rowCount(), 3);
    form.UpdateCommands();
    QVERIFY(form.copiesCommands().keepOldest()->isEnabled());
    form.copiesCommands().keepOldest()->trigger();
    QCOMPARE(form.DuplicatesPage1->list()->selectedCount(), 2);

    const QString size = form.FolderPage1->model()->index(0, FolderTreeModel::Size).data().toString();
    QVERIFY2(size.endsWith(QStringLiteral("MiB")), qPrintable(size));
    QVERIFY(form.presenter().pageOn(form.TabSheetKinds)->offers(ResultsPage::Command::ExportCsv));
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::LatePagesTest)
#include "LatePagesTest.moc"
