#include "ScanResults.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "Computer.h"
#include "ResultOrder.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "ScanOutput.h"
#include "SearchReport.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

// Every row of a store's two lists, once, in the store's order.
std::vector<RowId> unionOf(std::vector<RowId> a, const std::vector<RowId>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

}  // namespace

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
        mEarlierRows = unionOf(std::move(contents.sizeList), contents.secondList);
        mEarlierName = QStringLiteral("%1 (%2)").arg(
            QFileInfo(path).fileName(), contents.facts.ended.toLocalTime().toString(Qt::ISODate));
    }
    mStarted = QDateTime::currentDateTime();
    return true;
}

bool ScanResults::finish(const QStringList& shownReport, const ResultStore& store) {
    const QDateTime ended = QDateTime::currentDateTime();
    const std::vector<RowId> sizeList = ResultOrder::sizeListRows(store);
    const std::vector<RowId> secondList = ResultOrder::secondListRows(store);
    QStringList report = shownReport;
    ResultComparison comparison;
    if (!mOptions.compareFile.empty()) {
        comparison.compare(store, unionOf(sizeList, secondList), mEarlier, mEarlierRows);
        mEarlier.clear();
        report << QString()
               << comparison.reportLines(QStringLiteral("今回の検索結果"), mEarlierName);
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
    if (!claimOutput()) return ok;
    if (!mOptions.csv) {
        mOutputError =
            ScanOutput::write(mOut, report, store, mOptions.settings.wantCompressed, &comparison);
        return outputWhole() && ok;
    }
    const bool compressed = mOptions.settings.wantCompressed;
    const std::vector<RowId> rows = compressed
                                        ? ResultOrder::byDiskSizeLargestFirst(store, secondList)
                                        : ResultOrder::bySizeLargestFirst(store, sizeList);
    std::uint64_t replaced = 0;
    ResultsCsv::write(
        [this](std::string_view block) {
            errno = 0;
            if (std::fwrite(block.data(), 1, block.size(), mOut) == block.size() &&
                std::fflush(mOut) == 0)
                return true;
            mOutputError = errno != 0 ? errno : EIO;
            return false;
        },
        store, rows,
        compressed ? ResultsCsv::Columns::CompressedList : ResultsCsv::Columns::SizeList,
        &comparison, replaced);
    if (!outputWhole()) return false;
    if (replaced > 0)
        fail(QStringLiteral("%1ﾌｧｲﾙの名前または場所は UTF-8 ではないため、置き換え文字 (U+FFFD) "
                            "で書き出しました")
                 .arg(replaced));
    return ok;
}

bool ScanResults::outputWhole() const {
    // A reader that went away is not an error of ours, as with find and du: quiet.
    if (mOutputError == 0 || mOutputError == EPIPE) return true;
    return fail(QStringLiteral("標準出力に書き込めません: %1")
                    .arg(QString::fromStdString(SystemErrorText::text(mOutputError))));
}

}  // namespace lumbrix
