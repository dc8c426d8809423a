#include "TEnumFormatEtc.h"

#include <algorithm>
#include <new>

namespace lumbrix {

TEnumFormatEtc::TEnumFormatEtc(IUnknown* owner, ULONG count, const FORMATETC* formats)
    : Count(count), Owner(owner), Formats(new (std::nothrow) FORMATETC[count]) {
    if (Formats && formats) std::copy(formats, formats + count, Formats.get());
}

HRESULT TEnumFormatEtc::QueryInterface(const IID& riid, void** ppv) {
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IEnumFORMATETC) return E_NOINTERFACE;
    *ppv = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
}

ULONG TEnumFormatEtc::AddRef() {
    const std::int32_t count = ++mRefCount;
    Owner->AddRef();
    return ULONG(count);
}

ULONG TEnumFormatEtc::Release() {
    const std::int32_t count = --mRefCount;
    // The owner may go with this call; nothing of it is touched afterwards.
    Owner->Release();
    if (count == 0) delete this;
    return ULONG(count);
}

HRESULT TEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
    if (pceltFetched) *pceltFetched = 0;
    if (!Formats || !rgelt) return S_FALSE;
    ULONG fetched = 0;
    while (Current < Count && fetched < celt) rgelt[fetched++] = Formats[Current++];
    if (pceltFetched) *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(ULONG celt) {
    if (!Formats || celt > Count - Current) return S_FALSE;
    Current += celt;
    return S_OK;
}

HRESULT TEnumFormatEtc::Reset() {
    Current = 0;
    return S_OK;
}

HRESULT TEnumFormatEtc::Clone(IEnumFORMATETC** ppenum) {
    *ppenum = nullptr;
    auto* clone = new (std::nothrow) TEnumFormatEtc(Owner, Count, Formats.get());
    if (!clone) return E_OUTOFMEMORY;
    clone->AddRef();
    clone->Current = Current;
    *ppenum = clone;
    return S_OK;
}

}  // namespace lumbrix
