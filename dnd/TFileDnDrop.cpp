/*
 * Connects file paths with both ends of a drag: AssocData wraps the component's own list in a data
 * object, and GetData reads the paths from the data object its drop target currently holds.
 */
#include "TFileDnDrop.h"

#include "ComDropFiles.h"
#include "GlobalMemory.h"
#include "TDataObject.h"
#include "TDropTarget.h"

namespace lumbrix {

TFileDnDrop::TFileDnDrop(QObject* owner) : TCustomDnDrop(owner) {
    DropFormat = contentFormat(CF_HDROP);
}

HRESULT TFileDnDrop::AssocData() {
    if (Lines.empty()) return E_INVALIDARG;
    DataObject = new TDataObject(Lines);
    return S_OK;
}

HRESULT TFileDnDrop::GetData(std::vector<std::string>& list) {
    IDataObject* data = dropTarget() ? dropTarget()->currentData() : nullptr;
    if (!data) return DV_E_FORMATETC;
    const FORMATETC request = contentFormat(CF_HDROP);
    STGMEDIUM medium{TYMED_NULL, nullptr, nullptr};
    if (data->GetData(&request, &medium) != S_OK) return E_UNEXPECTED;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(medium.hGlobal));
    // Parsing must come before the unlock and the release, since `bytes` points into the locked
    // block.
    list = ComDropFiles::parse({bytes, GlobalSize(medium.hGlobal)});
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return S_OK;
}

}  // namespace lumbrix
