/*
 * Carries the OLE drag-and-drop calls over to Qt. A drop target becomes a site object among its
 * window's children, which is also how it is found again; a drag becomes a QDrag that DoDragDrop
 * runs to its end, or a call to a runner set beforehand. The drag image has to be begun before
 * DoDragDrop to be seen by it. The initialisation count, the runner and the image state are
 * process-wide.
 */
#include "DragBridge.h"

#include <QCoreApplication>
#include <QDrag>
#include <QTimer>
#include <chrono>
#include <memory>

#include "DragBridgeDropSite.h"
#include "DragBridgeLoopWatcher.h"
#include "DragBridgeMimeData.h"

namespace lumbrix {

namespace {

int& oleInitCount() {
    static int count = 0;
    return count;
}

DragRunner& dragRunner() {
    static DragRunner runner;
    return runner;
}

// State of the one drag image: begun (active), then shown or hidden any number of times, then
// reset as a whole.
struct DragImageState {
    bool active = false;
    bool shown = false;
    QPixmap image;
    QPoint hotSpot;
};

DragImageState& dragImageState() {
    static DragImageState state;
    return state;
}

// The site has no meta-object of its own, so it is told from the window's other children by its
// C++ type.
DragBridgeDropSite* siteOf(QObject* window) {
    for (QObject* child : window->children())
        if (auto* site = dynamic_cast<DragBridgeDropSite*>(child)) return site;
    return nullptr;
}

// Any action other than copy, move or link, IgnoreAction included, counts as no effect.
DWORD effectOf(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return DROPEFFECT_COPY;
        case Qt::MoveAction:
            return DROPEFFECT_MOVE;
        case Qt::LinkAction:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

}  // namespace

// Calls nest: the first returns S_OK and later ones S_FALSE, yet each adds to the count and needs
// its own OleUninitialize.
HRESULT OleInitialize(void*) { return oleInitCount()++ == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
    // A surplus call must not take the count below zero, or the next OleInitialize would not bring
    // it back above zero.
    if (oleInitCount() > 0) --oleInitCount();
}

bool isOleInitialized() { return oleInitCount() > 0; }

HRESULT RegisterDragDrop(QObject* window, IDropTarget* target, ScreenMapper toScreen) {
    if (!window) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    if (siteOf(window)) return DRAGDROP_E_ALREADYREGISTERED;
    // The pointer is not kept here, since siteOf finds the site again among the window's children.
    new DragBridgeDropSite(window, target, std::move(toScreen));
    return S_OK;
}

HRESULT RevokeDragDrop(QObject* window) {
    if (!window) return DRAGDROP_E_INVALIDHWND;
    DragBridgeDropSite* site = siteOf(window);
    if (!site) return DRAGDROP_E_NOTREGISTERED;
    // Deleting a child takes it off its window's list, so the window can be registered again at
    // once.
    delete site;
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    Qt::DropActions allowed;
    if (okEffects & DROPEFFECT_COPY) allowed |= Qt::CopyAction;
    if (okEffects & DROPEFFECT_MOVE) allowed |= Qt::MoveAction;
    if (okEffects & DROPEFFECT_LINK) allowed |= Qt::LinkAction;
    // When both copy and move are allowed, move is the one proposed.
    const Qt::DropAction preferred = (allowed & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;

    Qt::DropAction action = Qt::IgnoreAction;
    if (dragRunner()) {
        // This object lives on the stack, so the runner must not keep the pointer after it
        // returns.
        DragBridgeMimeData mimeData(data);
        action = dragRunner()(&mimeData, allowed, preferred);
    } else {
        // Qt deletes the drag, and the MIME data with it, once the drag is over.
        auto* drag = new QDrag(QCoreApplication::instance());
        drag->setMimeData(new DragBridgeMimeData(data));
        const DragImageState& image = dragImageState();
        if (image.active && !image.image.isNull()) {
            drag->setPixmap(image.image);
            drag->setHotSpot(image.hotSpot);
        }
        DragBridgeLoopWatcher watcher(source);
        // Tells the watcher which effect the drag has at the moment. The watcher is the
        // connection's context, so the connection ends with it even if the drag is deleted later.
        QObject::connect(drag, &QDrag::actionChanged, &watcher, [&watcher](Qt::DropAction changed) {
            watcher.setEffect(effectOf(changed));
        });
        // exec does not return until the drag is over, so the start is queued beforehand and runs
        // once events are processed during the drag.
        QTimer::singleShot(0, &watcher, [&watcher] { watcher.start(); });
        action = drag->exec(allowed, preferred);
    }
    *effect = effectOf(action);
    // A cancelled drag has also set *effect to DROPEFFECT_NONE by now.
    return action == Qt::IgnoreAction ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

void setDragRunner(DragRunner runner) { dragRunner() = std::move(runner); }

bool ImageList_BeginDrag(const QPixmap& image, QPoint hotSpot) {
    DragImageState& state = dragImageState();
    // A null image is refused before the state is touched, so an image begun earlier stays.
    if (image.isNull()) return false;
    state = DragImageState{true, false, image, hotSpot};
    return true;
}

bool ImageList_DragEnter(QObject*, QPoint) {
    DragImageState& state = dragImageState();
    if (!state.active) return false;
    // Only recorded for dragImageShown: DoDragDrop goes by the active flag and the image.
    state.shown = true;
    return true;
}

bool ImageList_DragLeave(QObject*) {
    DragImageState& state = dragImageState();
    if (!state.active) return false;
    state.shown = false;
    return true;
}

bool ImageList_DragShowNolock(bool show) {
    DragImageState& state = dragImageState();
    if (!state.active) return false;
    state.shown = show;
    return true;
}

// Also lets go of the pixmap; until the next begin, the enter, leave and show calls return false.
void ImageList_EndDrag() { dragImageState() = DragImageState{}; }

bool dragImageActive() { return dragImageState().active; }
QPixmap dragImage() { return dragImageState().image; }
QPoint dragImageHotSpot() { return dragImageState().hotSpot; }
bool dragImageShown() { return dragImageState().shown; }

DWORD GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days. Unsigned
    // differences stay right across the wrap: 5 - 0xFFFFFFFB is 10.
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace lumbrix
