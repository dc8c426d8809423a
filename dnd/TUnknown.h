#pragma once

#include "ComInterfaces.h"

namespace lumbrix {

// A reference-counted object answering IUnknown. The count starts at 0, so the first holder takes
// its reference with AddRef; Release destroys the object when the count returns to 0 and returns
// the new count. Counts are plain integers: these objects live on the GUI thread. A derived class
// adds its interface and answers it in its own QueryInterface.
class TUnknown : public IUnknown {
public:
    // Answers IID_IUnknown only: stores the object and takes a reference through the virtual
    // AddRef.
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    std::int32_t refCount() const { return mRefCount; }

protected:
    ~TUnknown() override = default;

private:
    std::int32_t mRefCount = 0;
};

}  // namespace lumbrix
