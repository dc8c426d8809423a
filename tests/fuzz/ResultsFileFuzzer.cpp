// Feeds arbitrary bytes to the results-file reader: it must refuse or accept them without a crash,
// a leak or undefined behaviour, and what it accepts must have rows inside the store.

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

#include "ResultsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // One store for every input: a fresh one costs its chunk directories, megabytes to clear.
    static ResultStore store;
    store.clear();
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    if (ResultsFile::read(buffer, QStringLiteral("fuzz"), store, contents, error)) {
        for (const RowId row : contents.sizeList)
            if (row >= store.rowCount() || store.filePath(row).empty()) std::abort();
    } else if (error.message().isEmpty()) {
        std::abort();
    }
    return 0;
}
