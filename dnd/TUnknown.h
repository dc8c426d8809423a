#pragma once

#include "ComObject.h"

namespace lumbrix {

// A reference-counted object answering IUnknown only, by the counting rule of ComObject: the count
// starts at 0, so the first holder takes its reference with AddRef, and Release destroys the object
// when the count returns to 0. A derived class adds its interface and answers it in its own
// QueryInterface.
class TUnknown : public ComObject<IUnknown> {
protected:
    ~TUnknown() override = default;
};

}  // namespace lumbrix
