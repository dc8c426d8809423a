#pragma once

#include <string_view>

#include "ResultStore.h"

class QString;

namespace lumbrix {

// Everything a search tells the world goes through this one interface, in the order of a single
// depth-first walk: report lines, folders entered and rows as the walk meets them, then the closing
// report lines, then finished(). The walk's calls come from the thread that runs
// SearchRun::search(), the closing lines and finished() from the one that runs finish() after it
// (see SearchRun); an implementation that feeds a user interface batches them across to it.
//
// finished() comes once for every run that ends. A run that fails, or that its owner abandons
// (blocked in the kernel, see SearchWorker), gets it from the owner, whose closing lines do not
// pass through the sink; an abandoned thread may still call the others, during finished() or after
// it, into a sink no one reads any longer. Only a run whose owner goes away while it is under way
// (a window closed during a search) gets no finished().
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // The walk is entering `path`: shown as progress. Called once per folder, before its listing.
    virtual void folderEntered(std::string_view path) = 0;
    // A line was added to the end of the search report.
    virtual void reportLine(const QString& line) = 0;
    // Row `row` was added to the store, and also to the compressed-size list when `inSecondList`.
    virtual void rowAdded(RowId row, bool inSecondList) = 0;
    // The run is over; `cancelled` tells whether the user stopped it.
    virtual void finished(bool cancelled) = 0;
};

}  // namespace lumbrix
