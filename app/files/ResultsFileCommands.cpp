#include "ResultsFileCommands.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <memory>

#include "BlockingCall.h"
#include "Computer.h"
#include "FolderDialog.h"
#include "FolderTree.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultOrder.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "SafeSave.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// The report lists this many gone files by name; a comparison with unrelated results could list
// a million, which nobody reads in a report.
constexpr std::size_t kListedGone = 1000;

// The files the open and compare dialogs list: results files, and the exports of ncdu and gdu as
// they are usually named, plain or compressed.
constexpr char kOpenedSuffixes[] = "lumbrix json ncdu gz zst";

// Takes the rows in the model's present order, so an export follows what the list shows.
std::vector<RowId> rowsOf(const ResultListModel& model) {
    std::vector<RowId> rows(std::size_t(model.rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = model.rowId(int(i));
    return rows;
}

}  // namespace

ResultsFileCommands::ResultsFileCommands(Host& host, const Commands& commands)
    : mHost(host),
      mCommands(commands),
      mFolder(QByteArray::fromStdString(Computer::homeFolder())) {}

// Forgets the previous results' facts and marks the results as unfinished. The actions do not
// change here; they follow at the next update().
void ResultsFileCommands::runStarted(const SearchSettings& settings) {
    mFacts = {};
    mFacts.computer = Computer::name();
    mFacts.settings = settings;
    mFacts.started = QDateTime::currentDateTime();
    mHaveResults = false;
    mShownName = ResultComparison::thisRunName();
}

// The end time set here becomes the date in the proposed file name, and the flag lets update()
// enable saving and comparing.
void ResultsFileCommands::runEnded() {
    mFacts.ended = QDateTime::currentDateTime();
    mHaveResults = true;
}

void ResultsFileCommands::update(const ResultListView* activeList, bool pageCsv) const {
    mCommands.save->setEnabled(mHaveResults);
    mCommands.compare->setEnabled(mHaveResults);
    mCommands.exportCsv->setEnabled(pageCsv || (activeList && activeList->rowCount() > 0));
}

void ResultsFileCommands::tell(const QString& message, bool warning) const {
    if (warning)
        QMessageBox::warning(mHost.hostWindow(), mHost.hostWindow()->windowTitle(), message);
    else
        QMessageBox::information(mHost.hostWindow(), mHost.hostWindow()->windowTitle(), message);
}

// Returns an empty string when no file was chosen, and mFolder then stays as it was. Otherwise the
// chosen file's folder is remembered for the next dialog, whichever command opens it.
QString ResultsFileCommands::chooseFile(const QString& title, const QByteArray& suffix, bool saving,
                                        const QString& proposedName) {
    const QByteArray path =
        FolderDialog::getFile(mHost.hostWindow(), title, {suffix, saving}, mFolder, proposedName);
    if (path.isEmpty()) return QString();
    // "/data/a.csv" has its last slash at 5 and leaves "/data". For "/a.csv" it is at 0, which
    // would leave nothing, so at least one character is kept and the folder is "/".
    mFolder = path.left(std::max<qsizetype>(1, path.lastIndexOf('/')));
    return QFile::decodeName(path);
}

void ResultsFileCommands::open() {
    const QString path = chooseFile(QStringLiteral("結果ﾌｧｲﾙを開く"), kOpenedSuffixes, false);
    if (!path.isEmpty()) openFile(path);
}

bool ResultsFileCommands::openFile(const QString& path, bool quiet) {
    // Owned by the reading thread too, which a Cancel leaves behind on a mount that stopped
    // answering.
    struct Loaded {
        std::shared_ptr<ResultStore> store = std::make_shared<ResultStore>();
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        bool ok = false;
        ResultOrder::Lists order;
        std::shared_ptr<const FolderTree> tree;
    };
    auto loaded = std::make_shared<Loaded>();
    const SearchSettings listing = mHost.searchSettings();
    if (!BlockingCall::run(
            mHost.hostWindow(), QStringLiteral("結果ﾌｧｲﾙを読み込んでいます..."),
            [loaded, path, listing] {
                Loaded& in = *loaded;
                in.ok = ResultsFile::readAny(path, listing, *in.store, in.contents, in.error);
                if (!in.ok) return;
                in.order = ResultOrder::endOfRun(*in.store, std::move(in.contents.sizeList),
                                                 std::move(in.contents.secondList));
                in.tree = std::make_shared<const FolderTree>(*in.store);
            }))
        return false;
    if (!loaded->ok) {
        if (!quiet) tell(loaded->error.message(), true);
        return false;
    }
    ResultsFile::Contents& contents = loaded->contents;
    runStarted(mHost.searchSettings());
    const bool totals = loaded->store->hasFolderTotals();
    auto shown = std::make_shared<const ShownResults>(
        ShownResults(loaded->store, std::move(loaded->order), loaded->tree, true, totals)
            .withCopies(std::move(contents.duplicates))
            .withFacts(contents.facts));
    const bool other = shown->fromOtherComputer();
    mHost.showResults(std::move(shown), contents.report);
    // The target list shows what the file searched, so that F5 searches what is shown.
    mHost.selectTarget(contents.facts.settings.target);
    const QString name = QFileInfo(path).fileName();
    mFacts = std::move(contents.facts);
    // With a warning, it comes first: the status bar of the window's designed size shows about
    // forty characters, and a long file name must not push it out of sight.
    mHost.setStatusText(other ? QStringLiteral("%1: %2").arg(otherComputerNote(), name)
                              : QStringLiteral("結果ﾌｧｲﾙ %1 を表示しています").arg(name));
    mHaveResults = true;
    mShownName = name;
    return true;
}

QString ResultsFileCommands::otherComputerNote() const {
    if (!mFacts.exporter.empty())
        return QStringLiteral("%1 の結果 (ﾌｧｲﾙ操作不可)")
            .arg(SearchReport::pathText(mFacts.exporter));
    return QStringLiteral("ｺﾝﾋﾟｭｰﾀ %1 の結果 (ﾌｧｲﾙ操作不可)")
        .arg(QString::fromStdString(mFacts.computer));
}

// Builds the name from what was searched and the local day on which the search ended. A search of
// "/home/docs/" proposes "docs-", the day and the suffix.
QString ResultsFileCommands::proposedName(const ResultsFacts& facts) {
    QString subject;
    if (const auto* folder = std::get_if<SearchSettings::Folder>(&facts.settings.target)) {
        // Trailing slashes go first, as the part after the last slash would otherwise be empty.
        // One character is always kept, so "/" stays "/", its last part is empty and the name
        // becomes "root". A path without a slash is used whole, since npos + 1 wraps to 0.
        std::string_view path = folder->path;
        while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
        const std::string_view last = path.substr(path.rfind('/') + 1);
        subject = last.empty() ? QStringLiteral("root")
                               : QFile::decodeName(QByteArray(last.data(), qsizetype(last.size())));
    } else {
        // std::get throws if the target is neither a folder nor a computer, so a new kind of
        // target needs its own branch here.
        const auto& computer = std::get<SearchSettings::Computer>(facts.settings.target).name;
        subject = QString::fromStdString(computer).remove(u'\\');
    }
    // A name the user would have to change on every desktop: no control characters.
    for (QChar& c : subject)
        if (c.category() == QChar::Other_Control) c = u'_';
    return QStringLiteral("%1-%2.lumbrix")
        .arg(subject, facts.ended.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
}

void ResultsFileCommands::save() {
    const QString path =
        chooseFile(QStringLiteral("結果ﾌｧｲﾙに保存"), "lumbrix", true, proposedName(mFacts));
    if (!path.isEmpty()) saveFile(path);
}

// Works in two steps: the file's bytes are built in memory, then written by writeFile. A Cancel
// during the writing returns false without a message, while a failed write is explained unless
// `quiet` is set.
bool ResultsFileCommands::saveFile(const QString& path, bool quiet) {
    const QStringList report = mHost.reportLines();
    // What every page shows: the rows, totals and copies the user's removals left.
    const std::shared_ptr<const ShownResults> shown = mHost.shownResults();
    auto bytes = std::make_shared<QByteArray>();
    // The lambda uses this function's locals by reference, which requires a call that does not
    // return before the work is done. A cancellable one would need shared copies, as in writeFile.
    BlockingCall::runToEnd(mHost.hostWindow(), QStringLiteral("結果ﾌｧｲﾙに保存しています..."), [&] {
        QBuffer buffer(bytes.get());
        buffer.open(QIODevice::WriteOnly);
        ResultsFile::write(buffer, mFacts, report, *shown);
    });
    QString reason;
    // False means the user gave up, not that the write failed; a failed write returns true and
    // leaves its text in `reason`.
    if (!writeFile(QStringLiteral("結果ﾌｧｲﾙに保存しています..."), path, bytes, reason))
        return false;
    if (!reason.isEmpty()) {
        if (!quiet)
            tell(ResultsFile::Error{ResultsFile::Error::Kind::CannotWrite, path, 0, reason}
                     .message(),
                 true);
        return false;
    }
    const QString saved =
        QStringLiteral("結果ﾌｧｲﾙ %1 に保存しました").arg(QFileInfo(path).fileName());
    mHost.setStatusText(shown->fromOtherComputer()
                            ? QStringLiteral("%1: %2").arg(otherComputerNote(), saved)
                            : saved);
    return true;
}

// Returns whether the write came to an end, and `reason` tells how: empty for success, otherwise
// the cause. The bytes are shared because the thread may go on reading them after a Cancel has
// ended the caller.
bool ResultsFileCommands::writeFile(const QString& label, const QString& path,
                                    const std::shared_ptr<const QByteArray>& bytes,
                                    QString& reason) {
    // The file is written beside the chosen name and renamed into place only when complete. A
    // write given up by the user is not put in place once its thread comes back, unless it had
    // already come to the renaming.
    auto given = std::make_shared<std::atomic<bool>>(false);
    auto failure = std::make_shared<QString>();
    const bool answered =
        BlockingCall::run(mHost.hostWindow(), label, [path, bytes, given, failure] {
            SafeSave file;
            // The order matters: the flag is looked at last, after a possibly long write and right
            // before the commit, so a Cancel given during the write still keeps the old file in
            // place.
            if (file.open(QFile::encodeName(path).toStdString()) &&
                file.write(bytes->constData(), std::size_t(bytes->size())) && !given->load()) {
                if (!file.commit()) *failure = QString::fromStdString(file.reason());
                return;
            }
            // Reached when opening or writing failed, or when the user gave up. Only the first two
            // have a cause to record; in each case the unfinished file is dropped.
            if (!given->load()) *failure = QString::fromStdString(file.reason());
            file.cancel();
        });
    if (!answered) {
        given->store(true);
        return false;
    }
    // Read only once the call was answered, since after a Cancel the thread could still be writing
    // to this string.
    reason = *failure;
    return true;
}

void ResultsFileCommands::compare() {
    const QString path = chooseFile(QStringLiteral("比較する以前の結果ﾌｧｲﾙ"), kOpenedSuffixes, false);
    if (!path.isEmpty()) compareFile(path);
}

bool ResultsFileCommands::compareFile(const QString& path, bool quiet) {
    // Compared as shown: the rows and totals the user's removals left.
    const std::shared_ptr<const ShownResults> shown = mHost.shownResults();
    const std::vector<RowId> rows = ResultOrder::bothLists(shown->sizeList(), shown->secondList());
    // Read by a thread that a Cancel may leave behind; compared afterwards, in memory.
    struct Earlier {
        ResultStore store;
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        bool ok = false;
    };
    auto earlier = std::make_shared<Earlier>();
    const SearchSettings listing = mHost.searchSettings();
    if (!BlockingCall::run(mHost.hostWindow(),
                           QStringLiteral("以前の結果ﾌｧｲﾙを読み込んでいます..."),
                           [earlier, path, listing] {
                               earlier->ok = ResultsFile::readAny(path, listing, earlier->store,
                                                                  earlier->contents, earlier->error);
                           }))
        return false;
    if (!earlier->ok) {
        if (!quiet) tell(earlier->error.message(), true);
        return false;
    }
    const ResultsFile::Contents& contents = earlier->contents;
    auto comparison = std::make_shared<ResultComparison>();
    auto folders = std::make_shared<FolderComparison>();
    auto kinds = std::make_shared<KindComparison>();
    BlockingCall::runToEnd(
        mHost.hostWindow(), QStringLiteral("以前の結果と比較しています..."), [&] {
            comparison->compare(*shown->store(), rows, earlier->store,
                                ResultOrder::bothLists(contents.sizeList, contents.secondList));
            folders->compare(*shown, earlier->store);
            kinds->compare(shown->kinds(), earlier->store);
        });
    const QString earlierName =
        ResultComparison::earlierName(QFileInfo(path).fileName(), contents.facts.ended);
    QStringList lines{QString()};
    lines += comparison->reportLines(mShownName, earlierName, kListedGone);
    if (folders->active())
        lines += folders->reportLines(*shown->store());
    else
        lines += FolderComparison::noTotalsLine();
    if (kinds->active())
        lines += kinds->reportLines(shown->kinds());
    else
        lines += KindComparison::noKindsLine();
    mHost.showComparison(std::move(comparison), std::move(folders), std::move(kinds));
    mHost.appendReport(lines);
    return true;
}

QString ResultsFileCommands::chooseCsvFile() {
    return chooseFile(QStringLiteral("CSVﾌｧｲﾙに書き出し"), "csv", true);
}

void ResultsFileCommands::exportCsv(const ResultListView* list) {
    if (!list || list->rowCount() == 0) return;
    const QString path = chooseCsvFile();
    if (!path.isEmpty()) exportCsvFile(*list, path);
}

void ResultsFileCommands::exportCsv(const ResultsPage::Csv& csv) {
    if (!csv.write) return;
    const QString path = chooseCsvFile();
    if (!path.isEmpty()) exportCsvFile(csv, path);
}

bool ResultsFileCommands::exportCsvFile(const ResultListView& list, const QString& path,
                                        bool quiet) {
    const ResultListModel& model = *list.resultModel();
    auto rows = std::make_shared<const std::vector<RowId>>(rowsOf(model));
    const std::shared_ptr<const ShownResults> shown = mHost.shownResults();
    const ResultsCsv::Columns columns = model.list() == ResultList::Sizes
                                            ? ResultsCsv::Columns::SizeList
                                            : ResultsCsv::Columns::CompressedList;
    ResultsPage::Csv csv;
    csv.write = [shown, rows, columns](const std::function<bool(std::string_view)>& out,
                                       std::uint64_t& replaced) {
        return ResultsCsv::write(out, *shown->store(), *rows, columns, shown->rowComparison(),
                                 replaced);
    };
    csv.replacedMessage = &ResultsCsv::replacedMessage;
    return exportCsvFile(csv, path, quiet);
}

bool ResultsFileCommands::exportCsvFile(const ResultsPage::Csv& csv, const QString& path,
                                        bool quiet) {
    if (!csv.write) return false;
    std::uint64_t replaced = 0;
    auto bytes = std::make_shared<QByteArray>();
    bool formatted = false;
    BlockingCall::runToEnd(mHost.hostWindow(), QStringLiteral("CSVﾌｧｲﾙに書き出しています..."), [&] {
        formatted = csv.write(
            [&bytes](std::string_view block) {
                bytes->append(block.data(), qsizetype(block.size()));
                return true;
            },
            replaced);
    });
    if (!formatted) {
        if (!quiet) tell(QStringLiteral("%1 に書き出せません").arg(path), true);
        return false;
    }
    QString reason;
    if (!writeFile(QStringLiteral("CSVﾌｧｲﾙに書き出しています..."), path, bytes, reason))
        return false;
    const bool ok = reason.isEmpty();
    if (quiet) return ok;
    if (!ok)
        tell(QStringLiteral("%1 に書き出せません: %2").arg(path, reason), true);
    else if (replaced > 0 && csv.replacedMessage)
        tell(csv.replacedMessage(replaced), false);
    return ok;
}

}  // namespace lumbrix
