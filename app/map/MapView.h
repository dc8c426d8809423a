#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

#include "AgeFilter.h"
#include "FileKind.h"
#include "GuiDelivery.h"
#include "KindFilter.h"
#include "ResultStore.h"
#include "ShownResults.h"
#include "SizeFormat.h"
#include "TreemapLayout.h"

class QAction;

namespace lumbrix {

// The map of the shown results: every folder a framed rectangle whose area is its bytes, every
// listed file a rectangle of its own coloured by its kind, the rest of a folder's files (and
// whatever is too small to draw) one grey rectangle. It only reads a complete store, so a run's
// and a results file's draw alike.
//
// The GUI thread never lays out or draws the map: a worker indexes the store's folders once per
// store, then lays out and draws a picture for each size and zoom asked for. One worker runs at a
// time for the rows shown (one for rows shown before may still be stopping); a newer request
// stops the one under way and takes its place, and until its picture
// arrives the last one is shown scaled to the widget. The layout is in the widget's coordinates,
// the picture in its device pixels (the widget's size times its device pixel ratio), every
// rectangle's edges rounded to whole device pixels, so that the map is as sharp on a scaled screen
// as on another. Painting copies that picture and draws the mark of the selected entry on it.
//
// With a kind of file selected on the kinds page, the files of that kind keep their colours and
// everything else is drawn faded, so that where the kind lies stands out.
//
// A click selects what is under the pointer and says so (rowActivated, folderActivated); a
// double-click on a file asks to open it (rowOpened), on a folder or its rest zooms into the
// folder, and with Ctrl held zooms into the folder of whatever it is on. From the keyboard, the
// arrow keys move the mark to the nearest tile on that side (TreemapLayout::neighbour; from a
// folder that shows what it holds, into it), Home and End to the first and the
// last tile, each saying so as a click does; Enter does what a double-click does on the marked
// tile; Ctrl+Enter zooms into the marked tile's folder and Backspace out one folder, as the
// mouse's back button does. The same two are commands (zoomInAction, zoomOutAction) for a menu
// the page gives them, which shows their keys. While the map has the focus, the mark is
// drawn with a focus line inside it (around the whole map while nothing is marked). Nothing is
// laid out while the widget is hidden.
//
// The size list's age filter greys the files it holds back, where they are: the layout stays.
// Such a file is not in the list, so a click on it selects its folder, and a double-click zooms
// into the folder, as on the folder's rest.
class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // Shows the map of `shown`; nullptr, or a value without a folder tree (a run under way),
    // shows none. The zoom and the mark start over.
    void setResults(std::shared_ptr<const ShownResults> shown);
    // Follows `shown`, the shown value with something removed: the removed files and folders
    // leave the map and their bytes the folders around them; the zoom stays.
    void followResults(std::shared_ptr<const ShownResults> shown);
    // Greys the files `filter` holds back from now on; the picture is drawn again.
    void setAgeFilter(const AgeFilter& filter);
    const std::shared_ptr<const ResultStore>& store() const { return mStore; }
    // Writes the sizes the map says of what it points at as `format` says: in units, with the
    // exact count beside them.
    void setSizeFormat(SizeFormat format) { mSizeFormat = format; }
    // The folder shown whole, or kNoFolder for every searched folder side by side.
    FolderId zoomFolder() const { return mZoom; }
    // Whether the picture shown is the one of the widget's size and zoom, with none under way.
    bool upToDate() const;
    // The widget rectangle of the tile showing `row` in the shown picture; empty when none does.
    QRect rowRect(RowId row) const;
    // The tile marked as selected in the shown picture, or nullptr.
    const TreemapTile* markedTile() const;
    // Shows the folder of the marked tile whole (a file's or a rest's folder, or the marked
    // folder); enabled while there is one to show that is not the one shown. Ctrl+Enter.
    QAction* zoomInAction() const { return mZoomIn; }
    // zoomOut(), enabled while a folder is shown whole. Backspace.
    QAction* zoomOutAction() const { return mZoomOut; }
    // The marked tile's rectangle, where the keyboard's context menu opens.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The colour files of `kind` are drawn in, and what the legend calls them.
    static QColor kindColour(FileKind kind);
    static QString kindCaption(FileKind kind);
    // The colour of a folder's rest.
    static QColor restColour();
    // The colour of a folder `depth` levels below the picture's top: its frame, and all of it
    // where it is too small to show what it holds. Deeper folders are darker.
    static QColor folderColour(std::uint16_t depth);
    // The colour of a file the age filter holds back.
    static QColor heldBackColour();

public Q_SLOTS:
    // Marks the tile of `row`, or where it is too small to draw, the nearest folder around it that
    // is drawn; says nothing back.
    void selectRow(RowId row);
    // Marks the tile of `folder` (or the nearest drawn folder around it); says nothing back.
    void selectFolder(FolderId folder);
    // Shows `folder` whole; kNoFolder shows every searched folder.
    void zoomInto(FolderId folder);
    // Shows the folder around the one shown whole.
    void zoomOut();
    // Marks the files of `filter`'s kind, the others faded; null marks none.
    void setKindFilter(std::shared_ptr<const KindFilter> filter);

Q_SIGNALS:
    // The user clicked a file's rectangle.
    void rowActivated(RowId row);
    // The user clicked a folder's rectangle (its frame) or its rest.
    void folderActivated(FolderId folder);
    // The user asked to open a file (a double-click, or Enter on a selected file).
    void rowOpened(RowId row);
    // The pointer is over an entry: its path and size, for the status bar; an empty text when it
    // is over none any more (it left the map, or the map was hidden).
    void pointed(const QString& text);
    void zoomChanged(FolderId folder);
    // A new picture is on screen.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The pointer is over no entry any more: the status bar's own text comes back.
    void stopPointing();
    // What the worker keeps of a store: the store itself, its folder tree and their weights.
    struct Index;
    // A laid-out, drawn map.
    struct Picture {
        std::shared_ptr<const Index> index;
        std::vector<TreemapTile> tiles;
        QImage image;
        FolderId zoom = kNoFolder;
        QSize size;         // the widget's, which the tiles are laid out in
        qreal ratio = 1.0;  // device pixels per widget pixel of the image
        AgeFilter ageFilter;
        std::shared_ptr<const KindFilter> kindFilter;
        bool stopped = false;
    };
    enum class MarkKind { None, Row, Folder };

    static Picture makePicture(std::shared_ptr<const Index> index, FolderId zoom, QSize size,
                               qreal ratio, const AgeFilter& ageFilter,
                               std::shared_ptr<const KindFilter> kindFilter,
                               const std::atomic<bool>& stop);
    static QImage draw(const ResultStore& store, const std::vector<TreemapTile>& tiles,
                       QSize size, qreal ratio, const AgeFilter& ageFilter,
                       const KindFilter* kindFilter);
    // Whether the tile is a file that the shown picture's age filter holds back.
    bool heldBack(const TreemapTile& tile) const;
    // Asks for a picture of the current size and zoom, unless the shown one is that already.
    void relayout();
    void startWorker();
    void pictureMade(Picture picture);
    // The tile at a point of the widget in the shown picture, or -1.
    int tileAt(QPointF point) const;
    // Marks the shown tile that best stands for the mark (see selectRow).
    void resolveMark();
    void markTile(int tile);
    // Marks `tile` from the keyboard and says so as a click would; a file the age filter holds
    // back keeps the mark (so the arrows go on from it) and selects its folder.
    void markByKey(int tile);
    // The folder zoomInAction would show, or kNoFolder.
    FolderId markedFolder() const;
    // Shows markedFolder() whole, where there is one.
    void zoomIntoMarkedFolder();
    // Enables the zoom commands for the mark and the zoom as they are now.
    void updateZoomActions();
    // The tile's text for the status bar, and its size's part of it.
    QString describe(const TreemapTile& tile) const;
    QString sizeText(std::uint64_t bytes) const;
    // The widget rectangle of a tile of the shown picture, scaled while the picture is stale.
    QRectF widgetRect(const TreemapTile& tile) const;

    std::shared_ptr<const ShownResults> mShown;
    std::shared_ptr<const ResultStore> mStore;  // the shown value's
    std::shared_ptr<const Index> mIndex;
    Picture mPicture;
    FolderId mZoom = kNoFolder;
    AgeFilter mAgeFilter;
    SizeFormat mSizeFormat;
    std::shared_ptr<const KindFilter> mKindFilter;
    std::shared_ptr<std::atomic<bool>> mStop;  // tells the picture under way to stop
    MarkKind mMark = MarkKind::None;
    std::uint32_t mMarkId = 0;
    int mMarkedTile = -1;
    int mPointedTile = -1;
    QAction* mZoomIn;
    QAction* mZoomOut;
    // The picture of the store and rows shown; one of those shown before is dropped.
    GuiDelivery mPictures{*this};
};

}  // namespace lumbrix
