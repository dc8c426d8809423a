/*
 * Saves, reopens, compares and exports the results shown in the window's two lists. Each command
 * with a dialog asks for a path and passes it to its file counterpart, which does the slow work in
 * runInBackground and touches the window again only after that returns. mFacts, mHaveResults and
 * mShownName describe the results on show: runStarted resets them, runEnded completes them, and
 * openFile replaces them with what the file holds. mComparison is shared with both list models by
 * pointer, so they are detached before it is cleared.
 */
#include "ResultsFileCommands.h"

#include <QAction>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <memory>

#include "Computer.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultOrder.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "TForm1.h"

namespace lumbrix {

namespace {

const QString kResultsFilter = QStringLiteral("Lumbrix 結果ﾌｧｲﾙ (*.lumbrix);;すべてのﾌｧｲﾙ (*)");
const QString kCsvFilter = QStringLiteral("CSVﾌｧｲﾙ (*.csv);;すべてのﾌｧｲﾙ (*)");
// The report lists this many gone files by name; a comparison with unrelated results could list
// a million, which nobody reads in a report.
constexpr std::size_t kListedGone = 1000;

std::vector<RowId> rowsOf(const ResultListModel& model) {
    // Copies the ids in their present order, so background work need not read the model.
    std::vector<RowId> rows(std::size_t(model.rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = model.rowId(int(i));
    return rows;
}

// The chosen name, with `suffix` added when the user typed none.
QString withSuffix(const QString& path, const QString& suffix) {
    // "list" becomes "list.csv", while "list.txt" and even "v1.00" stay as typed, since whatever
    // follows the last dot counts as a suffix. The empty path of a cancelled dialog passes
    // through.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + u'.' + suffix;
}

}  // namespace

ResultsFileCommands::ResultsFileCommands(TForm1& window, const Commands& commands)
    : mWindow(window), mCommands(commands) {}

void ResultsFileCommands::runStarted(const SearchSettings& settings) {
    // The models hold a pointer to mComparison, so they let go of it before it is emptied.
    for (ResultListView* list : {mWindow.ListView1, mWindow.ListView2}) {
        list->resultModel()->setComparison(nullptr);
        list->resultModel()->setFromOtherComputer(false);
    }
    mComparison.clear();
    mFacts = {};
    mFacts.computer = Computer::name();
    mFacts.settings = settings;
    mFacts.started = QDateTime::currentDateTime();
    // Keeps save and compare disabled, through update, until runEnded or openFile sets it again.
    mHaveResults = false;
    mShownName = ResultComparison::thisRunName();
}

void ResultsFileCommands::runEnded() {
    mFacts.ended = QDateTime::currentDateTime();
    mHaveResults = true;
}

void ResultsFileCommands::update(const ResultListView* activeList) const {
    // Saving and comparing need a finished run or an opened file; exporting needs only rows in the
    // active list, which may be null.
    mCommands.save->setEnabled(mHaveResults);
    mCommands.compare->setEnabled(mHaveResults);
    mCommands.exportCsv->setEnabled(activeList && activeList->rowCount() > 0);
}

void ResultsFileCommands::tell(const QString& message, bool warning) const {
    if (warning)
        QMessageBox::warning(&mWindow, mWindow.windowTitle(), message);
    else
        QMessageBox::information(&mWindow, mWindow.windowTitle(), message);
}

void ResultsFileCommands::runInBackground(const QString& label, const std::function<void()>& work) {
    // The range 0 to 0 shows a busy bar without progress. There is no cancel button because the
    // work has no way to be interrupted.
    QProgressDialog box(label, QString(), 0, 0, &mWindow);
    box.setWindowTitle(mWindow.windowTitle());
    box.setWindowModality(Qt::ApplicationModal);
    box.setCancelButton(nullptr);
    box.setMinimumDuration(0);
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // The signal is emitted in the worker thread and so reaches the loop as a queued call. Work
    // that ends before loop.exec() therefore still ends the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    box.show();
    loop.exec();
    // finished comes shortly before the thread has really ended, and a QThread must not be
    // destroyed while running. Returning only now also lets callers capture their locals by
    // reference.
    thread->wait();
}

std::vector<RowId> ResultsFileCommands::shownRows() const {
    return ResultOrder::bothLists(rowsOf(*mWindow.ListView1->resultModel()),
                                  rowsOf(*mWindow.ListView2->resultModel()));
}

void ResultsFileCommands::open() {
    const QString path = QFileDialog::getOpenFileName(&mWindow, QStringLiteral("結果ﾌｧｲﾙを開く"),
                                                      QString(), kResultsFilter);
    if (!path.isEmpty()) openFile(path);
}

bool ResultsFileCommands::openFile(const QString& path, bool quiet) {
    // The file is read into a store of its own, so a failed read leaves the results on show
    // untouched.
    auto loaded = std::make_unique<ResultStore>();
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    bool ok = false;
    ResultOrder::Lists order;
    runInBackground(QStringLiteral("結果ﾌｧｲﾙを読み込んでいます..."), [&] {
        ok = ResultsFile::read(path, *loaded, contents, error);
        if (!ok) return;
        // Only the two row lists are moved out of contents; its facts and report are still needed
        // below.
        order = ResultOrder::endOfRun(*loaded, std::move(contents.sizeList),
                                      std::move(contents.secondList));
    });
    if (!ok) {
        if (!quiet) tell(error.message(), true);
        return false;
    }
    // Drops the old comparison and marks before the new store is shown. It must precede
    // setFromOtherComputer, which it would undo, and the facts, flag and name it sets are replaced
    // at the end.
    runStarted(mWindow.searchSettings());
    mWindow.showStore(std::move(loaded));
    // Worked out while contents still owns the facts, which are moved away further down.
    const bool other = contents.facts.computer != Computer::name();
    for (ResultListView* list : {mWindow.ListView1, mWindow.ListView2})
        list->resultModel()->setFromOtherComputer(other);
    mWindow.sorting().sortAfterRun(std::move(order.sizeList), std::move(order.secondList));
    mWindow.showSortKeys();
    // Drawing restarts after the store, the marks and the order are in place. For a list that was
    // not suspended this does nothing.
    mWindow.ListView1->resumeUpdates();
    mWindow.ListView2->resumeUpdates();
    mWindow.Memo1->setPlainText(contents.report.join(u'\n'));
    const QString name = QFileInfo(path).fileName();
    QString status = QStringLiteral("結果ﾌｧｲﾙ %1 を表示しています").arg(name);
    if (other)
        status += QStringLiteral(" (ｺﾝﾋﾟｭｰﾀ %1 の結果: ﾌｧｲﾙは操作できません)")
                      .arg(QString::fromStdString(contents.facts.computer));
    mWindow.setStatusText(status);
    mFacts = std::move(contents.facts);
    mHaveResults = true;
    mShownName = name;
    return true;
}

void ResultsFileCommands::save() {
    const QString path =
        withSuffix(QFileDialog::getSaveFileName(&mWindow, QStringLiteral("結果ﾌｧｲﾙに保存"),
                                                QString(), kResultsFilter),
                   QStringLiteral("lumbrix"));
    if (!path.isEmpty()) saveFile(path);
}

bool ResultsFileCommands::saveFile(const QString& path, bool quiet) {
    // Rows and report are taken from the widgets here because the work runs on another thread,
    // where widgets must not be used.
    const std::vector<RowId> sizeList = rowsOf(*mWindow.ListView1->resultModel());
    const std::vector<RowId> secondList = rowsOf(*mWindow.ListView2->resultModel());
    // The counterpart of the join in openFile, so the report's lines survive saving and reopening.
    const QStringList report = mWindow.Memo1->toPlainText().split(u'\n');
    ResultsFile::Error error;
    bool ok = false;
    runInBackground(QStringLiteral("結果ﾌｧｲﾙに保存しています..."), [&] {
        ok = ResultsFile::write(path, mFacts, report, mWindow.resultStore(), sizeList, secondList,
                                error);
    });
    if (!ok && !quiet) tell(error.message(), true);
    return ok;
}

void ResultsFileCommands::compare() {
    const QString path = QFileDialog::getOpenFileName(
        &mWindow, QStringLiteral("比較する以前の結果ﾌｧｲﾙ"), QString(), kResultsFilter);
    if (!path.isEmpty()) compareFile(path);
}

bool ResultsFileCommands::compareFile(const QString& path, bool quiet) {
    // Taken from the models before the thread starts, so the comparison covers the rows the lists
    // hold now.
    const std::vector<RowId> rows = shownRows();
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    ResultComparison comparison;
    bool ok = false;
    runInBackground(QStringLiteral("以前の結果と比較しています..."), [&] {
        // The earlier store lives only as long as the work; what follows uses just the comparison
        // and the file's facts.
        ResultStore earlier;
        ok = ResultsFile::read(path, earlier, contents, error);
        if (ok)
            comparison.compare(
                mWindow.resultStore(), rows, earlier,
                ResultOrder::bothLists(std::move(contents.sizeList), contents.secondList));
    });
    if (!ok) {
        if (!quiet) tell(error.message(), true);
        return false;
    }
    // Replaced only after a successful read, so a failed one keeps the previous comparison.
    mComparison = std::move(comparison);
    int keys[2] = {0, 0};
    int index = 0;
    for (ResultListView* list : {mWindow.ListView1, mWindow.ListView2}) {
        list->resultModel()->setComparison(&mComparison);
        // Read after setComparison, as the number of columns may depend on it. The key is the last
        // column's 1-based place, negated: 6 columns give column 5 and key -6. Counting from 1
        // lets the first column carry a sign too.
        const int column = list->resultModel()->columnCount() - 1;
        keys[index++] = -(column + 1);
    }
    mWindow.sorting().sortBy(keys[0], keys[1]);
    mWindow.showSortKeys();
    const QString earlierName = QStringLiteral("%1 (%2)").arg(
        QFileInfo(path).fileName(),
        QLocale().toString(contents.facts.ended.toLocalTime(), QLocale::ShortFormat));
    // An empty line sets the comparison apart from the report above it. As saveFile takes its
    // report from Memo1, a later save includes these lines.
    mWindow.Memo1->appendPlainText(QString());
    for (const QString& line : mComparison.reportLines(mShownName, earlierName, kListedGone))
        mWindow.Memo1->appendPlainText(line);
    return true;
}

void ResultsFileCommands::exportCsv(const ResultListView* list) {
    if (!list || list->rowCount() == 0) return;
    const QString path =
        withSuffix(QFileDialog::getSaveFileName(&mWindow, QStringLiteral("CSVﾌｧｲﾙに書き出し"),
                                                QString(), kCsvFilter),
                   QStringLiteral("csv"));
    if (!path.isEmpty()) exportCsvFile(*list, path);
}

bool ResultsFileCommands::exportCsvFile(const ResultListView& list, const QString& path,
                                        bool quiet) {
    const ResultListModel& model = *list.resultModel();
    const std::vector<RowId> rows = rowsOf(model);
    std::uint64_t replaced = 0;
    bool ok = false;
    QString reason;
    runInBackground(QStringLiteral("CSVﾌｧｲﾙに書き出しています..."), [&] {
        // QSaveFile writes to a temporary file and replaces the target only in commit. If opening
        // or writing fails, commit is not reached and an existing file keeps its contents. It is
        // created inside the work, so it is used on one thread only.
        QSaveFile file(path);
        ok = file.open(QIODevice::WriteOnly) &&
             ResultsCsv::write(file, mWindow.resultStore(), rows,
                               model.list() == ResultList::Sizes
                                   ? ResultsCsv::Columns::SizeList
                                   : ResultsCsv::Columns::CompressedList,
                               &mComparison, replaced) &&
             file.commit();
        // Fetched here because the file object ends with the work, while the message is shown
        // after it.
        if (!ok) reason = file.errorString();
    });
    // Quiet calls get the result alone, without the failure message or the note about
    // replacements.
    if (quiet) return ok;
    if (!ok)
        tell(QStringLiteral("%1 に書き出せません: %2").arg(path, reason), true);
    else if (replaced > 0)
        tell(ResultsCsv::replacedMessage(replaced), false);
    return ok;
}

}  // namespace lumbrix
