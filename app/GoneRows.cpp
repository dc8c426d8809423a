#include "GoneRows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "FileSystem.h"
#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix {

namespace {

// Long enough for a desktop or a drop target that finishes its work after the call returned; it is
// what the list has always waited before it looks at the disk.
constexpr int kSettleMilliseconds = 500;

}  // namespace

void GoneRows::settleAndDrop(ResultListView& list) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QEventLoop pause;
    QTimer::singleShot(kSettleMilliseconds, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The selection is read afresh: the events let through may have changed the list.
    const std::vector<int> rows = list.selectedRows();
    const auto gone = [&list](int row) {
        return FileSystem::isGone(list.resultModel()->filePath(row));
    };
    list.suspendUpdates();
    // From the bottom up, each run of neighbouring gone rows in one removal, so that the rows
    // still to be visited keep their places.
    for (std::size_t i = rows.size(); i-- > 0;) {
        if (!gone(rows[i])) continue;
        const int bottom = rows[i];
        int top = bottom;
        while (i > 0 && rows[i - 1] == top - 1 && gone(rows[i - 1])) {
            --i;
            --top;
        }
        list.removeRows(top, bottom - top + 1);
    }
    list.resumeUpdates();
}

}  // namespace lumbrix
