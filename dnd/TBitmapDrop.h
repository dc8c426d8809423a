#pragma once

#include "TCustomDnDrop.h"

namespace lumbrix {

// A component for bitmaps that only receives: its drop target passes on drags that offer a bitmap,
// but it can neither start a drag nor read a dropped picture.
class TBitmapDrop : public TCustomDnDrop {
    Q_OBJECT

public:
    explicit TBitmapDrop(QObject* owner = nullptr);

    // Always E_NOTIMPL, so StartDrag always gives E_FAIL.
    HRESULT AssocData() override;
    // A bitmap component has no paths to give: E_NOTIMPL, the list untouched.
    HRESULT GetData(std::vector<std::string>& list) override;
    // S_OK, and the picture untouched.
    virtual HRESULT GetData(QImage*& bitmap);
};

}  // namespace lumbrix
