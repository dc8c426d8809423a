/*
 * Drives the progress dialog through real searches of temporary folders, with a fake host standing
 * in for the main window. The dialog reports to the host, which records counts, report lines and
 * status for the tests to compare. One test lets the run finish, the other cancels it; both wait
 * in the event loop for the button to read OK before checking the outcome.
 */
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "SearchReport.h"
#include "SearchRunHost.h"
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
    // The counts are totals so far, so each call replaces the previous ones.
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
};

void TForm5Test::runsToTheEndAndClosesOnEnter() {
    TestTree tree;
    tree.sparse("a/big", 3 << 20);
    tree.sparse("b/bigger", 4 << 20);
    tree.file("small", 10);
    FakeHost host;
    host.settings.targetIndex = 1;
    host.settings.target = tree.path();
    host.settings.wantCompressed = true;
    // The row count of 2 expected below leaves no room for this row.
    host.store.addRow(host.store.addFolder(kNoFolder, "/old"), "stale", 1, 1);  // a former run's

    TForm5 dialog(host);
    dialog.open();
    // The button turning to OK marks the end of the run; the plain comparisons after it rely on
    // this wait.
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Done!"));
    QCOMPARE(host.status, QStringLiteral("検索終了"));
    QCOMPARE(host.rows, std::size_t(2));
    QCOMPARE(host.secondRows, std::size_t(0));
    QCOMPARE(host.prepared, 1);
    QCOMPARE(host.sorted, 1);
    QVERIFY(dialog.MemoPath->toPlainText().isEmpty());
    QVERIFY(dialog.ButtonOKCan->isEnabled());
    // Only the beginning is compared, since the file system named after it depends on the machine.
    QVERIFY(host.report.at(1).startsWith(
        QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(").arg(QString::fromStdString(tree.path()))));
    QVERIFY(host.report.contains(SearchReport::finishLine()));
    // The two folders are a and b, without the searched folder itself; the three files include the
    // small one that is not listed.
    QVERIFY(host.report.contains(SearchReport::totalsLine(2, 3)));
    QCOMPARE(host.report.last(), SearchReport::compressedCountLine(0));

    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

void TForm5Test::escapeCancelsThenCloses() {
    TestTree tree;
    // 40 chains of 50 nested folders keep the search busy long enough for Escape to arrive while
    // it runs. chain() returns an open descriptor, closed here.
    for (int i = 0; i < 40; ++i) ::close(tree.chain("wide/" + std::to_string(i), "d", 50));
    FakeHost host;
    host.settings.targetIndex = 1;
    host.settings.target = tree.path();

    TForm5 dialog(host);
    dialog.open();
    QTRY_VERIFY(dialog.ButtonOKCan->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Checked without waiting: the key press itself must show the cancellation and disable the
    // button, which becomes OK only once the run has stopped.
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QVERIFY(!dialog.ButtonOKCan->isEnabled());
    QCOMPARE(host.status, QStringLiteral("検索は中断されました"));
    QTRY_COMPARE(dialog.ButtonOKCan->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.LabelStatus->text(), QStringLiteral("Lumbrix: Cancel"));
    QCOMPARE(host.report.count(SearchReport::cancelLine()), 1);
    QVERIFY(!host.report.contains(SearchReport::finishLine()));
    QVERIFY(dialog.isVisible());

    // With the run over, the same key now closes the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

}  // namespace lumbrix::test

// Supplies the application object and event loop the dialog needs, then runs the private slots as
// tests.
QTEST_MAIN(lumbrix::test::TForm5Test)
#include "TForm5Test.moc"
