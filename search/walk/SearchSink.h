#pragma once

#include <string_view>

class QString;

namespace lumbrix {

// What a search tells the world besides its rows, in the order of a single depth-first walk: report
// lines and folders entered as the walk meets them, then the closing report lines, then finished().
// Rows go to the run's store alone, which its readers may read while it grows. The walk's calls
// come from the thread that runs SearchRun::search(), the closing lines and finished() from the one
// that runs finish() after it (see SearchRun); an implementation that feeds a user interface
// batches them across to it.
//
// A run that fails, or that its owner leaves behind (blocked in the kernel, see SearchWorker), does
// not close its report: its owner does, and calls finished() where its sink needs it. A thread left
// behind may still call the others, during finished() or after it, into a sink no one reads.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    // The walk is entering `path`: shown as progress. Called once per folder, before its listing.
    virtual void folderEntered(std::string_view path) = 0;
    // A line was added to the end of the search report.
    virtual void reportLine(const QString& line) = 0;
    // The run is over; `cancelled` tells whether the user stopped it. For a sink that holds
    // something until then (the scanner's progress line).
    virtual void finished(bool cancelled) { static_cast<void>(cancelled); }
};

}  // namespace lumbrix
