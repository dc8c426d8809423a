/*
 * Counts references and destroys the object when the last one goes.
 */
#include "TUnknown.h"

namespace lumbrix {

HRESULT TUnknown::QueryInterface(const IID& riid, void** ppv) {
    *ppv = nullptr;
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

ULONG TUnknown::AddRef() { return ULONG(++mRefCount); }

ULONG TUnknown::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const std::int32_t count = --mRefCount;
    if (count == 0) delete this;
    return ULONG(count);
}

}  // namespace lumbrix
