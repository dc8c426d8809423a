#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Answerer.h"
#include "CopiesCommands.h"
#include "DuplicateListView.h"
#include "DuplicatesPage.h"
#include "FolderSizePage.h"
#include "KindsPage.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultsFileCommands.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

// The copies page as a person reads and uses it: groups under header lines, sorted by what the
// user asks, copies selected by the keep rules, and every page's CSV as the scanner writes it.
class CopiesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachGroupStandsUnderItsHeaderLine();
    void theGroupsSortByEachKey_data();
    void theGroupsSortByEachKey();
    void theKeepRulesSelectAllButOneFileOfEachGroup_data();
    void theKeepRulesSelectAllButOneFileOfEachGroup();
    void keepingTheCopyInAFolderRemovesTheOthersAndLeavesTheRest();
    void eachPageExportsWhatTheScannerWrites();
};

namespace {

using Keep = DuplicateGroups::Keep;

// Three groups, numbered by what removing their copies frees, and a file of two names, which is no
// group of copies:
//   1: d1/{a,b,keep}/x.bin, 3 MiB, modified at 1000, 3000, 2000 (frees 6 MiB)
//   2: c2/{a,b}/big.iso, 5 MiB, at 1000 and 2000 (frees 5 MiB)
//   3: b3/h/m1.bin and its second name m2.bin, with b3/k/m3.bin, 4 MiB, at 500 and 4000
//   a4/l/p.bin and its second name p2.bin, 6 MiB, at 100
// and a folder of what Python makes again, with a file below the limit.
struct CopiesTree {
    TestTree tree;
    CopiesTree() {
        for (const auto& [path, size, time] :
             std::vector<std::tuple<std::string, std::uint64_t, std::int64_t>>{
                 {"d1/a/x.bin", 3 << 20, 1000},
                 {"d1/b/x.bin", 3 << 20, 3000},
                 {"d1/keep/x.bin", 3 << 20, 2000},
                 {"c2/a/big.iso", 5 << 20, 1000},
                 {"c2/b/big.iso", 5 << 20, 2000},
                 {"b3/h/m1.bin", 4 << 20, 500},
                 {"b3/k/m3.bin", 4 << 20, 4000},
                 {"a4/l/p.bin", 6 << 20, 100},
                 {"py/__pycache__/m.pyc", 100, 100},
             }) {
            tree.file(path, size);
            tree.setModified(path, time);
        }
        link("b3/h/m1.bin", "b3/h/m2.bin");
        link("a4/l/p.bin", "a4/l/p2.bin");
    }
    void link(const std::string& from, const std::string& to) const {
        QCOMPARE(::link((tree / from).c_str(), (tree / to).c_str()), 0);
    }
};

// The window with the tree searched and its copies found, on the copies page.
struct CopiesWindow : Program {
    CopiesTree files;
    TForm1& form = form1;
    DuplicatesPage& page = *form1.DuplicatesPage1;
    DuplicateListView& list = *form1.DuplicatesPage1->groupList();

    CopiesWindow() {
        search(files.tree.path());
        form.UpdateCommands();
        form.RunMenuDuplicates->trigger();
        form.PageControl1->setCurrentWidget(form.TabSheetDuplicates);
        form.UpdateCommands();
    }
    // The groups' numbers in the order shown.
    std::vector<int> groupOrder() const {
        std::vector<int> numbers;
        for (const std::uint32_t index : page.order()) numbers.push_back(int(index) + 1);
        return numbers;
    }
    // The paths, relative to the tree, of the selected rows, in byte order.
    std::vector<std::string> selected() const {
        std::vector<std::string> paths;
        for (const int row : list.selectedRows())
            paths.push_back(
                std::filesystem::relative(list.resultModel()->filePath(row), files.tree.path()));
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    QAction* action(const char* name) const {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
};

// What lumbrix-scan prints for the tree with `options`.
QByteArray scan(const std::string& folder, const QStringList& options) {
    QProcess scanner;
    scanner.start(QStringLiteral(LUMBRIX_SCAN), QStringList(options)
                                                    << QString::fromStdString(folder));
    if (!scanner.waitForFinished(60000)) return {};
    return scanner.readAllStandardOutput();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Every group has a header line above its first row saying its number, files, size and what
// removing all but one frees; the rows under it are that group's. A header line is no row: a
// click on it selects nothing and leaves the selection as it was.
void CopiesPageTest::eachGroupStandsUnderItsHeaderLine() {
    CopiesWindow window;
    DuplicateListView& list = window.list;
    QCOMPARE(window.page.groups().groups.size(), std::size_t(3));
    QCOMPARE(window.groupOrder(), (std::vector<int>{1, 2, 3}));
    const std::vector<DuplicateListView::Band>& bands = list.bands();
    QCOMPARE(bands.size(), std::size_t(3));
    const QStringList expected = {
        QStringLiteral("ｸﾞﾙｰﾌﾟ 1: 3 ﾌｧｲﾙ × 3,145,728 ﾊﾞｲﾄ (1 つ残すと 6,291,456 ﾊﾞｲﾄ空きます)"),
        QStringLiteral("ｸﾞﾙｰﾌﾟ 2: 2 ﾌｧｲﾙ × 5,242,880 ﾊﾞｲﾄ (1 つ残すと 5,242,880 ﾊﾞｲﾄ空きます)"),
        QStringLiteral("ｸﾞﾙｰﾌﾟ 3: 3 ﾌｧｲﾙ × 4,194,304 ﾊﾞｲﾄ (1 つ残すと 4,194,304 ﾊﾞｲﾄ空きます)"),
    };
    const std::vector<int> firstRows = {0, 3, 5};
    const ResultListModel& model = *list.resultModel();
    QCOMPARE(model.rowCount(), 8);
    for (std::size_t band = 0; band < bands.size(); ++band) {
        QCOMPARE(bands[band].text, expected[int(band)]);
        QCOMPARE(bands[band].row, firstRows[band]);
        const int end = band + 1 < bands.size() ? bands[band + 1].row : model.rowCount();
        for (int row = bands[band].row; row < end; ++row)
            QCOMPARE(model.index(row, 0).data().toString(), QString::number(band + 1));
    }
    const QString summary =
        window.page.findChild<QLabel*>(QStringLiteral("DuplicatesSummary"))->text();
    QVERIFY2(summary.startsWith(QStringLiteral("3 ｸﾞﾙｰﾌﾟ。")), qPrintable(summary));
    QVERIFY(summary.contains(QStringLiteral("15,728,640 ﾊﾞｲﾄ空きます")));

    // The second group's header line sits above its first row, which keeps a row's height.
    const QRect line = list.bandRect(1);
    const QRect row = list.visualRect(model.index(3, 1));
    QCOMPARE(line.top(), row.top());
    QCOMPARE(row.height(), line.height() * 2);
    QCOMPARE(list.rowAt(line.center()), -1);
    QCOMPARE(list.bandAt(line.center()), 1);
    QCOMPARE(list.rowAt(QPoint(line.center().x(), line.bottom() + 2)), 3);

    list.selectRow(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, line.center());
    QCOMPARE(list.selectedRows(), std::vector<int>{0});
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(line.center().x(), row.bottom() - 2));
    QCOMPARE(list.selectedRows(), std::vector<int>{3});
    // A right click on a header line selects no file for the context menu's commands.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, line.center());
    QCOMPARE(list.selectedCount(), 0);
    window.form.PopupMenu1->hide();
}

void CopiesPageTest::theGroupsSortByEachKey_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("times");
    QTest::addColumn<std::vector<int>>("order");
    QTest::addColumn<int>("sortMark");  // the header's mark: +column ascending, -column descending
    // Sizes: 3, 5 and 4 MiB; files: 3, 2, 3; newest: 3000, 2000, 4000; first names x.bin,
    // big.iso, m1.bin; folders under d1, c2, b3.
    QTest::newRow("waste, the page's own order turned round")
        << "ViewMenuSortByWaste" << 1 << std::vector<int>{3, 2, 1} << -1;
    QTest::newRow("waste, by the group column")
        << "column 0" << 2 << std::vector<int>{1, 2, 3} << 1;
    QTest::newRow("size") << "ViewMenuSortBySize" << 1 << std::vector<int>{2, 3, 1} << -3;
    QTest::newRow("size, turned round") << "column 2" << 2 << std::vector<int>{1, 3, 2} << 3;
    QTest::newRow("files, equals in their order")
        << "ViewMenuSortByCount" << 1 << std::vector<int>{1, 3, 2} << 0;
    QTest::newRow("files, turned round")
        << "ViewMenuSortByCount" << 2 << std::vector<int>{2, 1, 3} << 0;
    QTest::newRow("name") << "ViewMenuSortByName" << 1 << std::vector<int>{2, 3, 1} << 2;
    QTest::newRow("location") << "ViewMenuSortBypath" << 1 << std::vector<int>{3, 2, 1} << 6;
    QTest::newRow("location by its column") << "column 5" << 1 << std::vector<int>{3, 2, 1} << 6;
    QTest::newRow("newest file") << "column 4" << 1 << std::vector<int>{3, 1, 2} << -5;
    QTest::newRow("the kind column sorts nothing")
        << "column 3" << 1 << std::vector<int>{1, 2, 3} << 1;
}

// The groups move as wholes, each file staying in its group in its place, and the selection
// stays with its files.
void CopiesPageTest::theGroupsSortByEachKey() {
    QFETCH(QString, command);
    QFETCH(int, times);
    QFETCH(std::vector<int>, order);
    QFETCH(int, sortMark);
    CopiesWindow window;
    DuplicateListView& list = window.list;
    // The View menu's sorts act on this page: the compressed ones have nothing to sort here.
    QVERIFY(window.form.ViewMenuArrangeAll->menuAction()->isEnabled());
    QVERIFY(window.action("ViewMenuSortByWaste")->isEnabled());
    QVERIFY(window.action("ViewMenuSortByCount")->isEnabled());
    QVERIFY(!window.form.ViewMenuSortByCompressedSize->isEnabled());
    QVERIFY(!window.form.ViewMenuSortByRate->isEnabled());
    window.action("EditMenuSelectCopiesNewest")->trigger();
    const std::vector<std::string> selected = window.selected();
    for (int time = 0; time < times; ++time) {
        if (command.startsWith(QStringLiteral("column "))) {
            const int column = command.mid(7).toInt();
            QHeaderView* header = list.horizontalHeader();
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        } else {
            window.action(command.toLatin1().constData())->trigger();
        }
    }
    QCOMPARE(window.groupOrder(), order);
    const ResultListModel& model = *list.resultModel();
    std::vector<int> groupsOfRows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const int group = model.index(row, 0).data().toString().toInt();
        if (groupsOfRows.empty() || groupsOfRows.back() != group) groupsOfRows.push_back(group);
    }
    QCOMPARE(groupsOfRows, order);
    for (const DuplicateListView::Band& band : list.bands())
        QVERIFY(band.text.startsWith(
            QStringLiteral("ｸﾞﾙｰﾌﾟ %1:").arg(model.index(band.row, 0).data().toString())));
    QCOMPARE(window.selected(), selected);
    const QHeaderView* header = list.horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), sortMark == 0 ? -1 : std::abs(sortMark) - 1);
    if (sortMark != 0)
        QCOMPARE(header->sortIndicatorOrder(),
                 sortMark > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);

    // On the other pages the copies' own sorts have nothing to act on.
    window.form.PageControl1->setCurrentWidget(window.form.TabSheet1);
    window.form.UpdateCommands();
    QVERIFY(!window.action("ViewMenuSortByWaste")->isEnabled());
    QVERIFY(!window.action("ViewMenuSortByCount")->isEnabled());
}

void CopiesPageTest::theKeepRulesSelectAllButOneFileOfEachGroup_data() {
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<std::vector<std::string>>("selected");
    QTest::addColumn<QString>("told");
    QTest::newRow("oldest") << int(Keep::Oldest) << QString()
                            << std::vector<std::string>{"d1/b/x.bin", "d1/keep/x.bin",
                                                        "c2/b/big.iso", "b3/k/m3.bin"}
                            << QString();
    QTest::newRow("newest") << int(Keep::Newest) << QString()
                            << std::vector<std::string>{"d1/a/x.bin", "d1/keep/x.bin",
                                                        "c2/a/big.iso", "b3/h/m1.bin",
                                                        "b3/h/m2.bin"}
                            << QString();
    QTest::newRow("oldest outside a folder")
        << int(Keep::OldestOutside) << "d1/a"
        << std::vector<std::string>{"d1/a/x.bin", "d1/b/x.bin", "c2/b/big.iso", "b3/k/m3.bin"}
        << QString();
    QTest::newRow("the one in a folder, two groups without")
        << int(Keep::OldestInside) << "d1/keep"
        << std::vector<std::string>{"d1/a/x.bin", "d1/b/x.bin"}
        << QStringLiteral("2 ｸﾞﾙｰﾌﾟは選んだﾌｫﾙﾀﾞにﾌｧｲﾙがないため");
    QTest::newRow("the one in a folder, every group with one")
        << int(Keep::OldestInside) << "."
        << std::vector<std::string>{"d1/b/x.bin", "d1/keep/x.bin", "c2/b/big.iso", "b3/k/m3.bin"}
        << QString();
    QTest::newRow("a folder of no group")
        << int(Keep::OldestInside) << "py" << std::vector<std::string>{}
        << QStringLiteral("3 ｸﾞﾙｰﾌﾟは");
}

// Each rule leaves one file of every group unselected, the one it names; the rule of a folder
// selects nothing in a group without a file there, and says how many such groups there are.
void CopiesPageTest::theKeepRulesSelectAllButOneFileOfEachGroup() {
    QFETCH(int, keep);
    QFETCH(QString, folder);
    QFETCH(std::vector<std::string>, selected);
    QFETCH(QString, told);
    std::sort(selected.begin(), selected.end());
    CopiesWindow window;
    const std::string path = folder.isEmpty()
                                 ? std::string()
                                 : std::filesystem::path(window.files.tree / folder.toStdString())
                                       .lexically_normal()
                                       .native();
    Answerer answerer({QMessageBox::Ok});
    window.form.copiesCommands().select(
        Keep(keep), path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
    QCOMPARE(window.selected(), selected);
    QCOMPARE(answerer.seen.size(), std::size_t(told.isEmpty() ? 0 : 1));
    if (!told.isEmpty())
        QVERIFY2(answerer.seen[0].text.startsWith(told), qPrintable(answerer.seen[0].text));

    // The commands and their help are in the Edit menu and, on this page only, in the context
    // menu; the help opens the page's topic.
    CopiesCommands& commands = window.form.copiesCommands();
    QVERIFY(commands.keepInside()->isEnabled());
    QVERIFY(commands.popupMenu()->menuAction()->isVisible());
    QCOMPARE(commands.keepNewest()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    window.form.PageControl1->setCurrentWidget(window.form.TabSheet1);
    window.form.UpdateCommands();
    QVERIFY(!commands.keepOldest()->isEnabled());
    QVERIFY(!commands.popupMenu()->menuAction()->isVisible());
}

// The copy in the chosen folder stays and the others go; the groups without a file there keep
// all of theirs, and a selection kept by the rule is never refused.
void CopiesPageTest::keepingTheCopyInAFolderRemovesTheOthersAndLeavesTheRest() {
    CopiesWindow window;
    const TestTree& tree = window.files.tree;
    {
        Answerer told({QMessageBox::Ok});
        window.form.copiesCommands().select(Keep::OldestInside, tree / "d1/keep");
        QCOMPARE(told.seen.size(), std::size_t(1));
    }
    window.form.UpdateCommands();
    Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.form.EditMenuDeleteFile->trigger();
    QVERIFY(!answerer.seen.empty());
    QVERIFY2(!answerer.seen[0].text.contains(QStringLiteral("何も削除しません")),
             qPrintable(answerer.seen[0].text));
    QTRY_VERIFY(!std::filesystem::exists(tree / "d1/a/x.bin"));
    QTRY_VERIFY(!std::filesystem::exists(tree / "d1/b/x.bin"));
    for (const char* kept : {"d1/keep/x.bin", "c2/a/big.iso", "c2/b/big.iso", "b3/h/m1.bin",
                             "b3/k/m3.bin", "a4/l/p.bin"})
        QVERIFY2(std::filesystem::exists(tree / kept), kept);
    // Group 1 has one file left, and is no group any more; the others stand under their lines.
    QTRY_COMPARE(window.list.bands().size(), std::size_t(2));
    QVERIFY(window.list.bands()[0].text.startsWith(QStringLiteral("ｸﾞﾙｰﾌﾟ 1: 2 ﾌｧｲﾙ × 5,242,880")));
}

// The File menu's CSV export acts on the folder page (its tree, or its list of reclaimable
// folders), the copies page (in the order shown) and the kinds page, and writes what the scanner
// writes with --folders, --cleanup, --duplicates and --types.
void CopiesPageTest::eachPageExportsWhatTheScannerWrites() {
    CopiesWindow window;
    TForm1& form = window.form;
    const std::string folder = window.files.tree.path();
    QTemporaryDir dir;
    struct Page {
        QWidget* tab;
        const ResultsPage* page;
        QStringList options;
    };
    const std::vector<Page> pages = {
        {form.TabSheet4,
         form.FolderPage1,
         {QStringLiteral("--folders"), QStringLiteral("100000"), QStringLiteral("--csv")}},
        {form.TabSheetDuplicates,
         form.DuplicatesPage1,
         {QStringLiteral("--duplicates"), QStringLiteral("--csv")}},
        {form.TabSheetKinds,
         form.KindsPage1,
         {QStringLiteral("--types"), QStringLiteral("100000"), QStringLiteral("--csv")}},
    };
    const auto exported = [&](const Page& page, const QString& name) {
        form.PageControl1->setCurrentWidget(page.tab);
        form.UpdateCommands();
        if (!form.FileMenuExportCsv->isEnabled()) return QByteArray("not offered");
        const QString path = dir.filePath(name);
        if (!form.resultsFile().exportCsvFile(page.page->csv(form.presenter().shown()), path, true))
            return QByteArray("not written");
        return readAll(path);
    };
    int place = 0;
    for (const Page& page : pages) {
        const QByteArray csv = exported(page, QStringLiteral("page%1.csv").arg(place++));
        QVERIFY2(csv.startsWith("\xef\xbb\xbf"), csv.constData());
        QCOMPARE(csv, scan(folder, page.options));
    }

    // A folder under the chosen name is no file to replace: the export fails, and says so.
    const QString taken = dir.filePath(QStringLiteral("taken.csv"));
    QVERIFY(QDir().mkdir(taken));
    QVERIFY(!form.resultsFile().exportCsvFile(form.KindsPage1->csv(form.presenter().shown()), taken,
                                              true));
    QVERIFY(QFileInfo(taken).isDir());

    // The list of reclaimable folders, shown in place of the tree.
    form.FolderPage1->showCleanup(true);
    QCOMPARE(exported(pages[0], QStringLiteral("cleanup.csv")),
             scan(folder, {QStringLiteral("--cleanup"), QStringLiteral("--csv")}));
    form.FolderPage1->showCleanup(false);

    // The copies in the order the page shows them, each with its group's number.
    form.PageControl1->setCurrentWidget(form.TabSheetDuplicates);
    window.action("ViewMenuSortBySize")->trigger();
    const QList<QByteArray> lines = exported(pages[1], QStringLiteral("sorted.csv")).split('\n');
    QCOMPARE(lines.size(), 10);
    QVERIFY(lines[1].startsWith("2,5242880,"));
    QVERIFY(lines[3].startsWith("3,4194304,"));
    QVERIFY(lines[6].startsWith("1,3145728,"));

    // A removal shows on the folders' CSV as on the page: every total above the file less it.
    const auto sizeOf = [&](const QByteArray& csv, const std::string& relative) {
        const std::string path =
            relative == "." ? window.files.tree.path() : window.files.tree / relative;
        const QByteArray location = ',' + QByteArray::fromStdString(path);
        for (const QByteArray& line : csv.split('\n'))
            if (line.chopped(1).endsWith(location))
                return line.left(line.indexOf(',')).toLongLong();
        return -1LL;
    };
    const QByteArray before = exported(pages[0], QStringLiteral("before.csv"));
    ResultListView& copies = *form.DuplicatesPage1->list();
    form.PageControl1->setCurrentWidget(form.TabSheetDuplicates);
    copies.clearSelection();
    for (int row = 0; row < copies.rowCount(); ++row)
        if (copies.resultModel()->filePath(row) == window.files.tree / "c2/b/big.iso")
            copies.selectRow(row);
    QCOMPARE(copies.selectedCount(), 1);
    {
        Answerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        form.UpdateCommands();
        form.EditMenuDeleteFile->trigger();
        QTRY_VERIFY(!std::filesystem::exists(window.files.tree / "c2/b/big.iso"));
    }
    QTRY_COMPARE(form.DuplicatesPage1->groups().groups.size(), std::size_t(2));
    const QByteArray after = exported(pages[0], QStringLiteral("after.csv"));
    for (const char* relative : {"c2/b", "c2", "."})
        QCOMPARE(sizeOf(before, relative) - sizeOf(after, relative), 5LL << 20);
    QCOMPARE(sizeOf(after, "d1"), sizeOf(before, "d1"));
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::CopiesPageTest)
#include "CopiesPageTest.moc"
