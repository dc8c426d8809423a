#pragma once

#include <string>

#include "ComObject.h"

namespace lumbrix {

// A folder of our shell namespace, whose ID lists describe paths: the desktop is the root "/",
// and each item of a list is one path component's bytes. Parsing and binding are textual and touch
// no disk, so a list can be made for a file that is gone; what a drop target makes of such a path
// is its own affair, as with the file-drop list. Components "." and empty ones (doubled "/") are
// skipped; ".." and a component longer than an item can hold (65533 bytes) make parsing fail with
// E_INVALIDARG.
class ShellNamespace : public ComObject<IShellFolder> {
public:
    // The desktop folder, with one reference taken for the caller; E_OUTOFMEMORY without memory.
    static HRESULT desktopFolder(IShellFolder** folder);

    // The desktop takes absolute paths only, other folders relative ones only; the eaten count is
    // the name's length.
    HRESULT ParseDisplayName(void* hwnd, void* pbc, const char* displayName, ULONG* pchEaten,
                             PIDL* ppidl, ULONG* pdwAttributes) override;
    HRESULT BindToObject(PCIDL pidl, void* pbc, const IID& riid, void** ppv) override;

    // The folder's path: "/" for the desktop, else without a trailing "/".
    const std::string& path() const { return mPath; }

private:
    explicit ShellNamespace(std::string path);
    ~ShellNamespace() override = default;

    std::string mPath;
};

// As the shell's call: the desktop folder, with a reference for the caller.
HRESULT SHGetDesktopFolder(IShellFolder** folder);
// Frees an ID list that a folder handed out; null is allowed.
void ILFree(PIDL pidl);

}  // namespace lumbrix
