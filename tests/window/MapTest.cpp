#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <mutex>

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
