#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <mutex>

#include "AgeFilterBar.h"
#include "FileActions.h"
#include "FileKind.h"
#include "MapPage.h"
#include "MapView.h"
#include "Program.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultsFileCommands.h"
#include "TForm1.h"
#include "TestTree.h"

namespace lumbrix::test {

class MapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectionGoesBothWaysWithTheSizeList();
    void doubleClicksOpenFilesAndZoomIntoFolders();
    void theContextMenuActsOnTheFileUnderThePointer();
    void aResultsFileDrawsTheSamePicture();
    void theAgeFilterHidesNewerFilesFromTheListAndGreysThemOnTheMap();
    void thePictureHasAPixelForEachDevicePixel();
};

namespace {

// A searched tree of three listed files, two of them in a subfolder, shown on the map page.
struct MapProgram : Program {
    MapProgram() {
        tree.sparse("big.iso", 8 << 20);
        tree.folder("sub");
        tree.sparse("sub/mid.mkv", 5 << 20);
        tree.sparse("sub/small.zip", 3 << 20);
        search(tree.path());
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        QTRY_VERIFY(form1.MapView1->upToDate());
    }

    // The row of the file at `relative` in the tree, and its place in the size list.
    RowId rowOf(const std::string& relative) const {
        const ResultListModel& model = *form1.ListView1->resultModel();
        for (int place = 0; place < model.rowCount(); ++place)
            if (model.filePath(place) == tree / relative) return model.rowId(place);
        return RowId(-1);
    }
    int placeOf(const std::string& relative) const {
        const ResultListModel& model = *form1.ListView1->resultModel();
        for (int place = 0; place < model.rowCount(); ++place)
            if (model.filePath(place) == tree / relative) return place;
        return -1;
    }
    QPoint centreOf(const std::string& relative) const {
        return form1.MapView1->rowRect(rowOf(relative)).center();
    }

    TestTree tree;
};

}  // namespace

void MapTest::selectionGoesBothWaysWithTheSizeList() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    for (const char* file : {"big.iso", "sub/mid.mkv", "sub/small.zip"})
        QVERIFY2(!map->rowRect(program.rowOf(file)).isEmpty(), file);

    // Pointing names the file in the status bar; a click selects its row.
    QTest::mouseMove(map, program.centreOf("sub/mid.mkv"));
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("sub/mid.mkv  5,242,880 ﾊﾞｲﾄ")));
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("sub/mid.mkv"));
    QCOMPARE(form.ListView1->selectedRows(), std::vector<int>{program.placeOf("sub/mid.mkv")});
    QCOMPARE(map->markedTile()->id, program.rowOf("sub/mid.mkv"));

    // The window's own status comes back once the map is left.
    const QString own = QStringLiteral("検索終了");
    form.setStatusText(own);
    QTest::mouseMove(map, program.centreOf("big.iso"));
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("big.iso")));
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QCOMPARE(form.StatusBar1->text(), own);
    form.PageControl1->setCurrentWidget(form.TabSheetMap);

    // A row chosen in the list is marked on the map.
    form.ListView1->setCurrentIndex(
        form.ListView1->resultModel()->index(program.placeOf("big.iso"), 0));
    QVERIFY(map->markedTile());
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::File);
    QCOMPARE(map->markedTile()->id, program.rowOf("big.iso"));

    // A click on a folder's frame selects no file.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(form.ListView1->selectedCount(), 0);
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::Folder);
}

void MapTest::doubleClicksOpenFilesAndZoomIntoFolders() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    auto opened = std::make_shared<std::vector<std::string>>();
    auto lock = std::make_shared<std::mutex>();
    form.fileActions().setOpener([opened, lock](const std::string& path, std::string&) {
        const std::lock_guard guard(*lock);
        opened->push_back(path);
        return true;
    });
    QTest::mouseDClick(map, Qt::LeftButton, {}, program.centreOf("big.iso"));
    QTRY_COMPARE(([&] {
                     const std::lock_guard guard(*lock);
                     return *opened;
                 }()),
                 std::vector<std::string>{program.tree / "big.iso"});

    // A double-click on the subfolder's frame shows it whole; Backspace goes back out.
    const QRect before = map->rowRect(program.rowOf("sub/mid.mkv"));
    const FolderId sub = form.resultStore().folder(program.rowOf("sub/mid.mkv"));
    map->selectFolder(sub);
    const QPoint frame = map->markedTile()->rect.toRect().topLeft() + QPoint(1, 1);
    QTest::mouseDClick(map, Qt::LeftButton, {}, frame);
    QCOMPARE(map->zoomFolder(), sub);
    QTRY_VERIFY(map->upToDate());
    const QRect inside = map->rowRect(program.rowOf("sub/mid.mkv"));
    QVERIFY(inside.width() * inside.height() > before.width() * before.height());
    QVERIFY(map->rowRect(program.rowOf("big.iso")).isEmpty());
    QVERIFY(form.MapPage1->upButton()->isEnabled());

    QTest::keyClick(map, Qt::Key_Backspace);
    QCOMPARE(map->zoomFolder(), form.resultStore().parentFolder(sub));
    QTRY_VERIFY(map->upToDate());
    QCOMPARE(map->markedTile()->id, sub);
    // Enter zooms into the marked folder, as the double-click does.
    QTest::keyClick(map, Qt::Key_Return);
    QCOMPARE(map->zoomFolder(), sub);
    form.MapPage1->upButton()->click();
    QCOMPARE(map->zoomFolder(), form.resultStore().parentFolder(sub));
}

void MapTest::theContextMenuActsOnTheFileUnderThePointer() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const QPoint at = program.centreOf("sub/small.zip");
    QTest::mousePress(map, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, map->mapToGlobal(at));
    QApplication::sendEvent(map, &menu);
    QTRY_VERIFY(form.PopupMenu1->isVisible());
    QVERIFY(form.PopupMenuExecExplorer->isEnabled());
    QCOMPARE(form.ListView1->selectedRows(), std::vector<int>{program.placeOf("sub/small.zip")});
    form.PopupMenu1->close();
    QTest::mouseRelease(map, Qt::RightButton, {}, at);
}

void MapTest::aResultsFileDrawsTheSamePicture() {
    MapProgram program;
    TForm1& form = program.form1;
    std::vector<QRect> shown;
    const char* files[] = {"big.iso", "sub/mid.mkv", "sub/small.zip"};
    for (const char* file : files) shown.push_back(form.MapView1->rowRect(program.rowOf(file)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.lumbrix"));
    QVERIFY(form.resultsFile().saveFile(path, true));
    QVERIFY(form.resultsFile().openFile(path, true));
    QTRY_VERIFY(form.MapView1->upToDate());
    for (std::size_t i = 0; i < std::size(files); ++i)
        QCOMPARE(form.MapView1->rowRect(program.rowOf(files[i])), shown[i]);
}

// Files newer than the days chosen leave the size list, and stay on the map where they were,
// greyed; a click there selects no row, so no command acts on a file the list does not show. "Now"
// is taken again when new results are shown.
void MapTest::theAgeFilterHidesNewerFilesFromTheListAndGreysThemOnTheMap() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    constexpr std::int64_t kNow = 1'780'000'000;
    constexpr std::int64_t kDay = 86'400;
    QVERIFY(program.tree.setModified("big.iso", kNow - 400 * kDay));
    QVERIFY(program.tree.setModified("sub/mid.mkv", kNow - 10 * kDay));
    QVERIFY(program.tree.setModified("sub/small.zip", kNow - 40 * kDay));
    AgeFilterBar* bar = form.ListFilterBar1;
    std::int64_t now = kNow;
    bar->setClock([&now] { return FileTime(now) * 1'000'000'000; });
    program.search(program.tree.path());
    const auto listed = [&form, &program] {
        std::vector<std::string> files;
        for (int row = 0; row < form.ListView1->rowCount(); ++row)
            files.push_back(
                program.row(form.ListView1, row).substr(program.tree.path().size() + 1));
        return files;
    };
    const auto colourOf = [&](const char* file) {
        form.PageControl1->setCurrentWidget(form.TabSheetMap);
        [&] { QTRY_VERIFY(map->upToDate()); }();
        // The grab is in device pixels: twice the widget's at a scale factor of 2.
        const QImage picture = map->grab().toImage();
        return picture.pixelColor(
            (QPointF(program.centreOf(file)) * picture.devicePixelRatio()).toPoint());
    };
    const QRect tile = map->rowRect(program.rowOf("sub/mid.mkv"));
    QVERIFY(colourOf("sub/mid.mkv").hsvSaturation() > 60);

    // From the keyboard, on the list's page: the check box, then 30 days typed in.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    bar->checkBox()->setFocus();
    QTest::keyClick(bar->checkBox(), Qt::Key_Space);
    QVERIFY(bar->filter().active());
    QCOMPARE(listed(), (std::vector<std::string>{"big.iso"}));
    bar->daysBox()->setFocus();
    bar->daysBox()->selectAll();
    QTest::keyClicks(bar->daysBox(), QStringLiteral("30"));
    QTest::keyClick(bar->daysBox(), Qt::Key_Return);
    QCOMPARE(listed(), (std::vector<std::string>{"big.iso", "sub/small.zip"}));
    QCOMPARE(bar->checkBox()->accessibleName(), QStringLiteral("30 日より古いﾌｧｲﾙだけ表示"));

    QVERIFY(colourOf("sub/mid.mkv").hsvSaturation() < 20);
    QVERIFY(colourOf("sub/small.zip").hsvSaturation() > 60);
    QCOMPARE(map->rowRect(program.rowOf("sub/mid.mkv")), tile);
    form.ListView1->selectRow(0);
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("sub/mid.mkv"));
    QCOMPARE(form.ListView1->selectedCount(), 0);
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::Folder);

    // A month later, the same files searched again: the new one is old enough too.
    now += 31 * kDay;
    program.search(program.tree.path());
    QCOMPARE(listed(), (std::vector<std::string>{"big.iso", "sub/mid.mkv", "sub/small.zip"}));
    QVERIFY(colourOf("sub/mid.mkv").hsvSaturation() > 60);
    now = kNow;
    bar->checkBox()->setChecked(false);
    QCOMPARE(listed().size(), 3u);
}

// Run at a scale factor of 2 too (see CMakeLists.txt): a file's rectangle covers exactly the
// device pixels its edges round to, which a picture drawn at widget pixels and scaled up misses
// at every edge that falls inside a widget pixel.
void MapTest::thePictureHasAPixelForEachDevicePixel() {
    MapProgram program;
    MapView* map = program.form1.MapView1;
    const qreal ratio = map->devicePixelRatioF();
    struct Drawn {
        QRectF rect;
        int hue;
    };
    std::vector<Drawn> files;
    for (const char* file : {"big.iso", "sub/mid.mkv", "sub/small.zip"}) {
        const RowId row = program.rowOf(file);
        map->selectRow(row);
        QVERIFY(map->markedTile() && map->markedTile()->id == row);
        files.push_back(
            {map->markedTile()->rect,
             MapView::kindColour(fileKindOf(program.form1.resultStore().name(row))).hsvHue()});
    }
    map->selectFolder(kNoFolder);
    QVERIFY(!map->markedTile());
    const QImage picture = map->grab().toImage();
    QCOMPARE(picture.size(), (QSizeF(map->size()) * ratio).toSize());

    const auto edge = [ratio](qreal at) { return int(std::lround(at * ratio)); };
    const auto ofKind = [&picture](int x, int y, int hue) {
        const int at = picture.pixelColor(x, y).hsvHue();
        return at >= 0 && std::abs(at - hue) <= 6;
    };
    for (const Drawn& file : files) {
        const int left = edge(file.rect.left());
        const int right = edge(file.rect.right());
        const int top = edge(file.rect.top());
        const int bottom = edge(file.rect.bottom());
        const int x = (left + right) / 2;
        const int y = (top + bottom) / 2;
        QVERIFY(ofKind(left, y, file.hue) && ofKind(right - 1, y, file.hue));
        QVERIFY(ofKind(x, top, file.hue) && ofKind(x, bottom - 1, file.hue));
        QVERIFY(!ofKind(left - 1, y, file.hue) && !ofKind(right, y, file.hue));
        QVERIFY(!ofKind(x, top - 1, file.hue) && !ofKind(x, bottom, file.hue));
    }
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::MapTest)
#include "MapTest.moc"
