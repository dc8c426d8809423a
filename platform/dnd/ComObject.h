#pragma once

#include <cstdint>

#include "ComInterfaces.h"

namespace lumbrix {

// The reference counting every COM object of ours shares, for an object that implements the
// interfaces `First` and `Rest`. The count is a plain integer (these objects live on the GUI
// thread) and starts at 0, so whoever makes an object takes the first reference with AddRef;
// Release destroys the object when the count returns to 0 and returns the new count. A pointer to
// the object is the interface pointer: QueryInterface answers IID_IUnknown (with the `First`
// interface) and the identifier of each implemented interface, and takes the caller's reference
// through the virtual AddRef, so that a class which passes its references on (an enumerator to its
// owner) passes that one on too.
template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
public:
    HRESULT QueryInterface(const IID& riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IUnknown)
            *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
        else if (!(answer<First>(riid, ppv) || ... || answer<Rest>(riid, ppv)))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++mRefCount); }
    ULONG Release() override {
        const std::int32_t count = --mRefCount;
        if (count == 0) delete this;
        return ULONG(count);
    }

    std::int32_t refCount() const { return mRefCount; }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    // Stores this object as `Interface` when `riid` names it; true when it did.
    template <typename Interface>
    bool answer(const IID& riid, void** ppv) {
        if (riid != Interface::iid) return false;
        *ppv = static_cast<Interface*>(this);
        return true;
    }

    std::int32_t mRefCount = 0;
};

}  // namespace lumbrix
