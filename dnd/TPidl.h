#pragma once

#include <string>

#include "ComInterfaces.h"

namespace lumbrix {

// Static operations on item ID lists. Lists and folders handed out belong to the caller: lists are
// freed with ILFree, folders with Release.
class TPidl {
public:
    TPidl() = delete;

    // The absolute ID list of `path` (relative to the desktop), or null.
    static PIDL GetFromPath(const std::string& path);
    // The ID list of `name` relative to `folder`, or null.
    static PIDL GetFromParentFolder(IShellFolder* folder, const std::string& name);
    // The folder an absolute ID list names, or null when binding fails.
    static IShellFolder* GetFileFolder(PCIDL pidl);
    // Size in bytes, terminator included; 0 for null.
    static std::size_t GetSize(PCIDL pidl);
    // The item after `pidl`, or null for null.
    static PCIDL GetNextItem(PCIDL pidl);
};

}  // namespace lumbrix
