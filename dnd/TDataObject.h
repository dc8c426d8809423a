#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComObject.h"

namespace lumbrix {

// The data of a file drag: a copy of the paths it was made with, offered as the shell's ID-list
// array, the file-drop block and text, each built afresh on every request and owned by whoever
// asked. It takes no data and sends no notifications.
//
// Lifetime: the object is destroyed when every reference is gone, its holders' and those of the
// format enumerators it handed out, which keep it alive. It holds no enumerator of its own: one
// held here would count on the object and keep it alive for ever.
class TDataObject : public ComObject<IDataObject> {
public:
    // The number "Shell IDList Array" was registered under; the drag components set it.
    static CLIPFORMAT ShellIdListFormat;

    explicit TDataObject(const std::vector<std::string>& list);

    // A new block for an offered format asked with the content aspect and global memory: the
    // ID-list array, the file-drop block, or for text the paths one a line. DV_E_FORMATETC for
    // another format or aspect, DV_E_TYMED for another medium, E_OUTOFMEMORY when the block cannot
    // be built.
    HRESULT GetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT GetDataHere(const FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    // S_OK exactly for the requests GetData serves.
    HRESULT QueryGetData(const FORMATETC* pformatetc) override;
    // Clears the out format's target device and says the format is its own canonical one.
    HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatetcIn, FORMATETC* pformatetcOut) override;
    HRESULT SetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium, bool fRelease) override;
    // For DATADIR_GET a new enumerator at the start of the offered formats, with a reference for
    // the caller; OLE_S_USEREG and null otherwise (also without offered formats), E_OUTOFMEMORY
    // and null without memory.
    HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT DAdvise(const FORMATETC* pformatetc, DWORD advf, IUnknown* pAdvSink,
                    DWORD* pdwConnection) override;
    HRESULT DUnadvise(DWORD dwConnection) override;
    HRESULT EnumDAdvise(IUnknown** ppenumAdvise) override;

    // Makes the table of offered formats: the ID-list array, the file-drop block, text.
    virtual void SetEnumFormatEtc(std::unique_ptr<FORMATETC[]>& formats, int& count);

    // The file-drop block of the paths, or null without memory.
    HGLOBAL MakeDROPFILES();
    // The ID-list array: the common folder of every path as parent and each path relative to it as
    // a child, in the paths' order. Null without memory or when a path cannot be parsed.
    HGLOBAL MakeShellIDList();
    // The paths as text, each followed by a line feed, then a NUL.
    HGLOBAL MakeText();

private:
    ~TDataObject() override = default;

    std::vector<std::string> Files;
    std::unique_ptr<FORMATETC[]> Formats;
    int FormatCount = 0;
};

}  // namespace lumbrix
