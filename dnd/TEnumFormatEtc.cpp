/*
 * Walks a private copy of the formats with one index, Current, which Next and Skip advance and
 * Reset returns to zero. The owner pointer is borrowed, but every count taken on the enumerator is
 * mirrored on the owner.
 */
#include "TEnumFormatEtc.h"

#include <algorithm>
#include <new>

namespace lumbrix {

TEnumFormatEtc::TEnumFormatEtc(IUnknown* owner, ULONG count, const FORMATETC* formats)
    : Count(count), Owner(owner), Formats(new (std::nothrow) FORMATETC[count]) {
    if (Formats && formats) std::copy(formats, formats + count, Formats.get());
}

ULONG TEnumFormatEtc::AddRef() {
    const ULONG count = ComObject::AddRef();
    Owner->AddRef();
    return count;
}

ULONG TEnumFormatEtc::Release() {
    // The owner may go with this call and nothing of it is touched afterwards; this object may go
    // with the next.
    Owner->Release();
    return ComObject::Release();
}

HRESULT TEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
    if (pceltFetched) *pceltFetched = 0;
    if (!Formats || !rgelt) return S_FALSE;
    ULONG fetched = 0;
    while (Current < Count && fetched < celt) rgelt[fetched++] = Formats[Current++];
    if (pceltFetched) *pceltFetched = fetched;
    // With three formats left, asking for five copies three and returns S_FALSE; asking for none
    // returns S_OK.
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(ULONG celt) {
    // Current never passes Count, so the subtraction cannot wrap. At place 1 of 3, Skip(2) reaches
    // the end and Skip(3) is refused.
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
    // This call also adds the clone's reference on the owner.
    clone->AddRef();
    clone->Current = Current;
    *ppenum = clone;
    return S_OK;
}

}  // namespace lumbrix
