/*
 * Zeroes a run's counters at its start and turns a cancel request into one cleared flag and one
 * report line.
 */
#include "RunProgress.h"

#include "CancelToken.h"
#include "SearchReport.h"
#include "SearchSink.h"

namespace lumbrix {

void RunProgress::start() {
    Running = true;
    FileCount.reset();
    FolderCount.reset();
    SearchErrors.reset();
}

bool RunProgress::stillRunning(const CancelToken& token, SearchSink& sink) {
    // Testing Running first keeps later checks from repeating the line.
    if (Running && token.cancelled()) {
        Running = false;
        sink.reportLine(SearchReport::cancelLine());
    }
    return Running;
}

}  // namespace lumbrix
