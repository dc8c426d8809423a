/*
 * Gets item ID lists from the shell's folders and walks them item by item. Path lookups start at
 * the desktop folder, which is released again before the result is returned.
 */
#include "TPidl.h"

#include "ShellNamespace.h"

namespace lumbrix {

namespace {

// The size is stored low byte first and counts its own two bytes: 0x14 followed by 0x01 is 276.
std::size_t itemSize(PCIDL item) { return std::size_t(item[0]) | (std::size_t(item[1]) << 8); }

}  // namespace

PIDL TPidl::GetFromPath(const std::string& path) {
    IShellFolder* desktop = nullptr;
    if (SHGetDesktopFolder(&desktop) != S_OK) return nullptr;
    PIDL pidl = GetFromParentFolder(desktop, path);
    desktop->Release();
    return pidl;
}

PIDL TPidl::GetFromParentFolder(IShellFolder* folder, const std::string& name) {
    ULONG eaten = 0;
    PIDL pidl = nullptr;
    if (folder->ParseDisplayName(nullptr, nullptr, name.c_str(), &eaten, &pidl, nullptr) != S_OK)
        return nullptr;
    return pidl;
}

IShellFolder* TPidl::GetFileFolder(PCIDL pidl) {
    IShellFolder* desktop = nullptr;
    if (SHGetDesktopFolder(&desktop) != S_OK) return nullptr;
    void* folder = nullptr;
    const HRESULT bound = desktop->BindToObject(pidl, nullptr, IID_IShellFolder, &folder);
    desktop->Release();
    return bound == S_OK ? static_cast<IShellFolder*>(folder) : nullptr;
}

std::size_t TPidl::GetSize(PCIDL pidl) {
    if (!pidl) return 0;
    std::size_t size = 0;
    // A zero size ends the list. Items of 20 and 30 bytes add up to 50, and the two-byte
    // terminator makes 52.
    for (PCIDL item = pidl; itemSize(item) != 0; item = GetNextItem(item)) size += itemSize(item);
    return size + 2;
}

PCIDL TPidl::GetNextItem(PCIDL pidl) { return pidl ? pidl + itemSize(pidl) : nullptr; }

}  // namespace lumbrix
