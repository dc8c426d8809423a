/*
 * Converts between textual paths and shell ID lists. A list is a run of items, each a two-byte
 * little-endian size that counts itself, followed by the bytes of one path component; a size of
 * zero ends the list. ParseDisplayName builds such a list in one allocation, which ILFree frees,
 * and BindToObject appends a list's items to the folder's own path to create the next folder.
 */
#include "ShellNamespace.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace lumbrix {

namespace {

// The size field holds at most 65535 and includes its own two bytes, which leaves 65533 for the
// component.
constexpr std::size_t MaxComponent = 0xFFFF - 2;

std::size_t itemSize(PCIDL item) { return std::size_t(item[0]) | (std::size_t(item[1]) << 8); }

}  // namespace

ShellNamespace::ShellNamespace(std::string path) : mPath(std::move(path)) {}

HRESULT ShellNamespace::desktopFolder(IShellFolder** folder) {
    *folder = nullptr;
    auto* desktop = new (std::nothrow) ShellNamespace(std::string("/"));
    if (!desktop) return E_OUTOFMEMORY;
    desktop->AddRef();
    *folder = desktop;
    return S_OK;
}

HRESULT ShellNamespace::ParseDisplayName(void*, void*, const char* displayName, ULONG* pchEaten,
                                         PIDL* ppidl, ULONG*) {
    if (!ppidl) return E_INVALIDARG;
    *ppidl = nullptr;
    if (!displayName) return E_INVALIDARG;
    const std::string_view name(displayName);
    const bool absolute = name.starts_with('/');
    // Refuses both mismatches: a relative name on the desktop and an absolute one on another
    // folder.
    if (absolute != (mPath == "/")) return E_INVALIDARG;

    std::vector<std::string_view> components;
    // Starts at 2 for the closing zero size, which even a list without items has.
    std::size_t listSize = 2;
    // Running up to and including name.size() lets an empty name or a trailing "/" yield one last
    // empty component, which is skipped; start then passes the end and the loop stops.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view component = name.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == ".." || component.size() > MaxComponent) return E_INVALIDARG;
        components.push_back(component);
        listSize += component.size() + 2;
    }
    // For "/usr/lib" the size is 2 + 5 + 5 = 12: 05 00 "usr", 05 00 "lib", 00 00.
    auto* list = new (std::nothrow) std::uint8_t[listSize];
    if (!list) return E_OUTOFMEMORY;
    std::size_t at = 0;
    for (const std::string_view component : components) {
        const std::size_t cb = component.size() + 2;
        list[at] = std::uint8_t(cb & 0xFF);
        list[at + 1] = std::uint8_t(cb >> 8);
        std::memcpy(list + at + 2, component.data(), component.size());
        at += cb;
    }
    list[at] = 0;
    list[at + 1] = 0;
    if (pchEaten) *pchEaten = ULONG(name.size());
    *ppidl = list;
    return S_OK;
}

HRESULT ShellNamespace::BindToObject(PCIDL pidl, void*, const IID& riid, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!pidl) return E_INVALIDARG;
    if (riid != IID_IShellFolder && riid != IID_IUnknown) return E_NOINTERFACE;
    std::vector<char> bytes;
    // The root's "/" is left out because each item brings its own separator. "/usr" with the item
    // "lib" gives "/usr/lib", and the root with "usr" gives "/usr", not "//usr".
    if (mPath != "/") bytes.assign(mPath.begin(), mPath.end());
    for (PCIDL item = pidl; itemSize(item) != 0; item += itemSize(item)) {
        // A size of 1 cannot cover the size field itself and would put the start of the range
        // below past its end.
        if (itemSize(item) < 2) return E_INVALIDARG;
        bytes.push_back('/');
        bytes.insert(bytes.end(), item + 2, item + itemSize(item));
    }
    // Only the desktop bound with an empty list leaves no bytes, and that is the root again.
    std::string path = bytes.empty() ? std::string("/") : std::string(bytes.begin(), bytes.end());
    auto* folder = new (std::nothrow) ShellNamespace(std::move(path));
    if (!folder) return E_OUTOFMEMORY;
    folder->AddRef();
    *ppv = static_cast<IShellFolder*>(folder);
    return S_OK;
}

HRESULT SHGetDesktopFolder(IShellFolder** folder) { return ShellNamespace::desktopFolder(folder); }

// The array form matches the new[] in ParseDisplayName.
void ILFree(PIDL pidl) { delete[] pidl; }

}  // namespace lumbrix
