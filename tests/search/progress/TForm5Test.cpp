#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <thread>

#include "DeadMount.h"
#include "SearchReport.h"
#include "SearchRunHost.h"
#include "SearchWorker.h"
#include "TForm5.h"
#include "TestTree.h"

namespace lumbrix::test {

// The main window's side of a run, kept as plain data.
class FakeHost : public SearchRunHost {
public:
    SearchSettings settings;
    ResultStore store;
    QStringList report;
    QString status;
    std::size_t rows = 0;
    std::size_t secondRows = 0;
    int prepared = 0;
    int sorted = 0;

    SearchSettings searchSettings() const override { return settings; }
    ResultStore& resultStore() override { return store; }
    void prepareLists() override {
        ++prepared;
        rows = secondRows = 0;
    }
    void rowsArrived(std::size_t rowCount, std::size_t secondCount) override {
        rows = rowCount;
        secondRows = secondCount;
    }
    void sortAndShowLists(std::vector<RowId>, std::vector<RowId>) override { ++sorted; }
    void appendReportLine(const QString& line) override { report.append(line); }
    void setStatusText(const QString& text) override { status = text; }
};

class TForm5Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsToTheEndAndClosesOnEnter();
    void escapeCancelsThenCloses();
    void cancelAnswersWhileTheRunIsBlocked();
    void closingWithABlockedRunReturns();
};

// Lets the mount answer and waits for every search thread, abandoned ones included, to end.
void releaseAndWait(DeadMount& dead) {
    dead.release();
    QTRY_COMPARE_WITH_TIMEOUT(SearchWorker::threadsAlive(), 0, 10000);
}

void TForm5Test::runsToTheEndAndClosesOnEnter() {
    TestTree tree;
    tree.sparse("a/big", 3 << 20);
    tree.sparse("b/bigger", 4 << 20);
    tree.file("small", 10);
    FakeHost host;
    host.settings.target = SearchSettings::Folder{tree.path()};
    host.settings.wantCompressed = true;
    host.store.addRow(host.store.addFolder(kNoFolder, "/old"), "stale", 1, 1);  // a former run's

    TForm5 dialog(host);
    dialog.open();
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Done!"));
    QCOMPARE(host.status, QStringLiteral("検索終了"));
    QCOMPARE(host.rows, std::size_t(2));
    QCOMPARE(host.secondRows, std::size_t(0));
    QCOMPARE(host.prepared, 1);
    QCOMPARE(host.sorted, 1);
    QVERIFY(dialog.MemoPath->toPlainText().isEmpty());
    QVERIFY(dialog.ButtonOKCan->isEnabled());
    QVERIFY(host.report.at(1).startsWith(
        QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(").arg(QString::fromStdString(tree.path()))));
    QVERIFY(host.report.contains(SearchReport::finishLine()));
    QVERIFY(host.report.contains(SearchReport::totalsLine(2, 3)));
    QCOMPARE(host.report.last(), SearchReport::compressedCountLine(0));

    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

void TForm5Test::escapeCancelsThenCloses() {
    TestTree tree;
    for (int i = 0; i < 40; ++i) ::close(tree.chain("wide/" + std::to_string(i), "d", 50));
    FakeHost host;
    host.settings.target = SearchSettings::Folder{tree.path()};

    TForm5 dialog(host);
    dialog.open();
    QTRY_VERIFY(dialog.ButtonOKCan->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QVERIFY(!dialog.ButtonOKCan->isEnabled());
    QCOMPARE(host.status, QStringLiteral("検索は中断されました"));
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QCOMPARE(host.report.count(SearchReport::cancelLine()), 1);
    QVERIFY(!host.report.contains(SearchReport::finishLine()));
    QVERIFY(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

// A run of a network mount whose server stopped answering: Cancel still ends it, with the report's
// cancellation line and totals, while its thread stays blocked; a new run works at once.
void TForm5Test::cancelAnswersWhileTheRunIsBlocked() {
    TestTree tree;
    tree.sparse("local/big", 3 << 20);
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());
    FakeHost host;
    host.settings.target = SearchSettings::Folder{tree / "remote"};

    TForm5 dialog(host);
    dialog.open();
    QTRY_VERIFY(dialog.ButtonOKCan->isEnabled());
    QTest::qWait(200);  // into the blocked call
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.ButtonOKCan->text(), QStringLiteral("&OK"), 5000);
    QVERIFY(dialog.searching() == false);
    QVERIFY(!dialog.Running());
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QCOMPARE(host.report.count(SearchReport::cancelLine()), 1);
    QVERIFY(host.report.contains(SearchReport::totalsLine(0, 0)));
    QCOMPARE(host.report.last(), SearchReport::sizeCountLine(0));
    QCOMPARE(host.sorted, 1);
    QCOMPARE(SearchWorker::threadsAlive(), 1);  // still in the kernel
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());

    host.report.clear();
    host.settings.target = SearchSettings::Folder{tree / "local"};
    dialog.open();
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Done!"));
    QCOMPARE(host.rows, std::size_t(1));
    QVERIFY(host.report.contains(SearchReport::totalsLine(0, 1)));
    QTest::keyClick(&dialog, Qt::Key_Return);
    releaseAndWait(dead);
    QCOMPARE(host.store.rowCount(), std::size_t(1));  // the late thread added nothing
}

// Closing the program during a blocked run: the dialog goes at once, never waiting for the thread.
void TForm5Test::closingWithABlockedRunReturns() {
    TestTree tree;
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());
    FakeHost host;
    host.settings.target = SearchSettings::Folder{tree / "remote"};
    // Should the dialog wait for the thread after all, the mount answers after a while and the
    // test fails instead of hanging.
    std::atomic<bool> closed{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !closed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!closed) dead.release();
    });

    auto* dialog = new TForm5(host);
    dialog->open();
    QTRY_VERIFY(dialog->searching());
    QTest::qWait(200);
    QElapsedTimer closing;
    closing.start();
    delete dialog;
    const qint64 milliseconds = closing.elapsed();
    const bool stillBlocked = SearchWorker::threadsAlive() == 1;
    closed = true;
    watchdog.join();
    QVERIFY2(stillBlocked, qPrintable(QStringLiteral("closing took %1 ms").arg(milliseconds)));
    releaseAndWait(dead);
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::TForm5Test)
#include "TForm5Test.moc"
