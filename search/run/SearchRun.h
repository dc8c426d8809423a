#pragma once

#include <QStringList>
#include <cstddef>

#include "CancelToken.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchSettings.h"
#include "SearchSink.h"
#include "SearchWalk.h"
#include "VolumeSource.h"

namespace lumbrix {

// One search: the whole computer volume by volume, or one folder. The caller runs search() on a
// thread of its own (it walks the disk, so never on the GUI's), then finish() for the closing
// report lines. finish() may run on another thread once search() has returned and that thread has
// been joined: the window and the scanner run it on their own thread (see SearchWorker). Cancel
// from anywhere with token().cancel(); a caller that cannot wait for a blocked search leaves it
// behind and closes the report itself with closingLines().
class SearchRun {
public:
    // The run adds its rows to `store`, empty at the start, and tells `sink` everything else; it
    // owns neither.
    SearchRun(const VolumeSource& volumes, ResultStore& store, SearchSink& sink);

    // Takes `settings`, writes the start stamp and carries out the search. Returns when it is over
    // or cancelled.
    void search(const SearchSettings& settings);
    // Writes the finish line (not after a cancel), the end stamp, a blank line, the totals and the
    // counts of both lists (the compressed one only when it was wanted), then tells the sink
    // finished.
    void finish();

    // The report's closing lines for a run that counted `progress` and listed `rows` and
    // `secondRows` rows: the finish line when `finished`, the end stamp, a blank line, the totals
    // line and the count lines (the compressed one only when `wantCompressed`, the one of rows
    // whose file has other names only when `linkedRows` is not 0).
    static QStringList closingLines(bool finished, const RunProgress& progress, std::size_t rows,
                                    std::size_t secondRows, bool wantCompressed,
                                    std::size_t linkedRows = 0);

    const RunOptions& options() const { return mOptions; }
    const RunProgress& progress() const { return mProgress; }
    CancelToken& token() { return mToken; }
    // Whether something was not searched: a folder that could not be read, in whole or in part,
    // or a chosen folder whose volume could not be read.
    bool incomplete() const { return mProgress.SearchErrors.value() > 0; }

private:
    void searchComputer(const std::string& name);
    void searchFolder(const std::string& path);
    bool volumeWanted(VolumeType type, bool& reportSkip) const;

    const VolumeSource& mVolumes;
    ResultStore& mStore;
    SearchSink& mSink;
    RunOptions mOptions;
    RunProgress mProgress;
    CancelToken mToken;
    SearchWalk mWalk;
    SearchSettings mSettings;
};

}  // namespace lumbrix
