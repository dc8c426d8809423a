/*
 * Makes CF_DIB the format that the base class's drop target requires; the other methods just
 * return fixed results.
 */
#include "TBitmapDrop.h"

namespace lumbrix {

TBitmapDrop::TBitmapDrop(QObject* owner) : TCustomDnDrop(owner) {
    DropFormat = contentFormat(CF_DIB);
}

HRESULT TBitmapDrop::AssocData() { return E_NOTIMPL; }

HRESULT TBitmapDrop::GetData(std::vector<std::string>&) { return E_NOTIMPL; }

HRESULT TBitmapDrop::GetData(QImage*&) { return S_OK; }

}  // namespace lumbrix
