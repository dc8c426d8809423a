#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComInterfaces.h"

namespace lumbrix {

class TEnumFormatEtc;

// The data of a file drag: a copy of the paths it was made with, offered as the shell's ID-list
// array, the file-drop block and text, each built afresh on every request and owned by whoever
// asked. It takes no data and sends no notifications.
//
// Lifetime: the object holds its own format enumerator, whose reference counts on the object too;
// that link does not keep it alive. The object is destroyed when every other reference (its
// holders', and those of enumerators handed out) is gone, so a new object is held by its maker's
// first AddRef and freed by the matching Release.
class TDataObject : public IDataObject {
public:
    // The number "Shell IDList Array" was registered under; the drag components set it.
    static CLIPFORMAT ShellIdListFormat;

    explicit TDataObject(const std::vector<std::string>& list);

    // Answers IID_IUnknown and IID_IDataObject.
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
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
    // the caller; OLE_S_USEREG and null otherwise.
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

    std::int32_t refCount() const { return mRefCount; }

private:
    ~TDataObject();

    std::int32_t mRefCount = 0;
    bool mDestroying = false;
    std::vector<std::string> Files;
    TEnumFormatEtc* FormatEnum = nullptr;
    std::unique_ptr<FORMATETC[]> Formats;
    int FormatCount = 0;
};

}  // namespace lumbrix
