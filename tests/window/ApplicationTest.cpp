/*
 * Checks that an exception leaving an event handler ends up in a message box and that the event
 * loop survives it. The test posts one event per kind of exception to a Thrower, while a timer
 * reads and closes each box.
 */
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "LumbrixApplication.h"

namespace lumbrix::test {

// Throws from its event handler what the test asks for.
class Thrower : public QObject {
public:
    enum class Kind { OutOfMemory, Error };
    Kind kind = Kind::OutOfMemory;
    int events = 0;

protected:
    bool event(QEvent* event) override {
        // Other events keep their normal handling, so the object throws just for the events the
        // test posts.
        if (event->type() != QEvent::User) return QObject::event(event);
        ++events;
        if (kind == Kind::OutOfMemory) throw std::bad_alloc();
        throw std::runtime_error("sorting failed");
    }
};

class ApplicationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEscapedExceptionIsShownAndTheProgramGoesOn();
};

void ApplicationTest::anEscapedExceptionIsShownAndTheProgramGoesOn() {
    // The message box runs a loop of its own: it is read and closed from a timer inside that loop.
    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Without accept() the box's own loop would not end and the test would hang.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.append(box->text());
            box->accept();
        }
    });
    closer.start();
    Thrower thrower;
    for (Thrower::Kind kind : {Thrower::Kind::OutOfMemory, Thrower::Kind::Error}) {
        thrower.kind = kind;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Kind doubles as a count: OutOfMemory is 0 and waits for one box, Error is 1 and waits
        // for two.
        QTRY_COMPARE(shown.size(), int(kind) + 1);
    }
    QCOMPARE(shown,
             QStringList({QStringLiteral("ﾒﾓﾘが足りません"), QStringLiteral("sorting failed")}));
    // The second event arrived although the first had thrown.
    QCOMPARE(thrower.events, 2);
}

}  // namespace lumbrix::test

int main(int argc, char** argv) {
    lumbrix::LumbrixApplication application(argc, argv);
    lumbrix::test::ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
