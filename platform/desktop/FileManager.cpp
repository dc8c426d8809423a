#include "FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include "UriList.h"

namespace lumbrix {

namespace {

// Long enough for a file manager that the bus starts on demand, short enough that a bus nobody
// answers on does not hold the window for long.
constexpr int kAnswerMilliseconds = 5000;

}  // namespace

bool FileManager::showItems(const std::vector<std::string>& paths, std::string& error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        error = bus.lastError().message().toStdString();
        return false;
    }
    QStringList uris;
    for (const std::string& path : paths) uris << QString::fromStdString(UriList::fileUri(path));
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    request << uris << QString();
    // Blocking without an event loop: nothing else of the program runs meanwhile.
    const QDBusMessage answer = bus.call(request, QDBus::Block, kAnswerMilliseconds);
    if (answer.type() == QDBusMessage::ReplyMessage) return true;
    error = answer.errorMessage().toStdString();
    return false;
}

}  // namespace lumbrix
