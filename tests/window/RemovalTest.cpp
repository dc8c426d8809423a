#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTreeView>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "Answerer.h"
#include "CleanupListModel.h"
#include "CleanupMarkDelegate.h"
#include "CleanupView.h"
#include "DuplicatesPage.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "MapView.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "RowText.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

class RemovalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRemovalFromEveryPageReachesEveryPage();
    void aRemovalThatFailedOrWasRefusedChangesNothing();
    void aComparisonIsOfWhatIsShownAndFollowsLaterRemovals();
    void aReclaimableFolderRemovedFromItsListLeavesEveryPageInStep();
};

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

using Totals = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;

// A searched tree with three copies, a file of two names, nested folders and a folder of small
// files, both lists filled (sizes on disk measured).
struct RemovalProgram : Program {
    TestTree tree;

    RemovalProgram() {
        tree.file("keep/big.bin", 5 << 20);
        tree.file("copies/one.bin", 3 << 20);
        tree.file("copies/two.bin", 3 << 20);
        tree.file("other/three.bin", 3 << 20);
        tree.file("links/a.bin", 4 << 20);
        ::link((tree / "links/a.bin").c_str(), (tree / "links/b.bin").c_str());
        tree.file("nested/deep/d.bin", 6 << 20);
        tree.file("nested/deep/more/e.bin", 5 << 19);
        for (int i = 0; i < 5; ++i) tree.file("nested/small/s" + std::to_string(i), 1000 + i);
        form2.ChkBoxCompressed->setChecked(true);
        form2.ButtonOK->click();
        search(tree.path());
    }

    const ResultStore& store() const { return form1.resultStore(); }
    RowId rowOf(const std::string& relative) const {
        for (RowId row = 0; row < store().rowCount(); ++row)
            if (store().filePath(row) == tree / relative) return row;
        return RowId(-1);
    }
    FolderId folderOf(const std::string& relative) const {
        for (FolderId folder = 0; folder < store().folderCount(); ++folder)
            if (store().folderPath(folder) == tree / relative) return folder;
        return kNoFolder;
    }
    std::set<std::string> listed(const ResultListView* list) const {
        std::set<std::string> paths;
        for (int row = 0; row < list->rowCount(); ++row)
            paths.insert(list->resultModel()->filePath(row).substr(tree.path().size() + 1));
        return paths;
    }
    // Every folder the shown results count, by path, with what it holds now.
    std::map<std::string, Totals> totals() const {
        const ShownResults& shown = *form1.presenter().shown();
        std::map<std::string, Totals> all;
        for (FolderId folder = 0; folder < store().folderCount(); ++folder) {
            if (!store().folderHasTotals(folder) || shown.folderRemoved(folder)) continue;
            const FolderTotals t = shown.totals(folder);
            all[store().folderPath(folder)] = {t.size, t.diskSize, t.files, t.folders};
        }
        return all;
    }

    // Deletes the files at `relatives` for good from `tab`, its list's rows selected, giving
    // `answers` (`before` runs while the first box is up); what the window asked.
    std::vector<Answerer::Seen> removeRows(
        QWidget* tab, ResultListView* list, const std::vector<std::string>& relatives,
        std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Yes, QMessageBox::Ok},
        std::function<void()> before = {}) {
        form1.PageControl1->setCurrentWidget(tab);
        list->clearSelection();
        for (const std::string& relative : relatives)
            for (int row = 0; row < list->rowCount(); ++row)
                if (list->resultModel()->filePath(row) == tree / relative) list->selectRow(row);
        Answerer answerer(std::move(answers));
        answerer.before = std::move(before);
        form1.UpdateCommands();
        form1.EditMenuDeleteFile->trigger();
        return answerer.seen;
    }
    // Deletes the folder at `relative` for good from the folder page, through the Edit menu.
    std::vector<Answerer::Seen> removeFolder(const std::string& relative) {
        form1.PageControl1->setCurrentWidget(form1.TabSheet4);
        form1.FolderPage1->selectFolder(folderOf(relative));
        form1.UpdateCommands();
        if (!form1.EditMenuDeleteFile->isEnabled()) return {};
        Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        form1.EditMenuDeleteFile->trigger();
        return answerer.seen;
    }

    // Every page shows what is on the disk: the lists and the copies list only files that are
    // there, the map none of the `gone` rows.
    void checkPages(const std::vector<std::string>& gone) {
        for (const ResultListView* list :
             {form1.ListView1, form1.ListView2, form1.DuplicatesPage1->list()})
            for (const std::string& relative : listed(list))
                QVERIFY2(exists(tree / relative), relative.c_str());
        std::set<std::string> onDisk;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path()))
            if (entry.is_regular_file() && entry.file_size() > (2u << 20))
                onDisk.insert(entry.path().string().substr(tree.path().size() + 1));
        QCOMPARE(listed(form1.ListView1), onDisk);
        QCOMPARE(listed(form1.ListView2), onDisk);
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        QTRY_VERIFY(form1.MapView1->upToDate());
        for (const std::string& relative : gone)
            QVERIFY2(form1.MapView1->rowRect(rowOf(relative)).isEmpty(), relative.c_str());
    }
};

}  // namespace

// From the size list, the compressed-size list, the map, the folder page and the copies page in
// turn: each removal takes its rows out of every list and the map, its bytes out of every total
// above, one name out of "[ﾘﾝｸN]", and copies out of their group. At the end every folder's totals
// are those a fresh search of the disk finds.
void RemovalTest::aRemovalFromEveryPageReachesEveryPage() {
    RemovalProgram program;
    TForm1& form = program.form1;
    const std::string top = program.tree.path();
    const std::uint64_t before = std::get<0>(program.totals()[top]);
    // Each folder's total size before any removal, its own entry and its subfolders' included.
    const std::map<std::string, Totals> start = program.totals();
    const auto sizeOf = [&](const std::map<std::string, Totals>& totals, const char* relative) {
        const auto found = totals.find(program.tree / relative);
        return found == totals.end() ? std::uint64_t(0) : std::get<0>(found->second);
    };
    const auto linkText = [&] {
        const ResultListModel& model = *form.ListView1->resultModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.filePath(row) == program.tree / "links/b.bin")
                return model.index(row, 0).data().toString();
        return QString();
    };
    QVERIFY(linkText().endsWith(QStringLiteral("[ﾘﾝｸ2]")));

    program.removeRows(form.TabSheet1, form.ListView1, {"keep/big.bin"});
    program.checkPages({"keep/big.bin"});
    QCOMPARE(std::get<0>(program.totals()[top]), before - (5 << 20));
    QCOMPARE(sizeOf(program.totals(), "keep"), sizeOf(start, "keep") - (5 << 20));

    program.removeRows(form.TabSheet2, form.ListView2, {"nested/deep/more/e.bin"});
    program.checkPages({"keep/big.bin", "nested/deep/more/e.bin"});
    QCOMPARE(sizeOf(program.totals(), "nested"), sizeOf(start, "nested") - (5 << 19));

    // The map acts on the size list's selection.
    program.removeRows(form.TabSheetMap, form.ListView1, {"links/a.bin"});
    program.checkPages({"keep/big.bin", "nested/deep/more/e.bin", "links/a.bin"});
    QVERIFY(!linkText().contains(QStringLiteral("[ﾘﾝｸ")));
    // The file is counted once, at the name left.
    QCOMPARE(sizeOf(program.totals(), "links"), sizeOf(start, "links"));

    program.removeFolder("nested/deep");
    QVERIFY(!exists(program.tree / "nested/deep"));
    program.checkPages(
        {"keep/big.bin", "nested/deep/more/e.bin", "links/a.bin", "nested/deep/d.bin"});
    QCOMPARE(sizeOf(program.totals(), "nested"),
             sizeOf(start, "nested") - sizeOf(start, "nested/deep"));
    QVERIFY(!form.FolderPage1->model()->indexOf(program.folderOf("nested/deep")).isValid());

    // Only the copies page offers to select copies, and only while it shows groups.
    auto* selectCopies = form.findChild<QAction*>(QStringLiteral("EditMenuSelectCopies"));
    form.RunMenuDuplicates->trigger();
    ResultListView* copies = form.DuplicatesPage1->list();
    QCOMPARE(copies->rowCount(), 3);
    form.UpdateCommands();
    QVERIFY(selectCopies->isEnabled());
    form.PageControl1->setCurrentWidget(form.TabSheetMap);
    form.UpdateCommands();
    QVERIFY(!selectCopies->isEnabled());
    program.removeRows(form.TabSheetDuplicates, copies, {"copies/one.bin"});
    QCOMPARE(copies->rowCount(), 2);
    const auto* summary =
        form.DuplicatesPage1->findChild<QLabel*>(QStringLiteral("DuplicatesSummary"));
    QVERIFY(summary->text().contains(QStringLiteral("3,145,728")));
    // Both copies left are selected: refused at once, no question asked.
    const auto seen =
        program.removeRows(form.TabSheetDuplicates, copies, {"copies/two.bin", "other/three.bin"});
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY(seen[0].text.contains(QStringLiteral("すべて選択されています")));
    QVERIFY(exists(program.tree / "copies/two.bin"));
    program.removeRows(form.TabSheetDuplicates, copies, {"copies/two.bin"});
    QCOMPARE(copies->rowCount(), 0);
    QVERIFY(form.duplicates().groups.empty());
    QCOMPARE(summary->text(), QStringLiteral("同じ内容のﾌｧｲﾙはありません。"));
    form.UpdateCommands();
    QVERIFY(!selectCopies->isEnabled());
    program.checkPages({"keep/big.bin", "nested/deep/more/e.bin", "links/a.bin",
                        "nested/deep/d.bin", "copies/one.bin", "copies/two.bin"});

    // Saved and opened again, the results are those every page showed.
    const std::map<std::string, Totals> shown = program.totals();
    const std::set<std::string> listed = program.listed(form.ListView1);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("after.lumbrix"));
    QVERIFY(form.resultsFile().saveFile(saved, true));
    QVERIFY(form.resultsFile().openFile(saved, true));
    QCOMPARE(program.totals(), shown);
    QCOMPARE(program.listed(form.ListView1), listed);
    QCOMPARE(program.listed(form.ListView2), listed);
    QVERIFY(!linkText().contains(QStringLiteral("[ﾘﾝｸ")));

    program.search(program.tree.path());
    QCOMPARE(program.totals(), shown);
}

// A question answered No, a file replaced while the question was up and a folder replaced the
// same way: nothing leaves any page, and the value shown is the one shown before.
void RemovalTest::aRemovalThatFailedOrWasRefusedChangesNothing() {
    RemovalProgram program;
    TForm1& form = program.form1;
    const std::shared_ptr<const ShownResults> shown = form.presenter().shown();
    const auto unchanged = [&] {
        QCOMPARE(form.presenter().shown(), shown);
        QCOMPARE(form.ListView1->rowCount(), int(shown->sizeList().size()));
        QCOMPARE(form.ListView2->rowCount(), int(shown->secondList().size()));
    };

    QCOMPARE(program.removeRows(form.TabSheet1, form.ListView1, {"keep/big.bin"}, {QMessageBox::No})
                 .size(),
             std::size_t(1));
    unchanged();

    const std::string big = program.tree / "keep/big.bin";
    const auto seen = program.removeRows(form.TabSheet1, form.ListView1, {"keep/big.bin"},
                                         {QMessageBox::Yes, QMessageBox::Ok}, [&] {
                                             std::remove(big.c_str());
                                             program.tree.file("keep/big.bin", 5 << 20);
                                         });
    QCOMPARE(seen.size(), std::size_t(2));
    QVERIFY(exists(big));
    unchanged();

    const std::string deep = program.tree / "nested/deep";
    {
        form.PageControl1->setCurrentWidget(form.TabSheet4);
        form.FolderPage1->selectFolder(program.folderOf("nested/deep"));
        Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        answerer.before = [&] {
            std::filesystem::rename(deep, program.tree / "moved");
            program.tree.folder("nested/deep");
        };
        form.FolderPage1->removeCurrent(true);
        QCOMPARE(answerer.seen.size(), std::size_t(2));
    }
    QVERIFY(exists(deep));
    unchanged();
}

// Compared with results saved before a removal, the growth is measured from the totals as shown,
// not from those the walk found; a later removal takes its rows out of the compared lists and each
// folder's growth follows its new total.
void RemovalTest::aComparisonIsOfWhatIsShownAndFollowsLaterRemovals() {
    RemovalProgram program;
    TForm1& form = program.form1;
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("before.lumbrix"));
    QVERIFY(form.resultsFile().saveFile(saved, true));
    const std::map<std::string, Totals> before = program.totals();
    const std::string top = program.tree.path();
    const std::string nested = program.tree / "nested";
    const auto growth = [&](const std::string& path) {
        for (FolderId folder = 0; folder < program.store().folderCount(); ++folder)
            if (program.store().folderPath(folder) == path)
                return form.FolderPage1->model()
                    ->indexOf(folder, FolderTreeModel::GrowthColumn)
                    .data()
                    .toString();
        return QString();
    };
    const auto grownSince = [&](const std::string& path) {
        return RowText::growth(
            Growth::between(std::get<0>(program.totals()[path]), std::get<0>(before.at(path))));
    };

    program.removeRows(form.TabSheet1, form.ListView1, {"keep/big.bin"});
    QVERIFY(form.resultsFile().compareFile(saved, true));
    QVERIFY(form.presenter().shown()->rowComparison());
    QCOMPARE(form.ListView1->resultModel()->columnCount(), 4);
    QCOMPARE(form.FolderPage1->model()->columnCount(), 8);
    QCOMPARE(growth(top), QStringLiteral("-5242880"));
    QCOMPARE(growth(program.tree / "keep"), QStringLiteral("-5242880"));
    QCOMPARE(growth(nested), QStringLiteral("0"));

    program.removeFolder("nested/deep");
    program.checkPages({"keep/big.bin", "nested/deep/d.bin", "nested/deep/more/e.bin"});
    QCOMPARE(form.ListView1->resultModel()->columnCount(), 4);
    QVERIFY(growth(nested).startsWith(u'-'));
    QCOMPARE(growth(nested), grownSince(nested));
    QCOMPARE(growth(top), grownSince(top));
}

// A home folder searched with a node_modules, a Rust target, a Python venv, a trash and a tagged
// cache in it: the folder page marks each with its rule, readable at the window's designed size,
// and its list of reclaimable folders sums them. The trash is not offered to the trash. Removed
// from the list one after the other, each folder leaves every page, the sum and the totals above.
void RemovalTest::aReclaimableFolderRemovedFromItsListLeavesEveryPageInStep() {
    Program program;
    TForm1& form = program.form1;
    TestTree tree;
    tree.file("web/package.json", 10);
    tree.file("web/node_modules/big.bin", 3 << 20);
    tree.file("rust/Cargo.toml", 10);
    tree.file("rust/target/app.bin", 4 << 20);
    tree.file("py/.venv/pyvenv.cfg", 10);
    tree.file("py/.venv/lib/torch.so", (5 << 19) + 2);
    tree.file(".local/share/Trash/files/old.bin", (5 << 19) + 1);
    tree.file("blobs/CACHEDIR.TAG", 0);
    std::ofstream(tree / "blobs/CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc55";
    tree.file("blobs/data.bin", (9 << 18) + 3);
    tree.file("keep/other.bin", 5 << 20);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(tree.path()));
    program.search(tree.path());
    qputenv("HOME", home);
    const ResultStore& store = form.resultStore();
    // "" for the folder searched.
    const auto folderOf = [&](const std::string& relative) {
        const std::string path = relative.empty() ? tree.path() : tree / relative;
        for (FolderId folder = 0; folder < store.folderCount(); ++folder)
            if (store.folderPath(folder) == path) return folder;
        return kNoFolder;
    };
    const auto size = [&](const std::string& relative) {
        return form.presenter().shown()->totals(folderOf(relative)).size;
    };

    FolderSizePage& page = *form.FolderPage1;
    // In a window this wide the location has room to spare: the name takes what it needs.
    const QSize designed = form.size();
    form.resize(1000, 600);
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QTRY_VERIFY(page.tree()->viewport()->width() > 900);
    page.selectFolder(folderOf("web/node_modules"));
    QTreeView* folders = page.tree();
    const QModelIndex marked = folders->currentIndex();
    QCOMPARE(marked.data(FolderTreeModel::MarkRole).toString(),
             CleanupRules::name(CleanupRule::NodeModules));
    QStyleOptionViewItem option;
    option.initFrom(folders);
    option.rect = folders->visualRect(marked);
    const QRect mark = page.markDelegate()->markRect(option, marked);
    QVERIFY(option.rect.contains(mark));
    QVERIFY2(mark.right() < folders->viewport()->width(), "the mark is seen whole");
    // Measured as the tree draws its cells: in its font, for it.
    QStyleOptionViewItem cell = option;
    cell.font = folders->font();
    cell.widget = folders;
    QVERIFY2(option.rect.width() >= page.markDelegate()->wholeWidth(cell, marked),
             "the name is seen whole beside it");
    form.resize(designed);

    page.findChild<QRadioButton*>(QStringLiteral("FolderViewCleanup"))->click();
    QVERIFY(page.cleanupShown());
    CleanupView& view = *page.cleanupView();
    const CleanupListModel& list = *view.model();
    // Largest first, as a user sees them.
    const std::vector<std::pair<std::string, CleanupRule>> reclaimable = {
        {"rust/target", CleanupRule::CargoTarget},
        {"web/node_modules", CleanupRule::NodeModules},
        {"py/.venv", CleanupRule::PythonVenv},
        {".local/share/Trash", CleanupRule::Trash},
        {"blobs", CleanupRule::CacheTag}};
    std::map<std::string, std::uint64_t> left;
    for (const auto& [relative, rule] : reclaimable) left[relative] = size(relative);
    QCOMPARE(list.rowCount(), int(reclaimable.size()));
    for (int row = 0; row < list.rowCount(); ++row) {
        QCOMPARE(list.folderAt(row), folderOf(reclaimable[std::size_t(row)].first));
        QCOMPARE(list.ruleAt(row), reclaimable[std::size_t(row)].second);
    }

    const std::shared_ptr<const ShownResults> before = form.presenter().shown();
    view.list()->setFocus();
    view.selectFolder(folderOf(".local/share/Trash"));
    {
        Answerer answerer({QMessageBox::Ok});
        QTest::keyClick(view.list(), Qt::Key_Delete);
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QVERIFY(answerer.seen[0].text.contains(QStringLiteral("ｺﾞﾐ箱へ移動できません")));
    }
    QVERIFY(exists(tree / ".local/share/Trash/files/old.bin"));
    QCOMPARE(form.presenter().shown(), before);

    const std::uint64_t top = size("");
    std::uint64_t removed = 0;
    for (const auto& [relative, rule] : reclaimable) {
        std::uint64_t sum = 0;
        for (const auto& [folder, bytes] : left) sum += bytes;
        QCOMPARE(view.sumLine()->text(), CleanupRules::sumLine(left.size(), sum));
        view.selectFolder(folderOf(relative));
        {
            Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
            QTest::keyClick(view.list(), Qt::Key_Delete, Qt::ShiftModifier);
            QCOMPARE(answerer.seen.size(), std::size_t(1));
            QVERIFY2(answerer.seen[0].text.contains(CleanupRules::name(rule)), relative.c_str());
        }
        QVERIFY(!exists(tree / relative));
        removed += left[relative];
        left.erase(relative);
        QCOMPARE(list.rowCount(), int(left.size()));
        QCOMPARE(list.rowOf(folderOf(relative)), -1);
        QVERIFY(!page.model()->indexOf(folderOf(relative)).isValid());
        QCOMPARE(size(""), top - removed);
        for (int row = 0; row < form.ListView1->rowCount(); ++row)
            QVERIFY(!program.row(form.ListView1, row).starts_with(tree / relative + '/'));
        form.PageControl1->setCurrentWidget(form.TabSheetMap);
        QTRY_VERIFY(form.MapView1->upToDate());
        for (RowId row = 0; row < store.rowCount(); ++row)
            if (store.filePath(row).starts_with(tree / relative + '/'))
                QVERIFY(form.MapView1->rowRect(row).isEmpty());
        form.PageControl1->setCurrentWidget(form.TabSheet4);
    }
    QCOMPARE(view.sumLine()->text(), CleanupRules::sumLine(0, 0));
    QCOMPARE(form.ListView1->rowCount(), 1);
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::RemovalTest)
#include "RemovalTest.moc"
