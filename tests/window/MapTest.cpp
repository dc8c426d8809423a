#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <mutex>
#include <set>

#include "AgeFilterBar.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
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
    void keysMoveTheMarkAndTheListAndFolderPageFollow();
    void aClickOnATileSelectsItsFolderOnTheFolderPage();
    void aFilesFolderIsZoomedIntoFromTheMenuCtrlDoubleClickAndKeys();
    void theLegendShowsEveryColourWholeAtAnyWidth();
    void theStatusBarDropsTheMapsTextOnANewPictureAndOnAnotherPage();
};

namespace {

// A searched tree of three listed files, two of them in a subfolder, shown on the map page.
struct MapProgram : Program {
    MapProgram() {
        // The sizes are 8, 5 and 3 MiB, so big.iso weighs as much as the whole of sub (5 + 3).
        tree.sparse("big.iso", 8 << 20);
        tree.folder("sub");
        tree.sparse("sub/mid.mkv", 5 << 20);
        tree.sparse("sub/small.zip", 3 << 20);
        search(tree.path());
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        // Rectangles are read straight after construction, so the layout has to be finished here.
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
    FolderId subFolder() const { return form1.resultStore().folder(rowOf("sub/mid.mkv")); }
    // The folder current on the folder page.
    FolderId folderPageFolder() const {
        const FolderSizePage& page = *form1.FolderPage1;
        return page.model()->folderAt(page.tree()->currentIndex());
    }
    // Records the files the window opens instead of opening them.
    std::shared_ptr<std::vector<std::string>> recordOpened() {
        auto opened = std::make_shared<std::vector<std::string>>();
        auto lock = std::make_shared<std::mutex>();
        form1.fileActions().setOpener([opened, lock](const std::string& path, std::string&) {
            const std::lock_guard guard(*lock);
            opened->push_back(path);
            return true;
        });
        openedLock = lock;
        return opened;
    }
    std::vector<std::string> opened(const std::shared_ptr<std::vector<std::string>>& files) const {
        const std::lock_guard guard(*openedLock);
        return *files;
    }

    TestTree tree;
    std::shared_ptr<std::mutex> openedLock;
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
    // 5 << 20 bytes is 5,242,880, shown with digit grouping.
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("sub/mid.mkv  5,242,880 ﾊﾞｲﾄ")));
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("sub/mid.mkv"));
    QCOMPARE(form.ListView1->selectedRows(), std::vector<int>{program.placeOf("sub/mid.mkv")});
    QCOMPARE(map->markedTile()->id, program.rowOf("sub/mid.mkv"));

    // The window's own status comes back once the map is left.
    const QString own = QStringLiteral("検索終了");
    form.setStatusText(own);
    QTest::mouseMove(map, program.centreOf("big.iso"));
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("big.iso")));
    // Changing the page hides the map without any further mouse movement, and the status must be
    // back by the time this call returns.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QCOMPARE(form.StatusBar1->text(), own);
    form.PageControl1->setCurrentWidget(form.TabSheetMap);

    // A row chosen in the list is marked on the map.
    form.ListView1->setCurrentIndex(
        form.ListView1->resultModel()->index(program.placeOf("big.iso"), 0));
    QVERIFY(map->markedTile());
    // A tile's id may be a row or a folder, so the kind is checked before the id is compared with
    // a row.
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::File);
    QCOMPARE(map->markedTile()->id, program.rowOf("big.iso"));

    // A click on a folder's frame selects no file.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(1, 1));
    // big.iso was selected just before, so zero shows that the click cleared the selection.
    QCOMPARE(form.ListView1->selectedCount(), 0);
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::Folder);
}

void MapTest::doubleClicksOpenFilesAndZoomIntoFolders() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const auto opened = program.recordOpened();
    QTest::mouseDClick(map, Qt::LeftButton, {}, program.centreOf("big.iso"));
    QTRY_COMPARE(program.opened(opened), std::vector<std::string>{program.tree / "big.iso"});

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
    QTRY_VERIFY(form.MapPage1->menu()->isVisible());
    QVERIFY(form.PopupMenuExecExplorer->isEnabled());
    QCOMPARE(form.ListView1->selectedRows(), std::vector<int>{program.placeOf("sub/small.zip")});
    form.MapPage1->menu()->close();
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
    // Row ids are looked up again by path, since the rows now come from the opened file; the
    // rectangles must match to the pixel.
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

// The keyboard reaches what the mouse does: every move marks a tile that holds no others and
// selects it as a click would, in the size list and on the folder page.
void MapTest::keysMoveTheMarkAndTheListAndFolderPageFollow() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const ResultStore& store = form.resultStore();
    const auto opened = program.recordOpened();
    form.activateWindow();
    map->setFocus();
    QTRY_VERIFY(map->hasFocus());
    const auto followed = [&] {
        const TreemapTile* tile = map->markedTile();
        QVERIFY(tile);
        QVERIFY(tile->kind == TreemapTile::Kind::File || tile->kind == TreemapTile::Kind::Rest);
        if (tile->kind == TreemapTile::Kind::File) {
            QCOMPARE(form.ListView1->selectedCount(), 1);
            QCOMPARE(form.ListView1->resultModel()->rowId(form.ListView1->selectedRows().front()),
                     RowId(tile->id));
            QCOMPARE(program.folderPageFolder(), store.folder(tile->id));
        } else {
            QCOMPARE(form.ListView1->selectedCount(), 0);
            QCOMPARE(program.folderPageFolder(), FolderId(tile->id));
        }
    };

    // Nothing marked: an arrow starts at the first tile, as Home does; End goes to the last.
    QTest::keyClick(map, Qt::Key_Right);
    followed();
    const QRectF first = map->markedTile()->rect;
    QTest::keyClick(map, Qt::Key_End);
    followed();
    QVERIFY(map->markedTile()->rect != first);
    QTest::keyClick(map, Qt::Key_Home);
    QCOMPARE(map->markedTile()->rect, first);

    // From the big file towards the subfolder, whichever side it lies on: into the subfolder.
    const QRect big = map->rowRect(program.rowOf("big.iso"));
    const QRect mid = map->rowRect(program.rowOf("sub/mid.mkv"));
    const Qt::Key towards = mid.left() >= big.right()   ? Qt::Key_Right
                            : mid.right() <= big.left() ? Qt::Key_Left
                            : mid.top() >= big.bottom() ? Qt::Key_Down
                                                        : Qt::Key_Up;
    form.ListView1->setCurrentIndex(
        form.ListView1->resultModel()->index(program.placeOf("big.iso"), 0));
    QTest::keyClick(map, towards);
    followed();
    QCOMPARE(map->markedTile()->kind == TreemapTile::Kind::File
                 ? store.folder(map->markedTile()->id)
                 : FolderId(map->markedTile()->id),
             program.subFolder());

    // A folder that shows what it holds is entered at its largest file; Enter opens a file, as
    // a double-click does.
    map->selectFolder(program.subFolder());
    QVERIFY(map->markedTile()->kind == TreemapTile::Kind::Folder);
    QTest::keyClick(map, Qt::Key_Down);
    followed();
    QCOMPARE(map->markedTile()->id, program.rowOf("sub/mid.mkv"));
    QTest::keyClick(map, Qt::Key_Return);
    QTRY_COMPARE(program.opened(opened), std::vector<std::string>{program.tree / "sub/mid.mkv"});

    // The mark shows where the keys start while the map has the focus, and only then: the
    // focus line is drawn inside the marked tile.
    QTRY_VERIFY(map->upToDate());
    const QImage focused = map->grab().toImage();
    form.ListView1->setFocus();
    QTRY_VERIFY(!map->hasFocus());
    const QImage unfocused = map->grab().toImage();
    QVERIFY(focused != unfocused);
    const QRectF mark = QRectF(map->rowRect(program.rowOf("sub/mid.mkv"))).adjusted(-1, -1, 1, 1);
    const qreal ratio = focused.devicePixelRatio();
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                QVERIFY2(mark.contains(QPointF(x, y) / ratio), qPrintable(QString::number(x)));
}

void MapTest::aClickOnATileSelectsItsFolderOnTheFolderPage() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const FolderId top = form.resultStore().folder(program.rowOf("big.iso"));
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("sub/mid.mkv"));
    QCOMPARE(program.folderPageFolder(), program.subFolder());
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("big.iso"));
    QCOMPARE(program.folderPageFolder(), top);
    QTest::mouseClick(map, Qt::LeftButton, {}, program.centreOf("sub/small.zip"));
    // Shown when the page is turned, the map's file still selected in the list.
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QTreeView* tree = form.FolderPage1->tree();
    QCOMPARE(program.folderPageFolder(), program.subFolder());
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())));
    QCOMPARE(form.ListView1->selectedRows(), std::vector<int>{program.placeOf("sub/small.zip")});
}

void MapTest::aFilesFolderIsZoomedIntoFromTheMenuCtrlDoubleClickAndKeys() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const FolderId sub = program.subFolder();
    const FolderId out = form.resultStore().parentFolder(sub);
    const auto opened = program.recordOpened();

    // The context menu on a file: the zoom commands above the window's.
    const QPoint at = program.centreOf("sub/small.zip");
    QTest::mousePress(map, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, map->mapToGlobal(at));
    QApplication::sendEvent(map, &menu);
    QMenu* popup = form.MapPage1->menu();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->actions().front(), map->zoomInAction());
    QVERIFY(popup->actions().contains(form.PopupMenuExecExplorer));
    QVERIFY(map->zoomInAction()->isEnabled());
    QVERIFY(!map->zoomOutAction()->isEnabled());
    map->zoomInAction()->trigger();
    popup->close();
    QTest::mouseRelease(map, Qt::RightButton, {}, at);
    QCOMPARE(map->zoomFolder(), sub);
    // Its folder is shown already; out is one folder up.
    QVERIFY(!map->zoomInAction()->isEnabled());
    QVERIFY(map->zoomOutAction()->isEnabled());
    map->zoomOutAction()->trigger();
    QCOMPARE(map->zoomFolder(), out);
    QTRY_VERIFY(map->upToDate());

    // Ctrl and a double-click inside a file: its folder, the file not opened.
    QTest::mouseDClick(map, Qt::LeftButton, Qt::ControlModifier, program.centreOf("sub/mid.mkv"));
    QCOMPARE(map->zoomFolder(), sub);
    QTest::keyClick(map, Qt::Key_Backspace);
    QCOMPARE(map->zoomFolder(), out);
    QTRY_VERIFY(map->upToDate());

    // Ctrl+Enter on the file the list selected, then Backspace.
    form.ListView1->setCurrentIndex(
        form.ListView1->resultModel()->index(program.placeOf("sub/small.zip"), 0));
    QTest::keyClick(map, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(map->zoomFolder(), sub);
    QTest::keyClick(map, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(map->zoomFolder(), sub);
    // Nothing marked is no folder to zoom into, nor a way out.
    map->selectFolder(kNoFolder);
    QTest::keyClick(map, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(map->zoomFolder(), sub);
    QTest::keyClick(map, Qt::Key_Backspace);
    QCOMPARE(map->zoomFolder(), out);
    QTest::qWait(50);
    QCOMPARE(program.opened(opened), std::vector<std::string>{});
}

// The legend names every colour the map draws, folders included, each entry whole: in lines as
// the page's width needs at the designed size, on one line where there is room.
void MapTest::theLegendShowsEveryColourWholeAtAnyWidth() {
    MapProgram program;
    TForm1& form = program.form1;
    QWidget* legend = form.MapPage1->legend();
    const auto entries = [legend] {
        QList<QWidget*> shown;
        for (QWidget* entry : legend->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (entry->isVisible()) shown.append(entry);
        return shown;
    };
    const auto colours = [&entries] {
        std::vector<QRgb> found;
        for (QWidget* entry : entries()) {
            const auto* swatch = entry->findChild<QLabel*>(QStringLiteral("MapLegendColour"));
            found.push_back(swatch->pixmap().toImage().pixel(0, 0));
        }
        std::ranges::sort(found);
        return found;
    };
    const auto expected = [](bool heldBack) {
        std::vector<QRgb> drawn;
        for (int kind = 0; kind < kFileKindCount; ++kind)
            drawn.push_back(MapView::kindColour(FileKind(kind)).rgb());
        drawn.push_back(MapView::restColour().rgb());
        drawn.push_back(MapView::folderColour(2).rgb());
        if (heldBack) drawn.push_back(MapView::heldBackColour().rgb());
        std::ranges::sort(drawn);
        return drawn;
    };
    const auto lines = [&] {
        std::set<int> tops;
        const QRect page = form.MapPage1->rect();
        for (QWidget* entry : entries()) {
            const QRect on = QRect(entry->mapTo(form.MapPage1, QPoint(0, 0)), entry->size());
            [&] { QVERIFY2(page.contains(on), qPrintable(entry->accessibleName())); }();
            [&] { QVERIFY(entry->width() >= entry->sizeHint().width()); }();
            for (QLabel* part : entry->findChildren<QLabel*>())
                [&] { QVERIFY(part->width() >= part->sizeHint().width()); }();
            for (QWidget* other : entries())
                if (other != entry)
                    [&] { QVERIFY(!other->geometry().intersects(entry->geometry())); }();
            tops.insert(entry->y());
        }
        return tops.size();
    };

    QCOMPARE(form.size(), QSize(373, 298));
    QCOMPARE(colours(), expected(false));
    QVERIFY(lines() > 1);
    QVERIFY(form.MapView1->height() > 100);
    form.ListFilterBar1->checkBox()->setChecked(true);
    QCOMPARE(colours(), expected(true));
    QVERIFY(lines() > 1);
    form.resize(1600, 1000);
    QTRY_COMPARE(lines(), std::size_t(1));
    form.ListFilterBar1->checkBox()->setChecked(false);
    QCOMPARE(colours(), expected(false));
}

// Whatever the pointer was over is gone with its picture: the status bar says the window's own
// status again, and keeps it when the page is turned.
void MapTest::theStatusBarDropsTheMapsTextOnANewPictureAndOnAnotherPage() {
    MapProgram program;
    TForm1& form = program.form1;
    MapView* map = form.MapView1;
    const QString own = QStringLiteral("検索終了");
    form.setStatusText(own);
    // Sent as they come, apart from what QTest remembers of the mouse in earlier tests.
    const auto hover = [map](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, {}, {});
        QApplication::sendEvent(map, &move);
    };
    hover(program.centreOf("sub/mid.mkv"));
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("mid.mkv")));
    map->selectFolder(program.subFolder());
    QTest::keyClick(map, Qt::Key_Return);
    QTRY_VERIFY(map->upToDate());
    QCOMPARE(form.StatusBar1->text(), own);

    hover(program.centreOf("sub/small.zip"));
    QTRY_VERIFY(form.StatusBar1->text().contains(QStringLiteral("small.zip")));
    form.resize(form.width() + 40, form.height());
    QTRY_VERIFY(map->upToDate());
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QCOMPARE(form.StatusBar1->text(), own);
    QCOMPARE(form.StatusBar1->toolTip(), own);
}

}  // namespace lumbrix::test

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(lumbrix::test::MapTest)
#include "MapTest.moc"
