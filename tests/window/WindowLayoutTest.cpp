// The main window at its designed size and wider: every page's tab in sight, the window and its
// columns as the user left them at the next start, nothing cut or squeezed (the lists' names after
// a comparison, the folder page's location, a busy box's title, the lines of a question).

#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "Answerer.h"
#include "BlockingCall.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "MessageLines.h"
#include "PageTab.h"
#include "PageTabBar.h"
#include "Program.h"
#include "TestTree.h"
#include "UiFont.h"
#include "WholeTitle.h"
#include "WindowMemory.h"

namespace lumbrix::test {

class WindowLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTabShowsWhole_data();
    void everyTabShowsWhole();
    void tabsShowTheirPagesByMouseAndKeys();
    void theWindowComesBackAsItWasLeft();
    void aRememberedGeometryThatMakesNoSenseFallsBack_data();
    void aRememberedGeometryThatMakesNoSenseFallsBack();
    void aWindowIsReachableByItsTitleBar_data();
    void aWindowIsReachableByItsTitleBar();
    void namesAndLocationsKeepTheirRoomThroughAComparison();
    void aBusyBoxShowsItsTitleWhole();
    void questionLinesBreakWhereAReaderExpects_data();
    void questionLinesBreakWhereAReaderExpects();
    void aRemovalQuestionBreaksALongPathBetweenItsFolders();
};

namespace {

bool halfKana(QChar character) {
    return character.unicode() >= 0xFF66 && character.unicode() <= 0xFF9F;
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QPoint centred(const QWidget& window) { return available().center() - window.rect().center(); }

// Compares the results of a search of `tree` with the search before, the window at `size`.
void compareTwoRuns(Program& program, const TestTree& tree, const QString& saved) {
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    QVERIFY(form.resultsFile().saveFile(saved, true));
    program.run();
    QVERIFY(form.resultsFile().compareFile(saved, true));
}

}  // namespace

void WindowLayoutTest::everyTabShowsWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");
    QTest::newRow("designed") << QSize(373, 298) << 2;
    QTest::newRow("wide") << QSize(1600, 1000) << 1;
}

// Whole texts, in the window's width, none over another and none hidden: the tab widget's own bar
// (which scrolled) is not shown.
void WindowLayoutTest::everyTabShowsWhole() {
    QFETCH(QSize, size);
    QFETCH(int, rows);
    Program program;
    TForm1& form = program.form1;
    if (size != QSize(373, 298)) form.resize(size);
    QCOMPARE(form.size(), size);
    QTest::qWait(10);
    PageTabBar& bar = *form.PageTabs1;
    QVERIFY(form.PageControl1->tabBar()->isHidden());
    QCOMPARE(bar.count(), 7);
    QCOMPARE(bar.rowCount(), rows);
    QVERIFY(bar.geometry().right() < form.width());
    QCOMPARE(bar.height(), bar.heightForWidth(bar.width()));
    for (int i = 0; i < bar.count(); ++i) {
        const PageTab& tab = *bar.tab(i);
        QCOMPARE(tab.text(), form.PageControl1->tabText(i));
        QCOMPARE(tab.accessibleName(), tab.text());
        QVERIFY(tab.isVisible());
        QVERIFY2(bar.rect().contains(tab.geometry()), qPrintable(tab.text()));
        QVERIFY(tab.width() >= tab.fontMetrics().horizontalAdvance(tab.text()) + 8);
        QVERIFY(tab.height() >= tab.fontMetrics().height());
        for (int j = 0; j < i; ++j) QVERIFY(!bar.tab(j)->geometry().intersects(tab.geometry()));
    }
    // The pages keep most of the window.
    QVERIFY(form.PageControl1->geometry().top() >= bar.geometry().bottom());
    QVERIFY(form.PageControl1->currentWidget()->height() > form.height() / 3);
}

void WindowLayoutTest::tabsShowTheirPagesByMouseAndKeys() {
    Program program;
    TForm1& form = program.form1;
    PageTabBar& bar = *form.PageTabs1;
    const auto current = [&] {
        for (int i = 0; i < bar.count(); ++i)
            if (bar.tab(i)->isChecked() != (i == form.PageControl1->currentIndex())) return -2;
        return form.PageControl1->currentIndex();
    };
    QTest::mouseClick(bar.tab(5), Qt::LeftButton);
    QCOMPARE(current(), 5);
    // A click on the current tab leaves it current.
    QTest::mouseClick(bar.tab(5), Qt::LeftButton);
    QCOMPARE(current(), 5);
    // Other ways to the pages move the marked tab too.
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    QCOMPARE(current(), 2);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // With the keyboard, the tabs come after the target list.
    form.CmbFolder->setFocus();
    QTest::keyClick(form.CmbFolder, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &bar);
    for (const auto& [key, page] : {std::pair{Qt::Key_Right, 3},
                                    {Qt::Key_End, 6},
                                    {Qt::Key_Right, 6},
                                    {Qt::Key_Home, 0},
                                    {Qt::Key_Left, 0},
                                    {Qt::Key_Right, 1}}) {
        QTest::keyClick(&bar, key);
        QCOMPARE(current(), page);
    }
}

void WindowLayoutTest::theWindowComesBackAsItWasLeft() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("lumbrix.conf")), QSettings::IniFormat);
    const QSize size(available().width() * 3 / 4, available().height() * 3 / 4);
    const QPoint place = available().topLeft() + QPoint(10, 20);
    {
        Program program;
        TForm1& form = program.form1;
        // The first start: the designed size, centred.
        WindowMemory memory(form, settings);
        QCOMPARE(form.size(), QSize(373, 298));
        QCOMPARE(form.pos(), centred(form));
        form.resize(size);
        form.move(place);
        // As the user drags them.
        form.ListView1->horizontalHeader()->resizeSection(0, 300);
        form.FolderPage1->tree()->header()->resizeSection(FolderTreeModel::Size, 150);
        form.close();
    }
    QCOMPARE(settings.value(QStringLiteral("window/size")).toSize(), size);
    QCOMPARE(settings.value(QStringLiteral("columns/ListView1/name")).toInt(), 300);
    // The stretched location is the window's width, not the user's.
    QVERIFY(!settings.contains(QStringLiteral("columns/ListView1/location")));
    QVERIFY(!settings.contains(QStringLiteral("columns/ListView1/size")));

    Program program;
    TForm1& form = program.form1;
    WindowMemory memory(form, settings);
    QCOMPARE(form.size(), size);
    QCOMPARE(form.pos(), place);
    QCOMPARE(form.ListView1->horizontalHeader()->sectionSize(0), 300);
    QCOMPARE(form.FolderPage1->tree()->header()->sectionSize(FolderTreeModel::Size), 150);
    // A size the user gave the name stays when the window is made wider.
    form.resize(size + QSize(40, 0));
    QCOMPARE(form.ListView1->horizontalHeader()->sectionSize(0), 300);
}

void WindowLayoutTest::aRememberedGeometryThatMakesNoSenseFallsBack_data() {
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("place");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("placed");
    const QRect screen = available();
    const QSize designed(373, 298);
    const QSize smaller = screen.size() * 3 / 4;
    QTest::newRow("right of every screen")
        << QVariant(smaller) << QVariant(screen.topRight() + QPoint(100, 0)) << smaller << false;
    QTest::newRow("title bar above the screen")
        << QVariant(smaller) << QVariant(screen.topLeft() - QPoint(0, smaller.height())) << smaller
        << false;
    QTest::newRow("far away") << QVariant(smaller) << QVariant(QPoint(-2000000000, 2000000000))
                              << smaller << false;
    QTest::newRow("not a place") << QVariant(smaller) << QVariant(QStringLiteral("here")) << smaller
                                 << false;
    QTest::newRow("larger than the screen")
        << QVariant(screen.size() * 3) << QVariant(QPoint(100000, 0)) << screen.size() << false;
    QTest::newRow("not a size") << QVariant(QStringLiteral("wide")) << QVariant() << designed
                                << false;
    QTest::newRow("no size, a place")
        << QVariant(QSize(-5, 10)) << QVariant(screen.topLeft()) << designed << true;
}

// Off every screen, the window is centred on the primary screen; what is not a size leaves the
// designed one, and widths that are none leave the columns as made.
void WindowLayoutTest::aRememberedGeometryThatMakesNoSenseFallsBack() {
    QFETCH(QVariant, size);
    QFETCH(QVariant, place);
    QFETCH(QSize, expected);
    QFETCH(bool, placed);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("lumbrix.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/size"), size);
    settings.setValue(QStringLiteral("window/position"), place);
    settings.setValue(QStringLiteral("columns/ListView1/name"), QStringLiteral("wide"));
    settings.setValue(QStringLiteral("columns/ListView1/size"), 1 << 30);
    settings.setValue(QStringLiteral("columns/TreeView1/1"), -40);
    Program program;
    TForm1& form = program.form1;
    const int folderSize = form.FolderPage1->tree()->header()->sectionSize(1);
    WindowMemory memory(form, settings);
    QCOMPARE(form.size(), expected);
    QCOMPARE(form.pos(), placed ? place.toPoint() : centred(form));
    QVERIFY(form.ListView1->userWidths().empty());
    QCOMPARE(form.FolderPage1->tree()->header()->sectionSize(1), folderSize);
}

void WindowLayoutTest::aWindowIsReachableByItsTitleBar_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("on the first screen") << QRect(100, 100, 400, 300) << true;
    QTest::newRow("on the second screen") << QRect(1700, 50, 400, 300) << true;
    QTest::newRow("mostly right of the first") << QRect(1550, 900, 400, 300) << false;
    QTest::newRow("title bar in sight") << QRect(1520, 900, 400, 300) << true;
    QTest::newRow("title bar above") << QRect(100, -20, 400, 300) << false;
    QTest::newRow("between the screens' heights") << QRect(1700, 700, 400, 300) << false;
    QTest::newRow("nowhere") << QRect(-900, 100, 400, 300) << false;
}

void WindowLayoutTest::aWindowIsReachableByItsTitleBar() {
    QFETCH(QRect, frame);
    QFETCH(bool, reachable);
    const QList<QRect> screens{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1024, 600)};
    QCOMPARE(WindowMemory::reachable(frame, screens), reachable);
}

// Wide, the name takes its share beside the location before and after a comparison adds its
// column; the folder page's location, last, takes the room to spare.
void WindowLayoutTest::namesAndLocationsKeepTheirRoomThroughAComparison() {
    TestTree tree;
    tree.sparse("movies/film", 3 << 20);
    tree.sparse("music/album", 4 << 20);
    QTemporaryDir dir;
    Program program;
    TForm1& form = program.form1;
    form.resize(1600, 1000);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QTest::qWait(10);
    const QHeaderView& columns = *form.ListView1->horizontalHeader();
    const int before = columns.sectionSize(0);
    QVERIFY(before > 400);
    compareTwoRuns(program, tree, dir.filePath(QStringLiteral("before.lumbrix")));
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QTest::qWait(10);
    QCOMPARE(columns.count(), 4);
    // Two fifths of what the numbers leave: less by two fifths of the growth column only.
    QVERIFY(std::abs(columns.sectionSize(0) - (before - columns.sectionSize(3) * 2 / 5)) <= 2);
    QCOMPARE(columns.visualIndex(2), 3);
    QVERIFY(columns.sectionSize(2) > 400);

    // A width the user gave stays through the next comparison.
    form.ListView1->horizontalHeader()->resizeSection(0, 520);
    compareTwoRuns(program, tree, dir.filePath(QStringLiteral("again.lumbrix")));
    QCOMPARE(columns.sectionSize(0), 520);

    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QTest::qWait(10);
    const QTreeView& folders = *form.FolderPage1->tree();
    const QHeaderView& header = *folders.header();
    QCOMPARE(header.count(), 8);
    QCOMPARE(header.visualIndex(FolderTreeModel::Location), 7);
    QCOMPARE(header.sectionViewportPosition(FolderTreeModel::Location) +
                 header.sectionSize(FolderTreeModel::Location),
             folders.viewport()->width());
    QVERIFY(header.sectionSize(FolderTreeModel::Location) > 400);
}

// The window manager shortens a title that does not fit the title bar; the box is made wide
// enough for the window's title.
void WindowLayoutTest::aBusyBoxShowsItsTitleWhole() {
    Program program;
    TForm1& form = program.form1;
    int width = 0;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        if (auto* box = form.findChild<QWidget*>(QStringLiteral("BlockingCallBox"));
            box && box->isVisible())
            width = box->width();
    });
    look.start(10);
    BlockingCall::runToEnd(&form, QStringLiteral("確認しています..."),
                           [] { QThread::msleep(700); });
    QFont bold = UiFont::gothic(12);
    bold.setBold(true);
    QVERIFY(width >= QFontMetrics(bold).horizontalAdvance(form.windowTitle()) + 60);
    QVERIFY(width >= WholeTitle::width(form.windowTitle(), form));
}

void WindowLayoutTest::questionLinesBreakWhereAReaderExpects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString path = QStringLiteral(
        "/home/user/ﾀﾞｳﾝﾛｰﾄﾞ/2026年の写真とﾋﾞﾃﾞｵ/family-holiday-in-the-mountains/DSC_0001.JPG");
    QTest::newRow("a path between its folders")
        << QStringLiteral("'%1' をごみ箱に移しますか?").arg(path)
        << QStringList{
               QStringLiteral("'/home/user/ﾀﾞｳﾝﾛｰﾄﾞ/2026年の写真とﾋﾞﾃﾞｵ/"),
               QStringLiteral("family-holiday-in-the-mountains/DSC_0001.JPG' をごみ箱に移し"),
               QStringLiteral("ますか?")};
    QTest::newRow("half-width words whole")
        << QStringLiteral(
               "うち 3 個の項目には別の名前 (ﾊｰﾄﾞﾘﾝｸ) "
               "があり、それが残る間はﾃﾞｨｽｸの領域は空きません。")
        << QStringList{
               QStringLiteral("うち 3 個の項目には別の名前 (ﾊｰﾄﾞﾘﾝｸ) があり、それが残る間は"),
               QStringLiteral("ﾃﾞｨｽｸの領域は空きません。")};
    QTest::newRow("own lines kept, short ones whole")
        << QStringLiteral("ﾌｧｲﾙ\n\n削除しますか?")
        << QStringList{QStringLiteral("ﾌｧｲﾙ"), QString(), QStringLiteral("削除しますか?")};
    // Cut where the line is full.
    const QFontMetrics metrics(UiFont::gothic(12));
    int fit = 0;
    while (metrics.horizontalAdvance(u'\'' + QString(fit + 1, u'x')) <=
           metrics.horizontalAdvance(QChar(u'あ')) * 32)
        ++fit;
    QTest::newRow("a name longer than a line")
        << QStringLiteral("'%1'").arg(QString(80, u'x'))
        << QStringList{u'\'' + QString(fit, u'x'), QString(80 - fit, u'x') + u'\''};
}

// Lines of 32 full-width characters: breaks at spaces, after a path's '/', between full-width
// characters but never before a closing mark, never inside half-width katakana or a Latin word.
void WindowLayoutTest::questionLinesBreakWhereAReaderExpects() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const QFontMetrics metrics(UiFont::gothic(12));
    const int width = metrics.horizontalAdvance(QChar(u'あ')) * 32;
    const QStringList broken = MessageLines::broken(text, metrics, width).split(u'\n');
    for (const QString& line : broken)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    QCOMPARE(broken, lines);
}

// The question of a removal of files of one name in two folders names each by its path.
void WindowLayoutTest::aRemovalQuestionBreaksALongPathBetweenItsFolders() {
    TestTree tree;
    const std::string deep = "ﾃﾞｰﾀ置き場/とても長いﾌｫﾙﾀﾞの名前が続きます/another-long-folder-name";
    tree.sparse(deep + "/one/ﾋﾞﾃﾞｵ.mkv", 3 << 20);
    tree.sparse(deep + "/two/ﾋﾞﾃﾞｵ.mkv", 3 << 20);
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ListView1->selectRow(0);
    form.ListView1->selectRow(1);
    form.UpdateCommands();
    Answerer answerer({QMessageBox::No});
    form.EditMenuMoveTrash->trigger();
    QCOMPARE(answerer.seen.size(), std::size_t(1));
    const QString text = answerer.seen.front().text;
    const QStringList lines = text.trimmed().split(u'\n');
    QVERIFY(lines.size() > 3);
    for (int i = 1; i < lines.size(); ++i) {
        const QString& above = lines[i - 1];
        if (above.isEmpty() || lines[i].isEmpty()) continue;
        QVERIFY2(!(halfKana(above.back()) && halfKana(lines[i].front())), qPrintable(text));
        // Within a path, lines end between its folders.
        if (above.startsWith(u'/') && lines[i].front() != u'/')
            QVERIFY2(above.endsWith(u'/'), qPrintable(text));
    }
    // Each path is there whole, broken only at its line ends.
    const QString joined = QString(text).remove(u'\n');
    for (const char* folder : {"/one/ﾋﾞﾃﾞｵ.mkv", "/two/ﾋﾞﾃﾞｵ.mkv"})
        QVERIFY(joined.contains(QString::fromStdString(tree / (deep + folder))));
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::WindowLayoutTest)
#include "WindowLayoutTest.moc"
