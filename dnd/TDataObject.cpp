/*
 * Offers a list of paths to a drop target in three formats: a shell id list, CF_HDROP and plain
 * text. The constructor fills the table of formats, which QueryGetData checks requests against and
 * EnumFormatEtc hands to an enumerator. GetData asks QueryGetData first, then has one of the Make
 * methods build a new global memory block for each request. The shell id list is the involved one:
 * it needs the deepest common folder of the paths and an id list for each path relative to it.
 */
#include "TDataObject.h"

#include <cstring>
#include <new>

#include "ComDropFiles.h"
#include "GlobalMemory.h"
#include "ShellNamespace.h"
#include "TEnumFormatEtc.h"
#include "TPidl.h"

namespace lumbrix {

CLIPFORMAT TDataObject::ShellIdListFormat = 0;

namespace {

struct IdListFree {
    void operator()(PIDL pidl) const { ILFree(pidl); }
};
using IdList = std::unique_ptr<std::uint8_t[], IdListFree>;

struct FolderRelease {
    void operator()(IShellFolder* folder) const { folder->Release(); }
};
using Folder = std::unique_ptr<IShellFolder, FolderRelease>;

// Writes the low 32 bits with the least significant byte first, whatever the machine's own order:
// 300 becomes 2C 01 00 00.
void put32(std::uint8_t* at, std::size_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

// The folder part of a path: up to its last "/", or "/" itself for a file at the root.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The deepest folder that holds every path, ending in "/".
std::string commonFolder(const std::vector<std::string>& paths) {
    std::string common = folderOf(paths.front());
    for (const std::string& path : paths) {
        const std::string folder = folderOf(path);
        std::size_t same = 0;
        while (same < common.size() && same < folder.size() && common[same] == folder[same]) ++same;
        common.resize(same);
        // Matching characters may end inside a name: "/data/ab/x" and "/data/ac/y" share
        // "/data/a", which is cut back to "/data/".
        const std::size_t slash = common.rfind('/');
        common.resize(slash == std::string::npos ? 0 : slash + 1);
    }
    return common;
}

}  // namespace

TDataObject::TDataObject(const std::vector<std::string>& list) : Files(list) {
    SetEnumFormatEtc(Formats, FormatCount);
}

HRESULT TDataObject::GetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium) {
    if (!pformatetc || !pmedium) return E_INVALIDARG;
    *pmedium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
    const HRESULT offered = QueryGetData(pformatetc);
    if (offered != S_OK) return offered;
    HGLOBAL block = nullptr;
    if (pformatetc->cfFormat == CF_HDROP) {
        block = MakeDROPFILES();
    } else if (pformatetc->cfFormat == CF_TEXT) {
        block = MakeText();
    } else {
        // QueryGetData has let through only formats in the table, so this can only be the shell id
        // list.
        block = MakeShellIDList();
    }
    // Any failure to build a block ends up here, including an empty path list or a path without an
    // id list for the shell format.
    if (!block) return E_OUTOFMEMORY;
    *pmedium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
}

HRESULT TDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TDataObject::QueryGetData(const FORMATETC* pformatetc) {
    if (!pformatetc) return E_INVALIDARG;
    // Aspect and tymed are bit masks, so a request may name several as long as the content aspect
    // and global memory are among them.
    if (!(pformatetc->dwAspect & DVASPECT_CONTENT)) return DV_E_FORMATETC;
    for (int i = 0; i < FormatCount; ++i) {
        if (Formats[i].cfFormat != pformatetc->cfFormat) continue;
        return (pformatetc->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
    }
    return DV_E_FORMATETC;
}

HRESULT TDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* pformatetcOut) {
    pformatetcOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT TDataObject::SetData(const FORMATETC*, STGMEDIUM*, bool) { return E_NOTIMPL; }

HRESULT TDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
    *ppenumFormatEtc = nullptr;
    if (dwDirection != DATADIR_GET || FormatCount <= 0) return OLE_S_USEREG;
    auto* formats = new (std::nothrow) TEnumFormatEtc(this, ULONG(FormatCount), Formats.get());
    if (!formats) return E_OUTOFMEMORY;
    // This reference belongs to the caller, who has to release it.
    formats->AddRef();
    *ppenumFormatEtc = formats;
    return S_OK;
}

HRESULT TDataObject::DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) { return E_NOTIMPL; }

HRESULT TDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }

HRESULT TDataObject::EnumDAdvise(IUnknown**) { return E_NOTIMPL; }

void TDataObject::SetEnumFormatEtc(std::unique_ptr<FORMATETC[]>& formats, int& count) {
    // Must equal the number of entries filled below, since lookups and the enumerator run up to
    // it.
    count = 3;
    formats = std::make_unique<FORMATETC[]>(std::size_t(count));
    formats[0] = contentFormat(ShellIdListFormat);
    formats[1] = contentFormat(CF_HDROP);
    formats[2] = contentFormat(CF_TEXT);
}

HGLOBAL TDataObject::MakeDROPFILES() { return ComDropFiles::build(Files); }

HGLOBAL TDataObject::MakeText() {
    // One byte for the closing zero, which GMEM_ZEROINIT supplies, plus a newline per path: "/a"
    // and "/bc" take 1 + 3 + 4 = 8 bytes.
    std::size_t size = 1;
    for (const std::string& path : Files) size += path.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    for (const std::string& path : Files) {
        std::memcpy(bytes, path.data(), path.size());
        bytes[path.size()] = '\n';
        bytes += path.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL TDataObject::MakeShellIDList() {
    const std::size_t n = Files.size();
    if (n == 0) return nullptr;
    const std::string parentPath = commonFolder(Files);
    const IdList parent(TPidl::GetFromPath(parentPath));
    if (!parent) return nullptr;
    const Folder folder(TPidl::GetFileFolder(parent.get()));
    if (!folder) return nullptr;
    const std::size_t P = TPidl::GetSize(parent.get());

    // The count, then n + 1 offsets (parent first), 4 bytes each: two files give a 16-byte header,
    // with the parent's id list at offset 16.
    const std::size_t header = 4 * n + 8;
    // A first guess that takes each child to be as long as the parent; the loop enlarges the block
    // when that falls short.
    std::size_t S = header + (n + 1) * P;
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, S);
    if (!block) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    put32(bytes, n);
    put32(bytes + 4, header);
    std::memcpy(bytes + header, parent.get(), P);
    // W is the offset of the next free byte, and so of the next child.
    std::size_t W = header + P;

    for (std::size_t i = 0; i < n; ++i) {
        const IdList child(
            TPidl::GetFromParentFolder(folder.get(), Files[i].substr(parentPath.size())));
        if (!child) {
            GlobalUnlock(block);
            GlobalFree(block);
            return nullptr;
        }
        put32(bytes + 8 + 4 * i, W);
        const std::size_t C = TPidl::GetSize(child.get());
        if (W + C > S) {
            GlobalUnlock(block);
            // Makes room for this child and the rest at its size. With n = 2 and P = 20, S is 76
            // and W is 36; a first child of 50 bytes would end at 86, so S grows by 2 * 50 to 176.
            S += (n - i) * C;
            if (!GlobalReAlloc(block, S, GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE)) {
                GlobalFree(block);
                return nullptr;
            }
            // Growing may move the memory, so the old pointer is no longer usable.
            bytes = static_cast<std::uint8_t*>(GlobalLock(block));
        }
        std::memcpy(bytes + W, child.get(), C);
        W += C;
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace lumbrix
