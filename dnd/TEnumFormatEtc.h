#pragma once

#include <memory>

#include "ComObject.h"

namespace lumbrix {

// Hands out a copy of an owner's formats one after another. It keeps its owner alive: each AddRef
// and Release of the enumerator is passed on to the owner, so the owner outlives every counted
// reference to its enumerator. The constructor takes no reference by itself. Without memory for
// the copy the enumerator exists but hands out nothing.
class TEnumFormatEtc : public ComObject<IEnumFORMATETC> {
public:
    TEnumFormatEtc(IUnknown* owner, ULONG count, const FORMATETC* formats);

    // Count as ComObject does, each passed on to the owner; they return the enumerator's own count.
    ULONG AddRef() override;
    ULONG Release() override;
    // Copies up to celt formats from the current place on; S_OK when it copied celt of them, else
    // S_FALSE (also for a null rgelt or no formats).
    HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    // Moves on celt places when that stays within the list (S_OK); else stays put (S_FALSE).
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    // A new enumerator of the same owner and formats at the same place, with one reference for the
    // caller (and so one more on the owner); E_OUTOFMEMORY with a null pointer without memory.
    HRESULT Clone(IEnumFORMATETC** ppenum) override;

private:
    ~TEnumFormatEtc() override = default;

    ULONG Current = 0;
    ULONG Count;
    IUnknown* Owner;
    std::unique_ptr<FORMATETC[]> Formats;
};

}  // namespace lumbrix
