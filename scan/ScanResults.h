#pragma once

#include <QDateTime>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <vector>

#include "ResultComparison.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "ScanOptions.h"

namespace lumbrix {

// What the scanner does with a run's results beside printing them: --compare reads the earlier
// results before the run (so a bad file stops it before a long search), --save writes a results
// file, --csv prints the list as CSV, --cleanup the reclaimable folders. Messages go to `errors`.
class ScanResults {
public:
    ScanResults(const ScanOptions& options, std::FILE* out, std::FILE* errors);

    // Reads and checks the earlier results file, if one is to be compared, and notes the start
    // of the run. False, with a message, when that file cannot be used.
    bool begin();
    // Compares, saves and prints the results of the run that wrote `report` into `store`, its
    // lists in their end-of-run order being `lists`. False, with a message, when the results file
    // could not be saved or the output not written (a closed pipe excepted: see outputError()),
    // or when a file the copies search met could not be read (the report names it).
    bool finish(const QStringList& report, const ResultStore& store,
                const ResultOrder::Lists& lists);
    // The errno value of the first write to the output that failed, 0 when none did.
    int outputError() const { return mOutputError; }
    // Takes the output for the caller, for a scanner ending on Ctrl+C while finish() runs on
    // another thread: true when finish() had not begun printing (it then prints nothing), false
    // when its printing is under way.
    bool claimOutput() { return !mOutputClaimed.exchange(true); }
    // The report's line for a Ctrl+C while finish() runs: which of its phases was cut short.
    QString cutShortLine() const;

private:
    // What finish() is doing, for the line of a Ctrl+C.
    enum class Phase { Sorting, Comparing, Duplicates, Saving, Printing };

    bool fail(const QString& message) const;
    // The reclaimable folders of `store` with totals, largest total first, in the store's order
    // where equal.
    static std::vector<CleanupCandidate> largestFirst(const ResultStore& store);
    // Whether the output was written whole; a failed write is reported, except a closed pipe,
    // which stays quiet as with find and du.
    bool outputWhole() const;

    const ScanOptions& mOptions;
    std::FILE* mOut;
    std::FILE* mErrors;
    QDateTime mStarted;
    ResultStore mEarlier;
    std::vector<RowId> mEarlierRows;
    QString mEarlierName;
    std::atomic<bool> mOutputClaimed{false};
    std::atomic<Phase> mPhase{Phase::Sorting};
    int mOutputError = 0;
};

}  // namespace lumbrix
