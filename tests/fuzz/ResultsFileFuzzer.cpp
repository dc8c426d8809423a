// Feeds arbitrary bytes to the results-file reader: it must refuse or accept them without a crash,
// a leak or undefined behaviour, and what it accepts must make sense: rows inside the store, each
// path once, every path absolute with no empty, "." or ".." part, and no NUL in the facts or the
// report.

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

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
        std::unordered_set<std::string> paths;
        for (RowId row = 0; row < store.rowCount(); ++row) {
            const std::string path = store.filePath(row);
            if (path.size() < 2 || path.front() != '/' || !paths.insert(path).second) std::abort();
            for (const std::string_view bad : {"//", "/./", "/../"})
                if (path.find(bad) != std::string::npos) std::abort();
            if (path.ends_with("/.") || path.ends_with("/..") || path.ends_with('/')) std::abort();
        }
        for (const RowId row : contents.sizeList)
            if (row >= store.rowCount()) std::abort();
        if (contents.facts.computer.find('\0') != std::string::npos ||
            contents.report.contains(QChar(u'\0')))
            std::abort();
    } else if (error.message().isEmpty()) {
        std::abort();
    }
    return 0;
}
