#include "ScanOutput.h"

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
    ~BlockWriter() { flush(); }
    std::string& text() { return mText; }
    void lineDone() {
        mText += '\n';
        if (mText.size() >= kBlock) flush();
    }
    void flush() {
        std::fwrite(mText.data(), 1, mText.size(), mOut);
        mText.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::FILE* mOut;
    std::string mText;
};

}  // namespace

void ScanOutput::write(std::FILE* stream, const QStringList& report, const ResultStore& store,
                       bool withSecondList, const ResultComparison* comparison) {
    BlockWriter writer(stream);
    std::string& out = writer.text();
    const auto appendGrowth = [&](RowId row) {
        if (!comparison || !comparison->active()) return;
        const std::int64_t growth = comparison->growth(row);
        out += '\t';
        out += RowText::growth(growth, growth == ResultComparison::kNew).toStdString();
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
    if (!withSecondList) return;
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
}

}  // namespace lumbrix
