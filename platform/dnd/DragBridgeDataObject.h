#pragma once

#include "ComObject.h"

class QMimeData;

namespace lumbrix {

// The data object a drop target sees for a drag that did not start in this process: the drag's
// MIME data read on request. A text/uri-list becomes a file-drop block of the local paths it names
// (read as hostile, see UriList.h; a list naming no local path offers no block), text a
// NUL-terminated text block, and an image is announced as a bitmap that it does not render.
// Nothing can be set or enumerated. The MIME data belongs to the drag and must outlive the object's
// use.
class DragBridgeDataObject : public ComObject<IDataObject> {
public:
    explicit DragBridgeDataObject(const QMimeData* mimeData);

    HRESULT GetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT GetDataHere(const FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT QueryGetData(const FORMATETC* pformatetc) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatetcIn, FORMATETC* pformatetcOut) override;
    HRESULT SetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium, bool fRelease) override;
    HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT DAdvise(const FORMATETC* pformatetc, DWORD advf, IUnknown* pAdvSink,
                    DWORD* pdwConnection) override;
    HRESULT DUnadvise(DWORD dwConnection) override;
    HRESULT EnumDAdvise(IUnknown** ppenumAdvise) override;

private:
    ~DragBridgeDataObject() override = default;

    const QMimeData* mMimeData;
};

}  // namespace lumbrix
