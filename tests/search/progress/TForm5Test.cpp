#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "DeadMount.h"
#include "LeavableTask.h"
#include "MountTable.h"
#include "SearchJob.h"
#include "SearchReport.h"
#include "TForm5.h"
#include "TestTree.h"

namespace lumbrix::test {

// A run as the main window carries it out: the job, its signals kept as plain data, and the
// progress dialog showing it.
struct Run {
    SearchJob job;
    TForm5 dialog{job};
    QStringList report;
    std::size_t rows = 0;
    std::size_t secondRows = 0;
    int listsShown = 0;

    Run() {
        QObject::connect(&job, &SearchJob::reportLine, &job,
                         [this](const QString& line) { report.append(line); });
        QObject::connect(&job, &SearchJob::rowsArrived, &job,
                         [this](std::size_t rowCount, std::size_t secondCount) {
                             rows = rowCount;
                             secondRows = secondCount;
                         });
        QObject::connect(&job, &SearchJob::outcomeReady, &job,
                         [this](std::shared_ptr<const RunOutcome>) { ++listsShown; });
    }
    void start(const SearchSettings& settings) {
        job.start(settings, std::make_shared<MountTable>());
        dialog.open();
    }
};

SearchSettings folderSettings(const std::string& folder) {
    SearchSettings settings;
    settings.target = SearchSettings::Folder{folder};
    return settings;
}

class TForm5Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsToTheEndAndClosesOnEnter();
    void escapeCancelsThenCloses();
    void cancelAnswersWhileTheRunIsBlocked();
    void destroyingTheJobOfABlockedRunReturns();
};

// Lets the mount answer and waits for every search thread, those left behind included, to end.
void releaseAndWait(DeadMount& dead) {
    dead.release();
    QTRY_COMPARE_WITH_TIMEOUT(LeavableTask::alive(), 0, 10000);
}

void TForm5Test::runsToTheEndAndClosesOnEnter() {
    TestTree tree;
    tree.sparse("a/big", 3 << 20);
    tree.sparse("b/bigger", 4 << 20);
    tree.file("small", 10);
    SearchSettings settings = folderSettings(tree.path());
    settings.wantCompressed = true;

    Run run;
    run.start(settings);
    TForm5& dialog = run.dialog;
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Done!"));
    QCOMPARE(run.rows, std::size_t(2));
    QCOMPARE(run.secondRows, std::size_t(0));
    QCOMPARE(run.listsShown, 1);
    QCOMPARE(run.job.store()->rowCount(), std::size_t(2));
    QVERIFY(dialog.MemoPath->toPlainText().isEmpty());
    QVERIFY(dialog.ButtonOKCan->isEnabled());
    QVERIFY(run.report.at(1).startsWith(
        QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(").arg(QString::fromStdString(tree.path()))));
    QVERIFY(run.report.contains(SearchReport::finishLine()));
    QVERIFY(run.report.contains(SearchReport::totalsLine(2, 3)));
    QCOMPARE(run.report.last(), SearchReport::compressedCountLine(0));

    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

void TForm5Test::escapeCancelsThenCloses() {
    TestTree tree;
    for (int i = 0; i < 40; ++i) ::close(tree.chain("wide/" + std::to_string(i), "d", 50));

    Run run;
    run.start(folderSettings(tree.path()));
    TForm5& dialog = run.dialog;
    QTRY_VERIFY(dialog.ButtonOKCan->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QVERIFY(!dialog.ButtonOKCan->isEnabled());
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QCOMPARE(run.report.count(SearchReport::cancelLine()), 1);
    QVERIFY(!run.report.contains(SearchReport::finishLine()));
    QCOMPARE(run.listsShown, 1);
    QVERIFY(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

// A run of a network mount whose server stopped answering: Cancel still ends it, with the report's
// cancellation line and totals, while its thread stays blocked; a new run works at once, and the
// thread left behind, once it wakes, only ever touches its own store.
void TForm5Test::cancelAnswersWhileTheRunIsBlocked() {
    TestTree tree;
    tree.sparse("local/big", 3 << 20);
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());

    Run run;
    run.start(folderSettings(tree / "remote"));
    TForm5& dialog = run.dialog;
    QTRY_VERIFY(dialog.ButtonOKCan->isEnabled());
    QTest::qWait(200);  // into the blocked call
    const std::shared_ptr<const ResultStore> blockedStore = run.job.store();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.ButtonOKCan->text(), QStringLiteral("&OK"), 5000);
    QVERIFY(!run.job.underWay());
    QVERIFY(!dialog.Running());
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QCOMPARE(run.report.count(SearchReport::cancelLine()), 1);
    QVERIFY(run.report.contains(SearchReport::totalsLine(0, 0)));
    QCOMPARE(run.report.last(), SearchReport::sizeCountLine(0));
    QCOMPARE(run.listsShown, 1);
    QCOMPARE(LeavableTask::alive(), 1);  // still in the kernel
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());

    run.report.clear();
    run.start(folderSettings(tree / "local"));
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Done!"));
    QCOMPARE(run.rows, std::size_t(1));
    QVERIFY(run.report.contains(SearchReport::totalsLine(0, 1)));
    QVERIFY(run.job.store() != blockedStore);
    QTest::keyClick(&dialog, Qt::Key_Return);
    releaseAndWait(dead);
    QCOMPARE(run.job.store()->rowCount(), std::size_t(1));
}

// Closing the program during a blocked run: the job goes at once, never waiting for the thread.
void TForm5Test::destroyingTheJobOfABlockedRunReturns() {
    TestTree tree;
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) QSKIP(dead.failure().c_str());
    // Should the job wait for the thread after all, the mount answers after a while and the test
    // fails instead of hanging.
    std::atomic<bool> closed{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !closed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!closed) dead.release();
    });

    auto run = std::make_unique<Run>();
    run->start(folderSettings(tree / "remote"));
    QTRY_VERIFY(run->job.underWay());
    QTest::qWait(200);
    QElapsedTimer closing;
    closing.start();
    run.reset();
    const qint64 milliseconds = closing.elapsed();
    const bool stillBlocked = LeavableTask::alive() == 1;
    closed = true;
    watchdog.join();
    QVERIFY2(stillBlocked, qPrintable(QStringLiteral("closing took %1 ms").arg(milliseconds)));
    releaseAndWait(dead);
}

}  // namespace lumbrix::test

QTEST_MAIN(lumbrix::test::TForm5Test)
#include "TForm5Test.moc"
