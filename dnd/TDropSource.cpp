/*
 * Decides after each input change whether a drag goes on, and keeps the drag image in step with
 * the cursor. QueryContinueDrag hides the image and GiveFeedback brings it back, so the two work
 * as a pair.
 */
#include "TDropSource.h"

#include <QCursor>

#include "DragBridge.h"

namespace lumbrix {

HRESULT TDropSource::QueryInterface(const IID& riid, void** ppv) {
    *ppv = nullptr;
    // The cast goes through TUnknown because IUnknown is also a base of IDropSource, which makes a
    // direct cast ambiguous.
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(static_cast<TUnknown*>(this));
    } else if (riid == IID_IDropSource) {
        *ppv = static_cast<IDropSource*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT TDropSource::QueryContinueDrag(bool fEscapePressed, DWORD grfKeyState) {
    const bool cancel = fEscapePressed || (grfKeyState & MK_RBUTTON);
    if (cancel || !(grfKeyState & MK_LBUTTON)) {
        if (DragImage) {
            ImageList_DragLeave(nullptr);
            ImageList_EndDrag();
        }
        return cancel ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    if (DragImage) ImageList_DragShowNolock(false);
    return S_OK;
}

HRESULT TDropSource::GiveFeedback(DWORD) {
    if (DragImage) {
        const QPoint cursor = QCursor::pos();
        // Leaving and entering again shows the image at the new position.
        ImageList_DragLeave(nullptr);
        ImageList_DragEnter(nullptr, cursor);
    }
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

}  // namespace lumbrix
