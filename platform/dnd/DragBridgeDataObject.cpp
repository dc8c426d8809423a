/*
 * Turns a drag's Qt MIME data into OLE memory blocks when a drop target asks for them. A request
 * first passes QueryGetData, which checks aspect, medium and format without rendering anything;
 * GetData then builds the block and hands it to the caller in the medium. The object keeps just a
 * borrowed pointer to the MIME data, so each request renders afresh. Setting, enumerating and
 * advising are declined.
 */
#include "DragBridgeDataObject.h"

#include <QMimeData>
#include <QSysInfo>
#include <cstring>

#include "ComDropFiles.h"
#include "GlobalMemory.h"
#include "UriList.h"

namespace lumbrix {

namespace {

const QString UriListType = QStringLiteral("text/uri-list");

}  // namespace

DragBridgeDataObject::DragBridgeDataObject(const QMimeData* mimeData) : mMimeData(mimeData) {}

HRESULT DragBridgeDataObject::GetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium) {
    if (!pformatetc || !pmedium) return E_INVALIDARG;
    *pmedium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
    // The finer code from QueryGetData is not passed on: a wrong medium is DV_E_TYMED there but
    // DV_E_FORMATETC here.
    if (QueryGetData(pformatetc) != S_OK) return DV_E_FORMATETC;
    HGLOBAL block = nullptr;
    if (pformatetc->cfFormat == CF_HDROP) {
        const QByteArray list = mMimeData->data(UriListType);
        const std::vector<std::string> paths =
            UriList::decode({list.constData(), std::size_t(list.size())},
                            QSysInfo::machineHostName().toStdString());
        // QueryGetData looks only at whether the list is present, so a list it accepted can still
        // fail here, once decoding shows that it yields no path.
        if (paths.empty()) return DV_E_FORMATETC;
        block = ComDropFiles::build(paths);
    } else if (pformatetc->cfFormat == CF_TEXT) {
        const QByteArray text = mMimeData->text().toUtf8();
        // The extra byte is the terminator: "abc" gives a block of 4 bytes, and the last stays
        // zero because GlobalAlloc clears the block and the copy stops one short.
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::size_t(text.size()) + 1);
        if (block) {
            std::memcpy(GlobalLock(block), text.constData(), std::size_t(text.size()));
            GlobalUnlock(block);
        }
    } else {
        return DV_E_FORMATETC;
    }
    if (!block) return E_OUTOFMEMORY;
    *pmedium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
}

HRESULT DragBridgeDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT DragBridgeDataObject::QueryGetData(const FORMATETC* pformatetc) {
    if (!pformatetc || !mMimeData) return E_INVALIDARG;
    if (!(pformatetc->dwAspect & DVASPECT_CONTENT)) return DV_E_FORMATETC;
    // A bit test, so a request that names several media passes as long as global memory is among
    // them.
    if (!(pformatetc->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    switch (pformatetc->cfFormat) {
        case CF_HDROP:
            return mMimeData->hasFormat(UriListType) ? S_OK : DV_E_FORMATETC;
        case CF_TEXT:
            return mMimeData->hasText() ? S_OK : DV_E_FORMATETC;
        case CF_DIB:
            return mMimeData->hasImage() ? S_OK : DV_E_FORMATETC;
        default:
            return DV_E_FORMATETC;
    }
}

HRESULT DragBridgeDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* pformatetcOut) {
    if (pformatetcOut) pformatetcOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT DragBridgeDataObject::SetData(const FORMATETC*, STGMEDIUM*, bool) { return E_NOTIMPL; }

HRESULT DragBridgeDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** ppenumFormatEtc) {
    if (ppenumFormatEtc) *ppenumFormatEtc = nullptr;
    return E_NOTIMPL;
}

HRESULT DragBridgeDataObject::DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) {
    return E_NOTIMPL;
}

HRESULT DragBridgeDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }

HRESULT DragBridgeDataObject::EnumDAdvise(IUnknown**) { return E_NOTIMPL; }

}  // namespace lumbrix
