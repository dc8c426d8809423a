#pragma once

#include <string_view>

#include "ResultStore.h"

class QString;

namespace lumbrix {

// Everything a search tells the world goes through this one interface, in the order of a single
// depth-first walk. All calls come from the thread that runs the search; an implementation that
// feeds a user interface batches them across to it. The order is: report lines, folders entered and
// rows as the walk meets them, then the closing report lines, then finished(), exactly once.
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
