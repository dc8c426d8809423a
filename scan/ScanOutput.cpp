#include "ScanOutput.h"

#include <cerrno>

#include "EscapedLocations.h"
#include "LineEscape.h"
#include "ResultComparison.h"
#include "ResultOrder.h"
#include "RowText.h"

namespace lumbrix {

namespace {

void appendNumber(std::string& out, std::uint64_t value) { out += std::to_string(value); }

// Collects text and hands it to the stream in blocks.
class BlockWriter {
public:
    explicit BlockWriter(std::FILE* out) : mOut(out) {}
    std::string& text() { return mText; }
    void lineDone() {
        mText += '\n';
        if (mText.size() >= kBlock) flush();
    }
    // Hands the text to the stream and flushes it, so that a failed write is known at once.
    // Returns 0 or the errno value of the first failure.
    int flush() {
        errno = 0;
        if (mError == 0 && (std::fwrite(mText.data(), 1, mText.size(), mOut) != mText.size() ||
                            std::fflush(mOut) != 0))
            mError = errno != 0 ? errno : EIO;
        mText.clear();
        return mError;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::FILE* mOut;
    std::string mText;
    int mError = 0;
};

}  // namespace

int ScanOutput::write(std::FILE* stream, const QStringList& report, const ResultStore& store,
                       bool withSecondList, const ResultComparison* comparison) {
    BlockWriter writer(stream);
    std::string& out = writer.text();
    const auto appendGrowth = [&](RowId row) {
        if (!comparison || !comparison->active()) return;
        out += '\t';
        out += RowText::growth(comparison->growth(row)).toStdString();
    };
    for (const QString& line : report) {
        out += line.toStdString();
        writer.lineDone();
    }
    EscapedLocations locations(store);
    writer.lineDone();
    for (RowId row : ResultOrder::bySizeLargestFirst(store, ResultOrder::sizeListRows(store))) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        appendNumber(out, store.size(row));
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    if (!withSecondList) return writer.flush();
    writer.lineDone();
    for (RowId row :
         ResultOrder::byDiskSizeLargestFirst(store, ResultOrder::secondListRows(store))) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        appendNumber(out, store.diskSize(row));
        out += '\t';
        appendNumber(out, store.size(row));
        out += '\t';
        out += RowText::ratio(store.diskSize(row), store.size(row)).toStdString();
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    return writer.flush();
}

}  // namespace lumbrix
