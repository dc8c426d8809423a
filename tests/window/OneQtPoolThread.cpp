// Built into the window tests of a ThreadSanitizer build only (scripts/tsan).
//
// QtGui splits large fills and image conversions over Qt's global thread pool. The pool's threads
// pass its queue of tasks between each other under Qt's own lock, which ThreadSanitizer cannot
// see (Qt is not instrumented), in a function of QtCore that has no symbol to name in a
// suppression; a pattern for all of QtCore would hide every report in Qt's containers, ours
// among them. One pooled thread that never expires leaves no second pooled thread to pass the
// queue to. This program queues nothing on that pool itself, so what the tests exercise is the
// same.
#include <QThreadPool>

namespace {

const bool kOneQtPoolThread = [] {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    return true;
}();

}  // namespace
