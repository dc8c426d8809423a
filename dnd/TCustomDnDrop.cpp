/*
 * Connects a widget to the drag machinery in both directions. For drops, SetControl and RegistDrop
 * drop the old registration through revoke and build a new target through registerTarget. For
 * drags, StartDrag has the derived class fill DataObject through AssocData, shows the picture from
 * CreateDragImage and runs the drag loop until it ends. One drop source serves the component for
 * its whole life, and a static count shared by the components pairs OleInitialize with
 * OleUninitialize.
 */
#include "TCustomDnDrop.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QItemSelectionModel>
#include <QTreeView>

#include "ComClipboardFormats.h"
#include "DragBridge.h"
#include "TDataObject.h"
#include "TDropSource.h"
#include "TDropTarget.h"

namespace lumbrix {

int TCustomDnDrop::OleInitCount = 0;

namespace {

// Whether more than one row is selected, without counting a large selection row by row.
bool severalRowsSelected(const QAbstractItemView& view) {
    const QItemSelectionModel* selection = view.selectionModel();
    if (!selection) return false;
    int rows = 0;
    // Adds up whole ranges and stops past one row, so a single range of 5000 rows takes one step.
    for (const QItemSelectionRange& range : selection->selection()) {
        rows += range.height();
        if (rows > 1) return true;
    }
    return false;
}

// The picture of a whole row of a view, across every column it shows.
QPixmap rowPicture(QAbstractItemView& view, const QModelIndex& index) {
    QRect rect = view.visualRect(index);
    // A tree gives just the rectangle of the indexed item; other views unite the rectangles of all
    // columns in the row.
    if (!qobject_cast<QTreeView*>(&view)) {
        const QAbstractItemModel* model = index.model();
        for (int column = 0; column < model->columnCount(index.parent()); ++column)
            rect |= view.visualRect(model->index(index.row(), column, index.parent()));
    }
    // A row can be partly scrolled out of sight; only its visible part can be grabbed, and none at
    // all gives a null picture.
    rect &= view.viewport()->rect();
    if (rect.isEmpty()) return {};
    return view.viewport()->grab(rect);
}

}  // namespace

TCustomDnDrop::TCustomDnDrop(QObject* owner) : QObject(owner) {
    if (OleInitCount == 0) OleInitialize(nullptr);
    ++OleInitCount;
    DropSource = new TDropSource;
    DropSource->AddRef();
    // Must be set before a TDataObject is made, because its constructor copies this value into its
    // format list.
    TDataObject::ShellIdListFormat = RegisterClipboardFormat("Shell IDList Array");
}

TCustomDnDrop::~TCustomDnDrop() {
    // Goes before OleUninitialize, so that the registration is gone while the machinery still
    // runs.
    revoke();
    DropSource->Release();
    if (--OleInitCount == 0) OleUninitialize();
}

void TCustomDnDrop::SetScrollWidth(unsigned value) { FScrollWidth = value > 60 ? 60 : value; }

void TCustomDnDrop::revoke() {
    // The QPointer is null once the widget has been destroyed; then only the reference to the
    // target is left to give up.
    if (FAssociateTo) RevokeDragDrop(FAssociateTo.data());
    if (DropTarget) DropTarget->Release();
    DropTarget = nullptr;
}

void TCustomDnDrop::registerTarget() {
    QWidget* control = FAssociateTo.data();
    if (!control) return;
    // A scroll width of -1 stands for auto-scroll switched off. The settings are passed here once,
    // so later changes need a new target.
    DropTarget = new TDropTarget(control, FAutoScroll ? LONG(FScrollWidth) : -1, DropFormat);
    DropTarget->AddRef();
    control->setAcceptDrops(true);
    RegisterDragDrop(control, DropTarget,
                     [control](const QPoint& local) { return control->mapToGlobal(local); });
}

void TCustomDnDrop::SetControl(QWidget* control) {
    // Has to run before FAssociateTo changes, since it revokes whatever control that field names.
    revoke();
    FAssociateTo = control;
    registerTarget();
}

void TCustomDnDrop::RegistDrop() {
    revoke();
    registerTarget();
}

std::unique_ptr<QPixmap> TCustomDnDrop::CreateDragImage() {
    auto* view = qobject_cast<QAbstractItemView*>(FAssociateTo.data());
    if (!view) return nullptr;
    const QPoint point = view->viewport()->mapFromGlobal(QCursor::pos());
    if (!qobject_cast<QTreeView*>(view) && severalRowsSelected(*view)) return nullptr;
    const QModelIndex index = view->indexAt(point);
    if (!index.isValid()) return nullptr;
    QPixmap picture = rowPicture(*view, index);
    if (picture.isNull()) return nullptr;
    auto image = std::make_unique<QPixmap>(std::move(picture));
    ImageList_BeginDrag(*image, QPoint(2, 2));
    return image;
}

HRESULT TCustomDnDrop::StartDrag(DWORD& effect) {
    if (AssocData() != S_OK) return E_FAIL;
    DataObject->AddRef();
    // Kept in a member because the drop source gets only a bare pointer, which has to stay valid
    // throughout the drag.
    DragImage = CreateDragImage();
    DropSource->SetDragImage(DragImage.get());
    const HRESULT result =
        DoDragDrop(DataObject, DropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    if (DragImage) ImageList_EndDrag();
    // The source lets go of the picture before it is freed.
    DropSource->SetDragImage(nullptr);
    DragImage.reset();
    DataObject->Release();
    DataObject = nullptr;
    return result == DRAGDROP_S_DROP ? S_OK : result;
}

}  // namespace lumbrix
