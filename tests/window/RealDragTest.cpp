// Drags result rows out to another program for real: an X server (Xvfb), the program's main
// window, a separate drop-target program, and pointer input sent through the X server by xdotool.

#include <QDrag>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "Program.h"
#include "TestTree.h"

namespace lumbrix::test {

class RealDragTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsMovedAwayLeaveAndCopiedRowsStay();
};

namespace {

// Where the drop-target program puts its windows (see its usage).
constexpr QPoint kMoveWindow(450, 10);
constexpr QPoint kCopyWindow(450, 180);
constexpr QPoint kWindowCentre(100, 75);

// What a drag showed of itself while it ran.
struct SeenDrag {
    bool seen = false;
    bool hasPixmap = false;
    QPoint hotSpot;
};

// Presses the left button on `from`, moves one pixel, carries the pointer over to `to` in a few
// steps and lets go there, all in screen coordinates; waits for xdotool and returns what the drag
// looked like while it ran. The program's event loop runs meanwhile (the drag runs inside it).
SeenDrag dragWithThePointer(QPoint from, QPoint to) {
    SeenDrag seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        if (const auto* drag = qApp->findChild<QDrag*>()) {
            seen.seen = true;
            seen.hasPixmap = !drag->pixmap().isNull();
            seen.hotSpot = drag->hotSpot();
        }
    });
    watch.start();
    const QPoint middle = (from + to) / 2;
    const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList script = QStringList{QStringLiteral("mousemove")} + at(from);
    script << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mousedown")
           << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.2");
    for (const QPoint step : {from + QPoint(1, 0), middle, to, to + QPoint(3, 3)}) {
        script << QStringLiteral("mousemove") << at(step) << QStringLiteral("sleep")
               << QStringLiteral("0.4");
    }
    script << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), script);
    [&] { QVERIFY2(xdotool.waitForStarted(), "xdotool is needed for this test"); }();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000); }();
    // The drop, and the rows' check 500 ms after it, happen inside the event loop turn that
    // started the drag; one more turn makes sure it has returned.
    QTest::qWait(50);
    return seen;
}

}  // namespace

void RealDragTest::rowsMovedAwayLeaveAndCopiedRowsStay() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "needs an X server");
    TestTree tree;
    const char* names[] = {"three", "four", "five", "six", "seven"};
    for (int i = 0; i < 5; ++i) tree.sparse(names[i], std::uint64_t(i + 3) << 20);
    QTemporaryDir moved;
    QTemporaryDir copied;

    QProcess target;
    target.start(QStringLiteral(DROP_TARGET_PROGRAM),
                 {moved.path(), copied.path(), QString::number(kMoveWindow.x()),
                  QString::number(kMoveWindow.y())});
    QVERIFY(target.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(target.canReadLine(), 10000);
    QCOMPARE(target.readLine().trimmed(), QByteArray("ready"));

    Program program;
    TForm1& form = program.form1;
    form.move(10, 10);
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    ResultListView* list = form.ListView1;
    QCOMPARE(list->rowCount(), 5);
    QTest::qWait(200);  // let the window settle where it was put

    const auto rowOnScreen = [list](int row) {
        return list->viewport()->mapToGlobal(
            list->visualRect(list->model()->index(row, 0)).center());
    };
    const auto rows = [&] {
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << QString::fromStdString(
                std::filesystem::path(program.row(list, row)).filename().string());
        return shown;
    };

    // Two of five rows onto the program that moves them: exactly those leave, and their files are
    // where it put them. The drag of several rows shows no picture.
    list->selectRow(1);
    list->selectRow(3);
    SeenDrag seen = dragWithThePointer(rowOnScreen(3), kMoveWindow + kWindowCentre);
    QCOMPARE(target.readLine().trimmed(), QByteArray("moved 2"));
    QVERIFY(seen.seen);
    QVERIFY(!seen.hasPixmap);
    QCOMPARE(rows(), (QStringList{QStringLiteral("seven"), QStringLiteral("five"),
                                  QStringLiteral("three")}));
    QVERIFY(QFile::exists(moved.filePath(QStringLiteral("six"))));
    QVERIFY(QFile::exists(moved.filePath(QStringLiteral("four"))));

    // Two rows onto the program that copies them: no row leaves.
    list->clearSelection();
    list->selectRow(0);
    list->selectRow(2);
    dragWithThePointer(rowOnScreen(0), kCopyWindow + kWindowCentre);
    QCOMPARE(target.readLine().trimmed(), QByteArray("copied 2"));
    QCOMPARE(list->rowCount(), 3);
    QVERIFY(QFile::exists(copied.filePath(QStringLiteral("seven"))));

    // One row: the drag carries the row's picture, held two pixels in from its corner.
    list->clearSelection();
    list->selectRow(1);
    seen = dragWithThePointer(rowOnScreen(1), kMoveWindow + kWindowCentre);
    QCOMPARE(target.readLine().trimmed(), QByteArray("moved 1"));
    QVERIFY(seen.hasPixmap);
    QCOMPARE(seen.hotSpot, QPoint(2, 2));
    QCOMPARE(rows(), (QStringList{QStringLiteral("seven"), QStringLiteral("three")}));

    target.kill();
    target.waitForFinished();
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::RealDragTest)
#include "RealDragTest.moc"
