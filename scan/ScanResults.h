#pragma once

#include <QDateTime>
#include <QStringList>
#include <cstdio>

#include "ResultComparison.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "ScanOptions.h"

namespace lumbrix {

// What the scanner does with a run's results beside printing them: --compare reads the earlier
// results before the run (so a bad file stops it before a long search), --save writes a results
// file, --csv prints the list as CSV. Messages go to `errors`.
class ScanResults {
public:
    ScanResults(const ScanOptions& options, std::FILE* out, std::FILE* errors);

    // Reads and checks the earlier results file, if one is to be compared, and notes the start
    // of the run. False, with a message, when that file cannot be used.
    bool begin();
    // Compares, saves and prints the results of the run that wrote `report` into `store`, its
    // lists in their end-of-run order being `lists`. False, with a message, when the results file
    // could not be saved or the CSV not written.
    bool finish(const QStringList& report, const ResultStore& store,
                const ResultOrder::Lists& lists);

private:
    bool fail(const QString& message) const;

    const ScanOptions& mOptions;
    std::FILE* mOut;
    std::FILE* mErrors;
    QDateTime mStarted;
    ResultStore mEarlier;
    std::vector<RowId> mEarlierRows;
    QString mEarlierName;
};

}  // namespace lumbrix
