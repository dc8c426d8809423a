/*
 * Runs the scanner's work around a search: begin() loads the results to compare with and notes the
 * start time, and finish() then compares, looks for duplicates, saves and prints, in that order.
 * begin() has to come first, because finish() reads the earlier rows, their name and the start
 * time it leaves in members. Printing comes last and must first claim the output, a flag shared
 * with the thread that handles Ctrl+C, so only one of the two prints. A failed save or an
 * unreadable duplicate makes the result false but does not stop the printing.
 */
#include "ScanResults.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "CancelToken.h"
#include "Computer.h"
#include "DuplicateSearch.h"
#include "FolderComparison.h"
#include "KindComparison.h"
#include "LargestFolders.h"
#include "ResultOrder.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "ScanOutput.h"
#include "SearchReport.h"
#include "ShownKinds.h"
#include "SystemErrorText.h"

namespace lumbrix {

// Keeps a reference to `options`, which must therefore outlive this object. The two streams are
// neither opened nor closed here.
ScanResults::ScanResults(const ScanOptions& options, std::FILE* out, std::FILE* errors)
    : mOptions(options), mOut(out), mErrors(errors) {}

// The result is always false, so a caller can report and give up in one statement. Callers that
// only want to warn ignore it.
bool ScanResults::fail(const QString& message) const {
    std::fprintf(mErrors, "lumbrix-scan: %s\n", message.toLocal8Bit().constData());
    return false;
}

bool ScanResults::begin() {
    if (!mOptions.compareFile.empty()) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(mOptions.compareFile));
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        if (!ResultsFile::readAny(path, mOptions.settings, mEarlier, contents, error))
            return fail(error.message());
        // The earlier rows are merged now but kept in a member, since they are needed only after
        // the search.
        mEarlierRows = ResultOrder::bothLists(std::move(contents.sizeList), contents.secondList);
        mEarlierName =
            ResultComparison::earlierName(QFileInfo(path).fileName(), contents.facts.ended);
    }
    // Taken after the earlier file is loaded, so that reading it does not count as part of the
    // run.
    mStarted = QDateTime::currentDateTime();
    return true;
}

bool ScanResults::finish(const QStringList& shownReport, const ResultStore& store,
                         const ResultOrder::Lists& lists) {
    // Taken before any other work, so that the saved end time leaves out comparing and the
    // duplicates search.
    const QDateTime ended = QDateTime::currentDateTime();
    // Comparing and saving take the lists in the store's order; the copies search takes the
    // rows in any order, so it is given the end-of-run size list rather than a copy of its own.
    const bool storeOrder = !mOptions.compareFile.empty() || !mOptions.saveFile.empty();
    // Stays empty when nothing is compared or saved; only those two steps read it and
    // `secondList`.
    const std::vector<RowId> sizeList =
        storeOrder ? ResultOrder::sizeListRows(store) : std::vector<RowId>();
    const std::vector<RowId> secondList =
        storeOrder ? ResultOrder::secondListRows(store) : std::vector<RowId>();
    // A copy, because the lines added below are for printing only: the results file is given
    // `shownReport` without them.
    QStringList report = shownReport;
    // Each phase is set before its work starts, so that cutShortLine(), called from another
    // thread, names the step really under way.
    if (!mOptions.compareFile.empty()) mPhase = Phase::Comparing;
    ResultComparison comparison;
    FolderComparison folderComparison;
    KindComparison kindComparison;
    // Summed only when printed or compared.
    const ShownKinds kinds =
        mOptions.types > 0 || !mOptions.compareFile.empty() ? ShownKinds(store) : ShownKinds();
    if (!mOptions.compareFile.empty()) {
        // The lists are not moved from here, as saving reads them again.
        comparison.compare(store, ResultOrder::bothLists(sizeList, secondList), mEarlier,
                           mEarlierRows);
        folderComparison.compare(store, mEarlier);
        kindComparison.compare(kinds, mEarlier);
        // The earlier results are not read again, so they are dropped before the duplicates
        // search. A second finish() would have nothing to compare with.
        mEarlier.clear();
        report << QString()
               << comparison.reportLines(ResultComparison::thisRunName(), mEarlierName);
        // Folders and kinds are judged separately: either comparison can be inactive, and a fixed
        // line then stands in for its growth lines.
        if (folderComparison.active())
            report << folderComparison.reportLines(store);
        else
            report << FolderComparison::noTotalsLine();
        if (kindComparison.active())
            report << kindComparison.reportLines(kinds);
        else
            report << KindComparison::noKindsLine();
    }
    // Stays empty when no duplicates were asked for, which also leaves `ok` true below.
    DuplicateGroups duplicates;
    if (mOptions.duplicates) {
        mPhase = Phase::Duplicates;
        // Ctrl+C ends the scanner during this search as in every phase after the walk: no token
        // of its own is ever cancelled.
        const CancelToken token;
        DuplicateSearch::Progress progress;
        duplicates = DuplicateSearch::find(store, lists.sizeList, token, progress);
        // The sum stops at the largest value instead of wrapping round. With `waste` 10 below
        // UINT64_MAX, a group wasting 25 exceeds the remaining 10, so the total becomes UINT64_MAX
        // and stays there.
        std::uint64_t waste = 0;
        for (const DuplicateGroups::Group& group : duplicates.groups)
            waste = group.waste() > UINT64_MAX - waste ? UINT64_MAX : waste + group.waste();
        report << SearchReport::duplicatesLine(duplicates.groups.size(), waste);
        if (!duplicates.unreadable.empty()) {
            report << SearchReport::duplicatesUnreadableLine(duplicates.unreadable.size());
            for (const DuplicateGroups::Unreadable& file : duplicates.unreadable)
                report << SearchReport::readErrorLine(store.filePath(file.row));
        }
    }
    // These selections set no phase of their own: a Ctrl+C here is described by the phase set
    // last.
    const std::vector<FolderId> folders = LargestFolders::of(store, mOptions.folders);
    const std::vector<KindId> types = kinds.largest(mOptions.types);
    const std::vector<CleanupCandidate> cleanup =
        mOptions.cleanup ? largestFirst(store) : std::vector<CleanupCandidate>();
    // A copy that could not be read is named in the report; the run is not whole, as with a
    // folder that could not be searched.
    bool ok = duplicates.unreadable.empty();
    if (!mOptions.saveFile.empty()) {
        mPhase = Phase::Saving;
        ResultsFacts facts;
        facts.computer = Computer::name();
        facts.settings = mOptions.settings;
        facts.started = mStarted;
        facts.ended = ended;
        ResultsFile::Error error;
        const QString path = QFile::decodeName(QByteArray::fromStdString(mOptions.saveFile));
        // A null pointer means that duplicates were not searched for, as distinct from a search
        // that found none.
        if (!ResultsFile::write(path, facts, shownReport, store, sizeList, secondList, error,
                                mOptions.duplicates ? &duplicates : nullptr))
            ok = fail(error.message());
    }
    mPhase = Phase::Printing;
    // Standard output holds the export alone.
    if (mOptions.ncduExport == "-" || !claimOutput()) return ok;
    // Every call overwrites mOutputError, so the first error survives only if the writer stops as
    // soon as this returns false.
    const auto writeOut = [this](std::string_view block) {
        mOutputError = ScanOutput::writeBlock(mOut, block);
        return mOutputError == 0;
    };
    if (!mOptions.csv) {
        // Copies take the lists' place; the largest folders follow either.
        mOutputError = mOptions.duplicates
                           ? ScanOutput::writeDuplicates(mOut, report, store, duplicates)
                           : ScanOutput::write(mOut, report, store, lists,
                                               mOptions.settings.wantCompressed, &comparison);
        // Each section is written only if all before it succeeded, which keeps the first error for
        // outputWhole().
        if (mOutputError == 0 && mOptions.folders > 0)
            mOutputError = ScanOutput::writeFolders(mOut, store, folders, &folderComparison);
        if (mOutputError == 0 && mOptions.types > 0)
            mOutputError = ScanOutput::writeKinds(mOut, kinds, types, &kindComparison);
        if (mOutputError == 0 && mOptions.cleanup)
            mOutputError = ScanOutput::writeCleanup(mOut, store, cleanup);
        return outputWhole() && ok;
    }
    // One CSV holds one table: the options allow one of --duplicates, --folders, --types and
    // --cleanup with --csv.
    std::uint64_t replaced = 0;
    const auto walkTotals = [&store](FolderId folder) { return store.folderTotals(folder); };
    if (mOptions.duplicates) {
        ResultsCsv::writeDuplicates(writeOut, store, duplicates, replaced);
        if (!outputWhole()) return false;
        // Replaced text is only a warning: the message goes to the error stream and the result
        // stays `ok`.
        if (replaced > 0) fail(ResultsCsv::replacedMessage(replaced));
        return ok;
    }
    if (mOptions.types > 0) {
        ResultsCsv::writeKinds(writeOut, kinds, types, &kindComparison, replaced);
        if (!outputWhole()) return false;
        if (replaced > 0) fail(ResultsCsv::replacedKindsMessage(replaced));
        return ok;
    }
    if (mOptions.cleanup) {
        ResultsCsv::writeCleanup(writeOut, store, cleanup, walkTotals, replaced);
        if (!outputWhole()) return false;
        if (replaced > 0) fail(ResultsCsv::replacedFoldersMessage(replaced));
        return ok;
    }
    if (mOptions.folders > 0) {
        ResultsCsv::writeFolders(writeOut, store, folders, walkTotals, &folderComparison, replaced);
        if (!outputWhole()) return false;
        if (replaced > 0) fail(ResultsCsv::replacedFoldersMessage(replaced));
        return ok;
    }
    // The text output can hold both lists, but a CSV holds one: the compressed-size list when it
    // was asked for, otherwise the size list.
    const bool compressed = mOptions.settings.wantCompressed;
    const std::vector<RowId>& rows = compressed ? lists.secondList : lists.sizeList;
    ResultsCsv::write(
        writeOut, store, rows,
        compressed ? ResultsCsv::Columns::CompressedList : ResultsCsv::Columns::SizeList,
        &comparison, replaced);
    if (!outputWhole()) return false;
    if (replaced > 0) fail(ResultsCsv::replacedMessage(replaced));
    return ok;
}

std::vector<CleanupCandidate> ScanResults::largestFirst(const ResultStore& store) {
    // A run cut short has no totals, and so no sizes to free.
    std::vector<CleanupCandidate> candidates;
    for (const CleanupCandidate& candidate : store.cleanupCandidates())
        if (store.folderHasTotals(candidate.folder)) candidates.push_back(candidate);
    // The sort must be stable and the comparison strict to keep ties in the store's order: sizes
    // 5, 9, 5 become 9, then the first 5, then the second.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&store](const CleanupCandidate& a, const CleanupCandidate& b) {
                         return store.folderTotals(a.folder).size >
                                store.folderTotals(b.folder).size;
                     });
    return candidates;
}

QString ScanResults::cutShortLine() const {
    // Read once from the atomic, since finish() may move on to its next phase meanwhile.
    switch (mPhase.load()) {
        case Phase::Comparing:
            return QStringLiteral("以前の結果との比較は中断されました");
        case Phase::Duplicates:
            return QStringLiteral("重複ﾌｧｲﾙの検索は中断されました");
        case Phase::Saving:
            return QStringLiteral("結果ﾌｧｲﾙの保存は中断されました (保存されていません)");
        // Sorting is the phase before any other is set. Printing can be seen here when finish()
        // has set it but not yet claimed the output.
        case Phase::Sorting:
        case Phase::Printing:
            break;
    }
    return QStringLiteral("一覧の出力は中断されました");
}

bool ScanResults::outputWhole() const {
    // A reader that went away is not an error of ours, as with find and du: quiet.
    if (mOutputError == 0 || mOutputError == EPIPE) return true;
    return fail(QStringLiteral("標準出力に書き込めません: %1")
                    .arg(QString::fromStdString(SystemErrorText::text(mOutputError))));
}

}  // namespace lumbrix
