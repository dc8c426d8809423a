#include "ScanResults.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "Computer.h"
#include "ResultOrder.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "ScanOutput.h"
#include "SearchReport.h"

namespace lumbrix {

ScanResults::ScanResults(const ScanOptions& options, std::FILE* out, std::FILE* errors)
    : mOptions(options), mOut(out), mErrors(errors) {}

bool ScanResults::fail(const QString& message) const {
    std::fprintf(mErrors, "lumbrix-scan: %s\n", message.toLocal8Bit().constData());
    return false;
}

bool ScanResults::begin() {
    if (!mOptions.compareFile.empty()) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(mOptions.compareFile));
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        if (!ResultsFile::read(path, mEarlier, contents, error)) return fail(error.message());
        mEarlierRows = ResultOrder::bothLists(std::move(contents.sizeList), contents.secondList);
        mEarlierName =
            ResultComparison::earlierName(QFileInfo(path).fileName(), contents.facts.ended);
    }
    mStarted = QDateTime::currentDateTime();
    return true;
}

bool ScanResults::finish(const QStringList& shownReport, const ResultStore& store,
                         const ResultOrder::Lists& lists) {
    const QDateTime ended = QDateTime::currentDateTime();
    const std::vector<RowId> sizeList = ResultOrder::sizeListRows(store);
    const std::vector<RowId> secondList = ResultOrder::secondListRows(store);
    QStringList report = shownReport;
    ResultComparison comparison;
    if (!mOptions.compareFile.empty()) {
        comparison.compare(store, ResultOrder::bothLists(sizeList, secondList), mEarlier,
                           mEarlierRows);
        mEarlier.clear();
        report << QString()
               << comparison.reportLines(ResultComparison::thisRunName(), mEarlierName);
    }
    bool ok = true;
    if (!mOptions.saveFile.empty()) {
        ResultsFacts facts;
        facts.computer = Computer::name();
        facts.settings = mOptions.settings;
        facts.started = mStarted;
        facts.ended = ended;
        ResultsFile::Error error;
        const QString path = QFile::decodeName(QByteArray::fromStdString(mOptions.saveFile));
        if (!ResultsFile::write(path, facts, shownReport, store, sizeList, secondList, error))
            ok = fail(error.message());
    }
    if (!mOptions.csv) {
        ScanOutput::write(mOut, report, store, lists, mOptions.settings.wantCompressed,
                          &comparison);
        return ok;
    }
    const bool compressed = mOptions.settings.wantCompressed;
    const std::vector<RowId>& rows = compressed ? lists.secondList : lists.sizeList;
    QFile out;
    std::fflush(mOut);
    std::uint64_t replaced = 0;
    if (!out.open(mOut, QIODevice::WriteOnly) ||
        !ResultsCsv::write(
            out, store, rows,
            compressed ? ResultsCsv::Columns::CompressedList : ResultsCsv::Columns::SizeList,
            &comparison, replaced))
        return fail(QStringLiteral("CSV を書き出せません: %1").arg(out.errorString()));
    out.close();
    if (replaced > 0) fail(ResultsCsv::replacedMessage(replaced));
    return ok;
}

}  // namespace lumbrix
