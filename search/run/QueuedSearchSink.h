#pragma once

#include <QStringList>
#include <mutex>
#include <string>

#include "SearchSink.h"

namespace lumbrix {

// Carries what a search on a worker thread reports over to the GUI thread in batches: the walk only
// appends to a pending batch under a short lock, and the GUI takes the whole batch when it next
// looks (on a timer), so the walk never waits for drawing and the GUI never sees one event per
// folder or row. Rows need no carrying: the GUI reads them from the store, which is safe to read
// while it grows.
class QueuedSearchSink : public SearchSink {
public:
    struct Batch {
        QStringList lines;   // report lines, in order
        std::string folder;  // the folder entered last, if any was since the last batch
        bool folderChanged = false;
    };

    void folderEntered(std::string_view path) override;
    void reportLine(const QString& line) override;

    // Takes everything reported since the last call. Any thread; the GUI thread in practice.
    Batch take();

private:
    std::mutex mMutex;
    Batch mPending;
};

}  // namespace lumbrix
