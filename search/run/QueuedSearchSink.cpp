/*
 * Collects reports in one pending batch, which every method touches only under the mutex.
 */
#include "QueuedSearchSink.h"

#include <utility>

namespace lumbrix {

void QueuedSearchSink::folderEntered(std::string_view path) {
    const std::lock_guard lock(mMutex);
    mPending.folder.assign(path);
    mPending.folderChanged = true;
}

void QueuedSearchSink::reportLine(const QString& line) {
    const std::lock_guard lock(mMutex);
    mPending.lines.append(line);
}

QueuedSearchSink::Batch QueuedSearchSink::take() {
    const std::lock_guard lock(mMutex);
    // The fresh Batch also resets folderChanged, so a folder is delivered once.
    return std::exchange(mPending, Batch{});
}

}  // namespace lumbrix
