#include "GoneRows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "BlockingCall.h"
#include "FileSystem.h"
#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix {

namespace {

// Long enough for a desktop or a drop target that finishes its work after the call returned; it is
// what the list has always waited before it looks at the disk.
constexpr int kSettleMilliseconds = 500;

}  // namespace

std::optional<std::vector<RowId>> GoneRows::settle(ResultListView& list) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QEventLoop pause;
    QTimer::singleShot(kSettleMilliseconds, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The selection is read afresh: the events let through may have changed the list. The files
    // are looked at off the GUI thread: they may sit on a mount that stopped answering.
    const std::vector<int> rows = list.selectedRows();
    auto paths = std::make_shared<std::vector<std::string>>();
    for (const int row : rows) paths->push_back(list.resultModel()->filePath(row));
    auto goneFlags = std::make_shared<std::vector<char>>(rows.size(), 0);
    if (!BlockingCall::run(&list, QStringLiteral("ﾌｧｲﾙを確認しています..."), [paths, goneFlags] {
            for (std::size_t i = 0; i < paths->size(); ++i)
                (*goneFlags)[i] = FileSystem::isGone((*paths)[i]);
        }))
        return std::nullopt;
    std::vector<RowId> gone;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if ((*goneFlags)[i] != 0) gone.push_back(list.resultModel()->rowId(rows[i]));
    return gone;
}

}  // namespace lumbrix
