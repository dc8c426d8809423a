#pragma once

#include <QPixmap>

#include "TUnknown.h"

namespace lumbrix {

// The drop source of every drag: it ends a drag on Escape or the right button, drops on releasing
// the left one, and keeps the drag image (if any) with the cursor. The image is borrowed from the
// component that set it.
class TDropSource : public TUnknown, public IDropSource {
public:
    // Answers IID_IUnknown and IID_IDropSource.
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override { return TUnknown::AddRef(); }
    ULONG Release() override { return TUnknown::Release(); }
    // DRAGDROP_S_CANCEL for Escape or the right button, DRAGDROP_S_DROP once the left button is up
    // (both end the image drag), else S_OK with the image hidden while the target paints.
    HRESULT QueryContinueDrag(bool fEscapePressed, DWORD grfKeyState) override;
    // Shows the image at the cursor again; the system's cursors show the effect.
    HRESULT GiveFeedback(DWORD dwEffect) override;

    void SetDragImage(const QPixmap* image) { DragImage = image; }

protected:
    ~TDropSource() override = default;

private:
    const QPixmap* DragImage = nullptr;
};

}  // namespace lumbrix
