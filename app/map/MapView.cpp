#include "MapView.h"

#include <QAction>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "RowText.h"

namespace lumbrix {

// Members are initialised in the order declared: `store` and `layout` read `shown`, because
// `results` has been moved from by then. The weight function holds a bare pointer to the value,
// which the `shown` member keeps alive beside the layout.
struct MapView::Index {
    explicit Index(std::shared_ptr<const ShownResults> results)
        : shown(std::move(results)),
          store(shown->store()),
          layout(*store, *shown->tree(), shown->removedRows(),
                 // Without totals (a run cancelled), a folder weighs what is listed below it.
                 [value = shown.get()](FolderId folder) {
                     return value->hasTotals() ? value->totals(folder).size : 0;
                 }) {}
    std::shared_ptr<const ShownResults> shown;
    std::shared_ptr<const ResultStore> store;
    TreemapLayout layout;
};

namespace {

// Rectangles at least this many device pixels wide and high get the cushion's light-to-dark
// gradient and an edge; smaller ones are filled flat, which is all a few pixels can show.
constexpr int kCushionLeast = 4;

// The device pixels a rectangle of the layout covers: each edge rounded to the nearest pixel
// boundary, so that neighbours share their edge, a frame is whole pixels wide and no fill or edge
// is blended across half a pixel.
QRect devicePixels(const QRectF& rect, qreal ratio) {
    const auto edge = [ratio](qreal at) { return int(std::lround(at * ratio)); };
    return QRect(QPoint(edge(rect.left()), edge(rect.top())),
                 QPoint(edge(rect.right()) - 1, edge(rect.bottom()) - 1));
}

void fillCushion(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.width() < kCushionLeast || rect.height() < kCushionLeast) {
        painter.fillRect(rect, colour);
        return;
    }
    QLinearGradient cushion(rect.topLeft(), rect.bottomRight());
    cushion.setColorAt(0, colour.lighter(135));
    cushion.setColorAt(1, colour.darker(135));
    painter.fillRect(rect, cushion);
    painter.setPen(colour.darker(190));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// What is not of the marked kind: most of its colour gone to a light grey, so that the marked
// tiles stand out while the shapes around them still show.
QColor faded(const QColor& colour) {
    constexpr int kKept = 25;  // percent
    const auto mix = [](int from, int grey) { return (from * kKept + grey * (100 - kKept)) / 100; };
    return QColor(mix(colour.red(), 0xe4), mix(colour.green(), 0xe4), mix(colour.blue(), 0xe4));
}

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The commands' keys are the map's own (keyPressEvent); their texts name the keys where a menu
    // shows a shortcut, in our words: Qt's Japanese name of Backspace is misspelt.
    mZoomIn = new QAction(QStringLiteral("ﾌｫﾙﾀﾞを拡大表示(&Z)\tCtrl+Enter"), this);
    mZoomIn->setObjectName(QStringLiteral("MapMenuZoomIn"));
    mZoomOut = new QAction(QStringLiteral("上のﾌｫﾙﾀﾞを表示(&U)\tBackspace"), this);
    mZoomOut->setObjectName(QStringLiteral("MapMenuZoomOut"));
    connect(mZoomIn, &QAction::triggered, this, &MapView::zoomIntoMarkedFolder);
    connect(mZoomOut, &QAction::triggered, this, &MapView::zoomOut);
    updateZoomActions();
}

// The worker holds what it reads; it is only told to stop, never waited for.
MapView::~MapView() {
    if (mStop) *mStop = true;
}

QColor MapView::kindColour(FileKind kind) {
    switch (kind) {
        case FileKind::Video:
            return QColor(0x9b, 0x59, 0xb6);
        case FileKind::Image:
            return QColor(0x3c, 0xa5, 0x5c);
        case FileKind::Archive:
            return QColor(0xe6, 0x7e, 0x22);
        case FileKind::DiskImage:
            return QColor(0xc0, 0x39, 0x2b);
        case FileKind::Document:
            return QColor(0x34, 0x7d, 0xc9);
        case FileKind::Code:
            return QColor(0x1a, 0xae, 0xa8);
        case FileKind::Other:
            break;
    }
    return QColor(0xd4, 0xb1, 0x6a);
}

QString MapView::kindCaption(FileKind kind) {
    switch (kind) {
        case FileKind::Video:
            return QStringLiteral("動画･音楽");
        case FileKind::Image:
            return QStringLiteral("画像");
        case FileKind::Archive:
            return QStringLiteral("圧縮ﾌｧｲﾙ");
        case FileKind::DiskImage:
            return QStringLiteral("ﾃﾞｨｽｸｲﾒｰｼﾞ");
        case FileKind::Document:
            return QStringLiteral("文書");
        case FileKind::Code:
            return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ");
        case FileKind::Other:
            break;
    }
    return QStringLiteral("その他");
}

QColor MapView::restColour() { return QColor(0xc8, 0xc8, 0xc8); }

QColor MapView::folderColour(std::uint16_t depth) {
    const int grey = std::max(0x38, 0x90 - 0x0c * int(depth));
    return QColor(grey, grey, grey + 0x08);
}

// Lighter than the rest, so that a held-back file stands apart from the small files around it.
QColor MapView::heldBackColour() { return QColor(0xe8, 0xe8, 0xe8); }

void MapView::setAgeFilter(const AgeFilter& filter) {
    if (filter == mAgeFilter) return;
    mAgeFilter = filter;
    relayout();
}

bool MapView::heldBack(const TreemapTile& tile) const {
    return tile.kind == TreemapTile::Kind::File && mStore &&
           !mPicture.ageFilter.lets(mStore->modified(tile.id));
}

void MapView::setResults(std::shared_ptr<const ShownResults> shown) {
    if (mStop) *mStop = true;
    mPictures.drop();
    if (shown && !shown->tree()) shown.reset();
    mShown = std::move(shown);
    mStore = mShown ? mShown->store() : nullptr;
    mIndex.reset();
    mPicture = Picture();
    mMark = MarkKind::None;
    mMarkedTile = -1;
    stopPointing();
    mKindFilter.reset();
    if (mZoom != kNoFolder) {
        mZoom = kNoFolder;
        Q_EMIT zoomChanged(mZoom);
    }
    updateZoomActions();
    update();
    relayout();
}

void MapView::followResults(std::shared_ptr<const ShownResults> shown) {
    if (!mShown || !shown || shown->store() != mStore ||
        shown->removedRows() == mShown->removedRows())
        return;
    mShown = std::move(shown);
    // A folder shown whole that is gone gives way to every searched folder.
    if (mZoom != kNoFolder && mShown->folderRemoved(mZoom)) {
        mZoom = kNoFolder;
        Q_EMIT zoomChanged(mZoom);
    }
    updateZoomActions();
    // The index is made again with the rows left out; the picture shown stays until then.
    if (mStop) *mStop = true;
    mPictures.drop();
    mIndex.reset();
    relayout();
}

bool MapView::upToDate() const {
    return !mPictures.pending() && mPicture.index == mIndex && !mPicture.image.isNull() &&
           mPicture.size == size() && mPicture.ratio == devicePixelRatioF() &&
           mPicture.zoom == mZoom && mPicture.ageFilter == mAgeFilter &&
           mPicture.kindFilter == mKindFilter;
}

void MapView::setKindFilter(std::shared_ptr<const KindFilter> filter) {
    if (filter == mKindFilter) return;
    mKindFilter = std::move(filter);
    relayout();
}

void MapView::relayout() {
    if (!mStore || !isVisible() || width() <= 0 || height() <= 0) return;
    if (mPictures.pending()) {
        // The worker's picture is out of date: it stops, and its end starts the next.
        if (mStop) *mStop = true;
        return;
    }
    if (!upToDate()) startWorker();
}

void MapView::startWorker() {
    mStop = std::make_shared<std::atomic<bool>>(false);
    mPictures.run(
        [index = mIndex, shown = mShown, zoom = mZoom, size = size(),
         ratio = devicePixelRatioF(), ageFilter = mAgeFilter, kindFilter = mKindFilter,
         stop = mStop](const std::atomic<bool>&) {
            return makePicture(index ? index : std::make_shared<const Index>(shown), zoom, size,
                               ratio, ageFilter, kindFilter, *stop);
        },
        [this](Picture picture) { pictureMade(std::move(picture)); });
}

MapView::Picture MapView::makePicture(std::shared_ptr<const Index> index, FolderId zoom,
                                      QSize size, qreal ratio, const AgeFilter& ageFilter,
                                      std::shared_ptr<const KindFilter> kindFilter,
                                      const std::atomic<bool>& stop) {
    Picture picture;
    picture.index = std::move(index);
    picture.zoom = zoom;
    picture.size = size;
    picture.ratio = ratio;
    picture.ageFilter = ageFilter;
    picture.kindFilter = std::move(kindFilter);
    picture.tiles = picture.index->layout.layout(zoom, QRectF(QPointF(0, 0), QSizeF(size)), &stop);
    picture.stopped = stop.load();
    if (!picture.stopped)
        picture.image = draw(*picture.index->store, picture.tiles, size, ratio, picture.ageFilter,
                             picture.kindFilter.get());
    return picture;
}

QImage MapView::draw(const ResultStore& store, const std::vector<TreemapTile>& tiles, QSize size,
                     qreal ratio, const AgeFilter& ageFilter, const KindFilter* kindFilter) {
    const auto shade = [kindFilter](const QColor& colour, bool marked) {
        return kindFilter && !marked ? faded(colour) : colour;
    };
    QImage image(devicePixels(QRectF(QPointF(0, 0), QSizeF(size)), ratio).size(),
                 QImage::Format_RGB32);
    image.fill(shade(folderColour(0), false));
    {
        // Drawn in device pixels: the ratio is set once the picture is complete, or the painter
        // would scale every rectangle back to widget pixels.
        QPainter painter(&image);
        for (const TreemapTile& tile : tiles) {
            const QRect rect = devicePixels(tile.rect, ratio);
            switch (tile.kind) {
                case TreemapTile::Kind::Top:
                    break;
                case TreemapTile::Kind::Folder:
                    painter.fillRect(rect, shade(folderColour(tile.depth), false));
                    break;
                case TreemapTile::Kind::File:
                    fillCushion(painter, rect,
                                ageFilter.lets(store.modified(tile.id))
                                    ? shade(kindColour(fileKindOf(store.name(tile.id))),
                                            kindFilter && kindFilter->admits(store, tile.id))
                                    : heldBackColour());
                    break;
                case TreemapTile::Kind::Rest:
                    fillCushion(painter, rect, shade(restColour(), false));
                    break;
            }
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

void MapView::pictureMade(Picture picture) {
    if (!mIndex) mIndex = picture.index;
    if (!picture.stopped) {
        mPicture = std::move(picture);
        // The tile pointed at is of the picture gone: its text would stay in the status bar,
        // and on other pages, until the pointer moves over the map again.
        stopPointing();
        resolveMark();
        update();
        Q_EMIT pictureShown();
    }
    relayout();
}

// Tiles are in the picture's pixels, which differ from the widget's until the picture for a new
// size arrives. With a 400 x 300 picture in an 800 x 600 widget, a tile at (10, 20) of 30 x 40
// becomes one at (20, 40) of 60 x 80. tileAt() does the inverse.
QRectF MapView::widgetRect(const TreemapTile& tile) const {
    if (mPicture.size.isEmpty()) return {};
    const double x = double(width()) / mPicture.size.width();
    const double y = double(height()) / mPicture.size.height();
    const QRectF& r = tile.rect;
    return {r.left() * x, r.top() * y, r.width() * x, r.height() * y};
}

int MapView::tileAt(QPointF point) const {
    if (mPicture.tiles.empty() || width() <= 0 || height() <= 0) return -1;
    const QPointF at(point.x() * mPicture.size.width() / width(),
                     point.y() * mPicture.size.height() / height());
    return TreemapLayout::hit(mPicture.tiles, at);
}

QRect MapView::rowRect(RowId row) const {
    for (const TreemapTile& tile : mPicture.tiles)
        if (tile.kind == TreemapTile::Kind::File && tile.id == row)
            return widgetRect(tile).toAlignedRect();
    return {};
}

const TreemapTile* MapView::markedTile() const {
    return mMarkedTile < 0 ? nullptr : &mPicture.tiles[std::size_t(mMarkedTile)];
}

void MapView::selectRow(RowId row) {
    mMark = MarkKind::Row;
    mMarkId = row;
    resolveMark();
    update();
}

void MapView::selectFolder(FolderId folder) {
    mMark = MarkKind::Folder;
    mMarkId = folder;
    resolveMark();
    update();
}

void MapView::resolveMark() {
    mMarkedTile = -1;
    updateZoomActions();
    if (mMark == MarkKind::None || !mStore || mPicture.tiles.empty()) return;
    const std::vector<TreemapTile>& tiles = mPicture.tiles;
    FolderId folder = mMarkId;
    if (mMark == MarkKind::Row) {
        if (mMarkId >= mStore->rowCount()) return;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            if (tiles[t].kind == TreemapTile::Kind::File && tiles[t].id == mMarkId) {
                mMarkedTile = int(t);
                return;
            }
        }
        folder = mStore->folder(mMarkId);
    }
    if (folder >= mStore->folderCount()) return;
    std::unordered_set<FolderId> around;
    for (FolderId f = folder; f != kNoFolder; f = mStore->parentFolder(f)) around.insert(f);
    int deepest = -1;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const TreemapTile& tile = tiles[t];
        if (tile.kind == TreemapTile::Kind::Folder && around.contains(tile.id) &&
            (deepest < 0 || tile.depth > tiles[std::size_t(deepest)].depth))
            deepest = int(t);
    }
    mMarkedTile = deepest;
}

void MapView::markTile(int tile) {
    const TreemapTile& marked = mPicture.tiles[std::size_t(tile)];
    mMark = marked.kind == TreemapTile::Kind::File ? MarkKind::Row : MarkKind::Folder;
    mMarkId = marked.id;
    mMarkedTile = tile;
    updateZoomActions();
    update();
}

void MapView::markByKey(int tile) {
    markTile(tile);
    const TreemapTile& marked = mPicture.tiles[std::size_t(tile)];
    if (heldBack(marked))
        Q_EMIT folderActivated(mStore->folder(marked.id));
    else if (marked.kind == TreemapTile::Kind::File)
        Q_EMIT rowActivated(marked.id);
    else if (marked.id != kNoFolder)
        Q_EMIT folderActivated(marked.id);
}

FolderId MapView::markedFolder() const {
    if (!mStore) return kNoFolder;
    FolderId folder = kNoFolder;
    if (mMark == MarkKind::Row && mMarkId < mStore->rowCount())
        folder = mStore->folder(mMarkId);
    else if (mMark == MarkKind::Folder && mMarkId < mStore->folderCount())
        folder = mMarkId;
    if (folder == kNoFolder || !mShown || mShown->folderRemoved(folder)) return kNoFolder;
    return folder;
}

void MapView::zoomIntoMarkedFolder() {
    // Nothing marked is no folder to show, not every searched folder.
    if (const FolderId folder = markedFolder(); folder != kNoFolder) zoomInto(folder);
}

void MapView::updateZoomActions() {
    const FolderId folder = markedFolder();
    mZoomIn->setEnabled(folder != kNoFolder && folder != mZoom);
    mZoomOut->setEnabled(mStore && mZoom != kNoFolder);
}

void MapView::zoomInto(FolderId folder) {
    if (folder == mZoom || !mStore || (folder != kNoFolder && folder >= mStore->folderCount()))
        return;
    mZoom = folder;
    Q_EMIT zoomChanged(mZoom);
    updateZoomActions();
    relayout();
}

void MapView::zoomOut() {
    if (mZoom == kNoFolder || !mStore) return;
    const FolderId from = mZoom;
    // Folders that only lead to the one shown draw the same picture: out past them at once.
    FolderId out = mStore->parentFolder(from);
    // If the folder shown lies in B, B lies in A and only B is passed through, one call leads to
    // A. Without an index the step is just to the parent.
    while (mIndex && out != kNoFolder && mIndex->layout.passesThrough(out))
        out = mStore->parentFolder(out);
    zoomInto(out);
    // The folder just left is marked, so that it stands out in the wider picture and, if it is
    // drawn there, Enter leads back into it.
    selectFolder(from);
}

QString MapView::describe(const TreemapTile& tile) const {
    switch (tile.kind) {
        case TreemapTile::Kind::Top:
            break;
        case TreemapTile::Kind::File:
            return QStringLiteral("%1  %2").arg(RowText::name(mStore->filePath(tile.id)),
                                                sizeText(tile.size));
        case TreemapTile::Kind::Folder:
            return QStringLiteral("%1  %2").arg(RowText::name(mStore->folderPath(tile.id)),
                                                sizeText(tile.size));
        case TreemapTile::Kind::Rest:
            if (tile.id == kNoFolder) break;
            return QStringLiteral("%1  小さなﾌｧｲﾙ %2")
                .arg(RowText::name(mStore->folderPath(tile.id)), sizeText(tile.size));
    }
    return sizeText(tile.size);
}

QString MapView::sizeText(std::uint64_t bytes) const {
    if (!mSizeFormat.inUnits()) return RowText::byteCount(bytes);
    return QStringLiteral("%1 (%2)").arg(mSizeFormat.text(bytes), RowText::byteCount(bytes));
}

void MapView::paintEvent(QPaintEvent*) {
    // The device pixel ratio changes without a resize when the window moves to a screen of
    // another scale; the first paint after it asks for a picture at the new ratio.
    if (!mPictures.pending() && !upToDate()) relayout();
    QPainter painter(this);
    if (mPicture.image.isNull()) {
        painter.fillRect(rect(), palette().window());
        if (mStore)
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("ﾏｯﾌﾟを作成しています..."));
        return;
    }
    if (mPicture.size == size() && mPicture.ratio == devicePixelRatioF())
        painter.drawImage(0, 0, mPicture.image);
    else
        painter.drawImage(QRectF(rect()), mPicture.image);
    const TreemapTile* tile = markedTile();
    if (tile) {
        const QRectF mark = widgetRect(*tile).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(mark);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(mark);
    }
    if (hasFocus()) {
        // Where the arrow keys start from: a dotted line inside the mark, black on white so that
        // it shows on every colour, or inside the map's edge while nothing is marked.
        QRectF focus = tile ? widgetRect(*tile).adjusted(3.5, 3.5, -3.5, -3.5)
                            : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (tile && (focus.width() < 1 || focus.height() < 1)) focus = widgetRect(*tile);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(focus);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(focus);
    }
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void MapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        zoomOut();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const int tile = tileAt(event->position());
    if (tile < 0 || mPicture.tiles[std::size_t(tile)].kind == TreemapTile::Kind::Top) return;
    const TreemapTile& clicked = mPicture.tiles[std::size_t(tile)];
    if (heldBack(clicked)) {
        const FolderId folder = mStore->folder(clicked.id);
        selectFolder(folder);
        Q_EMIT folderActivated(folder);
        return;
    }
    markTile(tile);
    if (clicked.kind == TreemapTile::Kind::File)
        Q_EMIT rowActivated(clicked.id);
    else if (clicked.id != kNoFolder)
        Q_EMIT folderActivated(clicked.id);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int tile = tileAt(event->position());
    if (tile < 0) return;
    const TreemapTile& clicked = mPicture.tiles[std::size_t(tile)];
    if (event->modifiers() & Qt::ControlModifier) {
        // Into the folder that holds what was clicked, whatever it is: a file's tile fills its
        // folder's inside, so its frame is hard to hit.
        if (clicked.kind == TreemapTile::Kind::Top) return;
        if (heldBack(clicked)) {
            zoomInto(mStore->folder(clicked.id));
            return;
        }
        markTile(tile);
        zoomIntoMarkedFolder();
        return;
    }
    if (heldBack(clicked))
        zoomInto(mStore->folder(clicked.id));
    else if (clicked.kind == TreemapTile::Kind::File)
        Q_EMIT rowOpened(clicked.id);
    else if (clicked.kind != TreemapTile::Kind::Top && clicked.id != kNoFolder)
        zoomInto(clicked.id);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const int tile = tileAt(event->position());
    // Moves within one tile send nothing, so the text is built only when the pointer comes to
    // another tile.
    if (tile == mPointedTile) return;
    mPointedTile = tile;
    if (tile >= 0 && mPicture.tiles[std::size_t(tile)].kind != TreemapTile::Kind::Top)
        Q_EMIT pointed(describe(mPicture.tiles[std::size_t(tile)]));
    else
        Q_EMIT pointed(QString());
}

void MapView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void MapView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

QVariant MapView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle) {
        if (const TreemapTile* tile = markedTile()) return widgetRect(*tile).toAlignedRect();
        return rect();
    }
    return QWidget::inputMethodQuery(query);
}

void MapView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    stopPointing();
}

void MapView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopPointing();
}

void MapView::stopPointing() {
    if (mPointedTile < 0) return;
    mPointedTile = -1;
    Q_EMIT pointed(QString());
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        zoomOut();
        return;
    }
    if (enter && modifiers == Qt::ControlModifier) {
        zoomIntoMarkedFolder();
        return;
    }
    const TreemapTile* tile = markedTile();
    const std::span<const TreemapTile> tiles = mPicture.tiles;
    // Whether a tile holds no others: the tiles the arrow keys go between.
    const auto leaf = [&tiles](std::size_t t) { return t > 0 && tiles[t].end == t + 1; };
    const auto firstLeaf = [&](std::size_t from, std::size_t end) {
        for (std::size_t t = from; t < end; ++t)
            if (leaf(t)) return int(t);
        return -1;
    };
    std::optional<TreemapLayout::Direction> direction;
    switch (event->key()) {
        case Qt::Key_Left:
            direction = TreemapLayout::Direction::Left;
            break;
        case Qt::Key_Right:
            direction = TreemapLayout::Direction::Right;
            break;
        case Qt::Key_Up:
            direction = TreemapLayout::Direction::Up;
            break;
        case Qt::Key_Down:
            direction = TreemapLayout::Direction::Down;
            break;
        default:
            break;
    }
    const bool plain = modifiers == Qt::NoModifier;
    if (plain && (direction || event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        int next = -1;
        if (event->key() == Qt::Key_End) {
            for (std::size_t t = tiles.size(); t-- > 1 && next < 0;)
                if (leaf(t)) next = int(t);
        } else if (event->key() == Qt::Key_Home || !tile) {
            next = firstLeaf(1, tiles.size());
        } else if (!leaf(std::size_t(mMarkedTile))) {
            // A folder that shows what it holds is entered: its first tile that holds no others
            // lies in its largest entry, at its top left.
            next = firstLeaf(std::size_t(mMarkedTile) + 1, tile->end);
        } else {
            next = TreemapLayout::neighbour(tiles, std::size_t(mMarkedTile), *direction);
        }
        if (next >= 0 && next != mMarkedTile) markByKey(next);
        return;
    }
    if (enter && plain && tile) {
        if (heldBack(*tile))
            zoomInto(mStore->folder(tile->id));
        else if (tile->kind == TreemapTile::Kind::File)
            Q_EMIT rowOpened(tile->id);
        else if (tile->id != kNoFolder)
            zoomInto(tile->id);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace lumbrix
