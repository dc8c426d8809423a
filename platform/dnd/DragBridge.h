#pragma once

#include <QPixmap>
#include <QPoint>
#include <Qt>
#include <functional>

#include "ComInterfaces.h"

class QMimeData;
class QObject;

// The OLE drag-and-drop calls the components make, carried out with a Qt drag. The data object's
// formats travel as MIME types (ComClipboardFormats.h): its file-drop block as text/uri-list for
// other programs. A registered window's Qt drop events reach its drop target; within the process a
// drop target gets the very data object the drag started with.
namespace lumbrix {

// Marks the calling (GUI) thread as ready for drags; nests. S_OK the first time, S_FALSE after.
HRESULT OleInitialize(void* reserved);
// Undoes one OleInitialize.
void OleUninitialize();
// True between the first OleInitialize and the OleUninitialize that matches it.
bool isOleInitialized();

// Maps a point of the window's own coordinates to the screen's.
using ScreenMapper = std::function<QPoint(const QPoint&)>;
// Makes `target` receive the drags over `window`, taking a reference on it that lasts until the
// registration is revoked or the window is destroyed. The window must accept drops (a widget's
// acceptDrops); the caller sees to that. DRAGDROP_E_ALREADYREGISTERED if it is registered,
// DRAGDROP_E_INVALIDHWND for a null window, E_INVALIDARG for a null target.
HRESULT RegisterDragDrop(QObject* window, IDropTarget* target, ScreenMapper toScreen);
// Ends the registration and gives up its reference on the target; DRAGDROP_E_NOTREGISTERED when
// there is none.
HRESULT RevokeDragDrop(QObject* window);

// Runs a drag of `data` until it is dropped or cancelled. `okEffects` are the DROPEFFECT values
// the source allows. DRAGDROP_S_DROP when a target took the data, with the target's effect in
// *effect; DRAGDROP_S_CANCEL when the drag was cancelled or refused, with DROPEFFECT_NONE;
// E_INVALIDARG for a null argument. `source` is asked whether to go on as keys and buttons change
// (its DRAGDROP_S_CANCEL ends the drag) and gives feedback as the cursor moves.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

// Stands for the Qt drag in tests: gets the MIME data the drag would carry (owned by the caller),
// the allowed actions and the default one, and returns the action of the drop, Qt::IgnoreAction
// for none. An empty runner restores the Qt drag.
using DragRunner = std::function<Qt::DropAction(QMimeData* mimeData, Qt::DropActions allowed,
                                                Qt::DropAction defaultAction)>;
void setDragRunner(DragRunner runner);

// The drag image: begun with a picture and its hot spot (the cursor's place in it), shown by the
// next drag, and ended. Showing and hiding are the drag's own business under Qt; the calls only
// record the state.
bool ImageList_BeginDrag(const QPixmap& image, QPoint hotSpot);
bool ImageList_DragEnter(QObject* lockWindow, QPoint position);
bool ImageList_DragLeave(QObject* lockWindow);
bool ImageList_DragShowNolock(bool show);
void ImageList_EndDrag();
// True between BeginDrag and EndDrag; the picture and hot spot begun, and whether it is shown.
bool dragImageActive();
QPixmap dragImage();
QPoint dragImageHotSpot();
bool dragImageShown();

// Milliseconds since some fixed moment, wrapping at 32 bits.
DWORD GetTickCount();

}  // namespace lumbrix
