/*
 * Resets a run and turns a pending cancel into a cleared Running, which keeps later checks from
 * reporting it again.
 */
#include "RunState.h"

#include "SearchReport.h"
#include "SearchSink.h"

namespace lumbrix {

void RunState::start() {
    Running = true;
    FileCount = 0;
    FolderCount = 0;
}

bool RunState::stillRunning(SearchSink& sink) {
    if (Running && cancelRequested()) {
        Running = false;
        sink.reportLine(SearchReport::cancelLine());
    }
    return Running;
}

}  // namespace lumbrix
