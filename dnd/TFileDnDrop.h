#pragma once

#include "TCustomDnDrop.h"

namespace lumbrix {

// Drags a list of full file paths (Lines, as the kernel's bytes) out as files, and reads the paths
// of a file drag that passes over its control.
class TFileDnDrop : public TCustomDnDrop {
    Q_OBJECT

public:
    explicit TFileDnDrop(QObject* owner = nullptr);

    // The component's own list of paths to drag; callers empty and fill it before StartDrag.
    std::vector<std::string>& GetList() { return Lines; }
    // A new data object of Lines; E_INVALIDARG when Lines is empty.
    HRESULT AssocData() override;
    // Replaces `list` with the paths of the drag under way, in the order of its file-drop block:
    // DV_E_FORMATETC when no drag is over the control, E_UNEXPECTED when its data gives no
    // file-drop block; the list is untouched then. Paths keep their whole length.
    HRESULT GetData(std::vector<std::string>& list) override;

private:
    std::vector<std::string> Lines;
};

}  // namespace lumbrix
