#include "ScanOutput.h"

#include <QFile>

#include "BlockWriter.h"
#include "EscapedLocations.h"
#include "LineEscape.h"
#include "ResultComparison.h"
#include "RowText.h"

namespace lumbrix {

void ScanOutput::write(std::FILE* stream, const QStringList& report, const ResultStore& store,
                       const ResultOrder::Lists& lists, bool withSecondList,
                       const ResultComparison* comparison) {
    QFile device;
    std::fflush(stream);
    if (!device.open(stream, QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    BlockWriter writer(device);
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
    for (RowId row : lists.sizeList) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(row));
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    if (!withSecondList) {
        writer.flush();
        return;
    }
    writer.lineDone();
    for (RowId row : lists.secondList) {
        LineEscape::append(out, store.name(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.diskSize(row));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(row));
        out += '\t';
        out += RowText::ratio(store.diskSize(row), store.size(row)).toStdString();
        out += '\t';
        out += locations.of(store.folder(row));
        appendGrowth(row);
        writer.lineDone();
    }
    writer.flush();
}

}  // namespace lumbrix
