/*
 * Accepts drags of URLs whose offered actions include the window's own, then moves or copies each
 * local file in the drop under its bare name and prints the tally.
 */
#include "UriDropWindow.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <cstdio>

namespace lumbrix::test {

UriDropWindow::UriDropWindow(Mode mode, const QString& folder) : mMode(mode), mFolder(folder) {
    setAcceptDrops(true);
    setWindowTitle(mode == Mode::Move ? QStringLiteral("move here") : QStringLiteral("copy here"));
}

Qt::DropAction UriDropWindow::action() const {
    return mMode == Mode::Move ? Qt::MoveAction : Qt::CopyAction;
}

void UriDropWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & action())) return;
    event->setDropAction(action());
    event->accept();
}

void UriDropWindow::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(action());
    event->accept();
}

void UriDropWindow::dropEvent(QDropEvent* event) {
    int handled = 0;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString from = url.toLocalFile();
        const QString to = mFolder.filePath(QFileInfo(from).fileName());
        // Neither call replaces an existing target: both return false then, and the file is left
        // out of the count.
        if (mMode == Mode::Move ? QFile::rename(from, to) : QFile::copy(from, to)) ++handled;
    }
    event->setDropAction(action());
    event->accept();
    std::printf("%s %d\n", mMode == Mode::Move ? "moved" : "copied", handled);
    // Flushed at once, since output to a pipe is otherwise held back until the buffer fills.
    std::fflush(stdout);
}

}  // namespace lumbrix::test
