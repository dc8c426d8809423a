/*
 * Presents an OLE data object as Qt MIME data. The constructor enumerates the object's formats
 * once and remembers those that have a MIME name, and the listing and lookup methods answer from
 * that table alone. The object is asked for content only in retrieveData, which locks the returned
 * block, copies it out in the form the format needs and releases the medium.
 */
#include "DragBridgeMimeData.h"

#include <cstring>

#include "ComClipboardFormats.h"
#include "ComDropFiles.h"
#include "GlobalMemory.h"
#include "UriList.h"

namespace lumbrix {

DragBridgeMimeData::DragBridgeMimeData(IDataObject* data) : mData(data) {
    // Comes before the early return below, so that the destructor's Release is matched even when
    // the object cannot enumerate.
    mData->AddRef();
    IEnumFORMATETC* formats = nullptr;
    if (mData->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) return;
    FORMATETC format;
    ULONG fetched = 0;
    while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
        const std::string mime = mimeTypeForFormat(format.cfFormat);
        // Formats without a MIME name are left out and so stay invisible to receivers.
        if (!mime.empty()) mFormats.emplace_back(QString::fromStdString(mime), format.cfFormat);
    }
    formats->Release();
}

DragBridgeMimeData::~DragBridgeMimeData() { mData->Release(); }

QStringList DragBridgeMimeData::formats() const {
    QStringList list;
    for (const auto& format : mFormats) list.append(format.first);
    return list;
}

bool DragBridgeMimeData::hasFormat(const QString& mimeType) const {
    for (const auto& format : mFormats)
        if (format.first == mimeType) return true;
    return false;
}

QVariant DragBridgeMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    for (const auto& [mime, cf] : mFormats) {
        // The first entry with this MIME type decides the answer; if its rendering fails, later
        // entries are not tried.
        if (mime != mimeType) continue;
        const FORMATETC request = contentFormat(cf);
        STGMEDIUM medium{TYMED_NULL, nullptr, nullptr};
        if (mData->GetData(&request, &medium) != S_OK) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(medium.hGlobal));
        const std::size_t size = GlobalSize(medium.hGlobal);
        QByteArray rendered;
        if (cf == CF_HDROP) {
            rendered =
                QByteArray::fromStdString(UriList::encode(ComDropFiles::parse({bytes, size})));
        } else if (cf == CF_TEXT) {
            // The block may be larger than its text: 8 bytes holding "abc", a NUL and filler give
            // length 3. With no NUL inside the block, the block's size is the limit.
            const void* end = size ? std::memchr(bytes, 0, size) : nullptr;
            const std::size_t length =
                end ? std::size_t(static_cast<const std::uint8_t*>(end) - bytes) : size;
            rendered = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
        } else {
            rendered = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
        }
        // QByteArray has made its own copy by now, so the block can go.
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        return rendered;
    }
    return {};
}

}  // namespace lumbrix
