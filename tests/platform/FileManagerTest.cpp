// Asks a file manager on a session bus of the test's own (dbus-run-session) to show files: one
// that answers, standing in for the desktop's, and none at all.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>
#include <QtTest>
#include <mutex>

#include "FileManager.h"

namespace lumbrix::test {

// A file manager on the bus: it takes ShowItems on its own thread and connection, as another
// program would, while the test's thread waits for the answer.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown() const {
        const std::lock_guard lock(mMutex);
        return mShown;
    }

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) {
        const std::lock_guard lock(mMutex);
        mShown += uris;
    }

private:
    mutable std::mutex mMutex;
    QStringList mShown;
};

class FileManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutAFileManagerTheCallSaysSo();
    void aFileManagerIsGivenTheFilesExactBytes();
};

void FileManagerTest::withoutAFileManagerTheCallSaysSo() {
    std::string error;
    QVERIFY(!FileManager::showItems({"/tmp/a"}, error));
    QVERIFY(!error.empty());
}

void FileManagerTest::aFileManagerIsGivenTheFilesExactBytes() {
    QThread thread;
    FakeFileManager fake;
    fake.moveToThread(&thread);
    thread.start();
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    std::string error;
    const bool taken = FileManager::showItems({"/tmp/a b/caf\xe9.txt", "/srv/x"}, error);
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    thread.quit();
    thread.wait();
    QVERIFY2(taken, error.c_str());
    QCOMPARE(fake.shown(), (QStringList{QStringLiteral("file:///tmp/a%20b/caf%E9.txt"),
                                        QStringLiteral("file:///srv/x")}));
}

}  // namespace lumbrix::test

QTEST_GUILESS_MAIN(lumbrix::test::FileManagerTest)
#include "FileManagerTest.moc"
