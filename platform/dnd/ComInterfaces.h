#pragma once

#include "ComTypes.h"

// The interfaces of the drag-and-drop components as abstract classes, slot order as documented.
// A pointer to an implementing object is the interface pointer, as the components rely on. Objects
// are destroyed by their own Release, never with delete from outside: the destructors are
// protected. Each interface names the identifier QueryInterface asks for it by (`iid`).
namespace lumbrix {

class IUnknown {
public:
    static constexpr const IID& iid = IID_IUnknown;

    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IEnumFORMATETC : public IUnknown {
public:
    static constexpr const IID& iid = IID_IEnumFORMATETC;

    virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;
};

class IDataObject : public IUnknown {
public:
    static constexpr const IID& iid = IID_IDataObject;

    virtual HRESULT GetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* pformatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatetcIn,
                                          FORMATETC* pformatetcOut) = 0;
    virtual HRESULT SetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium, bool fRelease) = 0;
    virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    // The advise sink and the enumerator of advise records are named by IUnknown: no component
    // here takes or gives one.
    virtual HRESULT DAdvise(const FORMATETC* pformatetc, DWORD advf, IUnknown* pAdvSink,
                            DWORD* pdwConnection) = 0;
    virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumDAdvise(IUnknown** ppenumAdvise) = 0;
};

class IDropSource : public IUnknown {
public:
    static constexpr const IID& iid = IID_IDropSource;

    virtual HRESULT QueryContinueDrag(bool fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;
};

class IDropTarget : public IUnknown {
public:
    static constexpr const IID& iid = IID_IDropTarget;

    virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                              DWORD* pdwEffect) = 0;
    virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

// An item ID list: items of a 16-bit little-endian byte count (itself included) and that many
// bytes less two, ended by a 16-bit zero. Lists handed out are freed with ILFree.
using PIDL = std::uint8_t*;
using PCIDL = const std::uint8_t*;

// A folder of the shell namespace. Display names are the path's bytes as the kernel has them
// (no code-page conversion: a Linux path is bytes), NUL-terminated.
class IShellFolder : public IUnknown {
public:
    static constexpr const IID& iid = IID_IShellFolder;

    // Parses `displayName` relative to this folder into a new ID list in *ppidl. The owner window,
    // bind context and attributes are unused and may be null.
    virtual HRESULT ParseDisplayName(void* hwnd, void* pbc, const char* displayName,
                                     ULONG* pchEaten, PIDL* ppidl, ULONG* pdwAttributes) = 0;
    // Binds to the folder `pidl` names relative to this one.
    virtual HRESULT BindToObject(PCIDL pidl, void* pbc, const IID& riid, void** ppv) = 0;
};

}  // namespace lumbrix
