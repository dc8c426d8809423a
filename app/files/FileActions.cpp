/*
 * Turns the selection of a result list, or one folder path, into requests to the desktop, the
 * trash or the file remover. The pattern is the same throughout: the GUI thread copies what it
 * needs, a BlockingCall does the file work and leaves its outcome in objects held by shared
 * pointers, and the GUI thread reads them only after the call returned true. A removal first
 * records the identity of what lies at the path, then asks, then acts on that identity alone, so
 * these steps must keep their order. Both kinds of removal share one flag, which keeps a second
 * one from starting inside the message loops of the first. What left the disk goes to the sink.
 */
#include "FileActions.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>

#include "BlockingCall.h"
#include "DesktopOpener.h"
#include "FileManager.h"
#include "FileRemover.h"
#include "FileSystem.h"
#include "GoneRows.h"
#include "MessageLines.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "RowText.h"
#include "SystemErrorText.h"
#include "Trash.h"

namespace lumbrix {

// One selected file, with its strings copied so that a call left behind by a Cancel can go on
// using them. `identity` and `links` hold placeholders until remove() has run
// FileRemover::identify on the path.
struct FileActions::Entry {
    std::string path;
    std::string name;
    std::uint64_t size = 0;
    FileRemover::Identity identity;
    std::uint32_t links = 1;
};

namespace {

// Failures beyond this many are counted in the message and listed in its details.
constexpr int kListedFailures = 10;

const QString kOtherComputer = QStringLiteral(
    "この一覧は別のｺﾝﾋﾟｭｰﾀで検索した結果です。\n"
    "このｺﾝﾋﾟｭｰﾀのﾌｧｲﾙではないため、開く、場所を開く、ごみ箱へ移動、削除はできません。");

// As the lists show it: a tab or newline in a name would otherwise read as a gap in a question.
QString display(std::string_view bytes) { return RowText::name(bytes); }

// A file with names outside the selection keeps its blocks: removing a name frees nothing until
// the last one goes. Said in the question, so that nobody deletes a name to make room.
template <typename Entries>
QString linkNote(const Entries& entries) {
    // Counts how many selected entries are names of the same file, keyed by device and inode
    // together, since an inode number is unique only within its device.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> selectedNames;
    for (const auto& entry : entries)
        ++selectedNames[{entry.identity.device, entry.identity.inode}];
    // Counts entries, not files. With three names of one file and two of them selected, 3 > 2
    // holds for both entries and `kept` is 2; with all three selected, 3 > 3 fails and no note is
    // given.
    int kept = 0;
    for (const auto& entry : entries)
        if (entry.links > selectedNames[{entry.identity.device, entry.identity.inode}]) ++kept;
    if (kept == 0) return {};
    if (entries.size() == 1)
        return QStringLiteral(
            "\nこのﾌｧｲﾙには別の名前 (ﾊｰﾄﾞﾘﾝｸ) があり、それが残る間はﾃﾞｨｽｸの領域は空きません。");
    return QStringLiteral(
               "\nうち %1 個の項目には別の名前 (ﾊｰﾄﾞﾘﾝｸ) "
               "があり、それが残る間はﾃﾞｨｽｸの領域は空きません。")
        .arg(kept);
}

// ESTALE doubles as this class's own mark for "another object now lies at this path", set by the
// identity checks below, so it gets a sentence of its own instead of the system's text.
QString reason(int error) {
    if (error == ESTALE) return QStringLiteral("検索した後で別のファイルに置き換えられています");
    return QString::fromStdString(SystemErrorText::text(error));
}

}  // namespace

// The window is kept as a plain pointer and not owned. Opener and locator start out as the
// desktop's own, so the object is usable before any setter is called.
FileActions::FileActions(QWidget* window)
    : mWindow(window),
      mOpener([](const std::string& path, std::string& error) {
          return DesktopOpener::openPath(path, error);
      }),
      mLocator(&FileManager::showItems) {}

std::vector<std::string> FileActions::selectedPaths(const ResultListView& list) {
    std::vector<std::string> paths;
    for (const int row : list.selectedRows()) paths.push_back(list.resultModel()->filePath(row));
    return paths;
}

// Fills only path, name and size, from the model and its store without a look at the disk; the
// identity is left empty for the check in remove().
std::vector<FileActions::Entry> FileActions::selectedEntries(const ResultListView& list) {
    const ResultListModel& model = *list.resultModel();
    std::vector<Entry> entries;
    for (const int row : list.selectedRows()) {
        const RowId id = model.rowId(row);
        entries.push_back(
            {model.filePath(row), std::string(model.store().name(id)), model.store().size(id), {}});
    }
    return entries;
}

// With nothing selected this still returns true, only without the box, so callers stop either way.
bool FileActions::refusedOnOtherComputer(const ResultListView& list) const {
    if (!list.resultModel()->fromOtherComputer()) return false;
    if (list.selectedCount() == 0) return true;
    tellOtherComputer();
    return true;
}

void FileActions::tellOtherComputer() const {
    QMessageBox box(QMessageBox::Information, mWindow->windowTitle(), kOtherComputer,
                    QMessageBox::Ok, mWindow);
    box.setObjectName(QStringLiteral("OtherComputerRefusal"));
    box.exec();
}

void FileActions::openFolder(const std::string& path) { openEach({path}); }

// Asks the file manager first and falls back to opening the parent folder. A Cancel ends the
// matter without the fallback, which might wait on the same mount.
void FileActions::showFolder(const std::string& path) {
    // Shared rather than a local, because after a Cancel the thread may still write its answer
    // when this method has long returned. The locator is copied into the call for the same reason.
    auto taken = std::make_shared<bool>(false);
    if (!BlockingCall::run(mWindow, QStringLiteral("場所を開いています..."),
                           [locator = mLocator, path, taken] {
                               std::string ignored;
                               *taken = locator({path}, ignored);
                           }))
        return;
    if (*taken) return;
    // "/data/photos" has its last slash at 5 and gives "/data"; "/data" has it at 0, where the
    // part before would be empty, so "/" is opened, as it is for a path with no slash.
    const std::size_t slash = path.rfind('/');
    openEach({slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash)});
}

void FileActions::removed(const ShownResults::Removed& removed) const {
    if (mRemovedSink && !removed.empty()) mRemovedSink(removed);
}

// Identifies the folder, asks, removes it and reports. False covers a No, a failure, a removal
// already under way and a Cancel; after a Cancel during the removal itself it means only that the
// outcome is not known, as the thread may still finish.
bool FileActions::removeFolder(const std::string& path, FolderId folder, std::uint64_t files,
                               std::uint64_t bytes, Removal removal, const QString& note) {
    if (mRemoving) return false;
    // Set before the first box or wait, since their event loops can bring the same command in
    // again, and put back on every way out, including an exception that BlockingCall::run throws
    // again.
    const QScopedValueRollback<bool> removing(mRemoving, true);
    auto identity = std::make_shared<FileRemover::Identity>();
    auto error = std::make_shared<int>(0);
    if (!BlockingCall::run(mWindow, QStringLiteral("ﾌｫﾙﾀﾞを確認しています..."),
                           [path, identity, error] {
                               // For a folder EISDIR is the expected answer, and `identity` is
                               // relied on to be filled in then. 0 means that something other than
                               // a folder now has this path, which is turned into ESTALE; other
                               // errors pass through.
                               const int found = FileRemover::identify(path, *identity);
                               *error = found == EISDIR ? 0 : found == 0 ? ESTALE : found;
                           }))
        return false;
    if (*error != 0) {
        // A folder that is already gone needs no question: the pages are told to drop it and the
        // caller hears success.
        if (FileSystem::isGoneError(*error)) {
            removed({{}, {folder}});
            return true;
        }
        reportFailures(QStringLiteral("次のﾌｫﾙﾀﾞを確認できませんでした。"),
                       {QStringLiteral("%1: %2").arg(display(path), reason(*error))});
        return false;
    }
    const bool forGood = removal == Removal::ForGood;
    const QString subject = QStringLiteral("ﾌｫﾙﾀﾞ '%1' (%2 個のﾌｧｲﾙ、合計 %3)")
                                .arg(display(path))
                                .arg(QLocale(QLocale::Japanese).toString(qulonglong(files)))
                                .arg(RowText::byteCount(bytes));
    if (!ask(QStringLiteral("ﾌｫﾙﾀﾞの削除の確認"), subject, forGood, note)) return false;
    const QString label = forGood ? QStringLiteral("ﾌｫﾙﾀﾞを削除しています...")
                                  : QStringLiteral("ﾌｫﾙﾀﾞをごみ箱に移しています...");
    auto why = std::make_shared<QString>();
    if (!BlockingCall::run(mWindow, label, [path, identity, why, forGood] {
            if (forGood) {
                // Deleting for good passes the recorded identity along with the path, so the
                // remover can tell whether it still has the folder the question was about.
                if (const int failure = FileRemover::removeFolder(path, *identity))
                    *why = reason(failure);
                return;
            }
            // The trash is given only a path, so the folder is identified again right before the
            // move. A file in its place (0) or another folder (EISDIR with a different identity)
            // becomes ESTALE, while a real error keeps its own text.
            FileRemover::Identity now;
            const int found = FileRemover::identify(path, now);
            std::string message;
            if (found != EISDIR || now != *identity)
                *why = reason(found == EISDIR || found == 0 ? ESTALE : found);
            else if (!Trash::moveToTrash(path, message))
                *why = QString::fromStdString(message);
        }))
        return false;
    // An empty text stands for success, so every failing branch in the call above has to leave
    // one.
    if (why->isEmpty()) {
        removed({{}, {folder}});
        return true;
    }
    reportFailures(forGood ? QStringLiteral("次のﾌｫﾙﾀﾞを削除できませんでした。")
                           : QStringLiteral("次のﾌｫﾙﾀﾞをごみ箱に移せませんでした。"),
                   {QStringLiteral("%1: %2").arg(display(path), *why)});
    return false;
}

void FileActions::open(const ResultListView& list) {
    if (!refusedOnOtherComputer(list)) openEach(selectedPaths(list));
}

void FileActions::openLocation(const ResultListView& list) {
    if (refusedOnOtherComputer(list)) return;
    const std::vector<std::string> files = selectedPaths(list);
    // Without a selection there is nothing to show, and the locator is not bothered with an empty
    // list.
    if (files.empty()) return;
    // The file manager looks at the files before it answers, and may wait on a dead mount.
    auto taken = std::make_shared<bool>(false);
    if (!BlockingCall::run(mWindow, QStringLiteral("場所を開いています..."),
                           [locator = mLocator, files, taken] {
                               std::string ignored;
                               *taken = locator(files, ignored);
                           }))
        return;
    if (*taken) return;
    std::vector<std::string> folders;
    for (const int row : list.selectedRows())
        folders.push_back(list.resultModel()->folderPath(row));
    openEach(folders);
}

// Tries every path even after one fails and gathers the failures for a single box at the end. On a
// Cancel nothing is reported, as the thread may still be adding to the list.
void FileActions::openEach(const std::vector<std::string>& paths) {
    // The desktop reads a file's type from the file before it picks the program.
    auto failures = std::make_shared<QStringList>();
    if (!BlockingCall::run(mWindow, QStringLiteral("ﾌｧｲﾙを開いています..."),
                           [opener = mOpener, paths, failures] {
                               for (const std::string& path : paths) {
                                   std::string error;
                                   if (!opener(path, error))
                                       *failures << QStringLiteral("%1: %2").arg(
                                           display(path), QString::fromStdString(error));
                               }
                           }))
        return;
    if (!failures->isEmpty())
        reportFailures(QStringLiteral("次の %1 個の項目を開けませんでした。").arg(failures->size()),
                       *failures);
}

// Works in four steps: identify the selected files, ask about those still there, remove them, then
// look at the disk again and report. A Cancel in either of the first two calls, or a No, returns
// before the sink is told anything.
void FileActions::remove(ResultListView& list, Removal removal, Verify verify) {
    if (mRemoving) return;
    // Taken before the other-computer check too, because the box shown there runs an event loop of
    // its own.
    const QScopedValueRollback<bool> removing(mRemoving, true);
    if (refusedOnOtherComputer(list)) return;
    auto entries = std::make_shared<std::vector<Entry>>(selectedEntries(list));
    if (entries->empty()) return;

    // Each file is identified as the question is put, and only that object is removed after the
    // answer: a file replaced meanwhile (by a link to something else, say) is left alone. Files
    // already gone need no question; their rows go below. Both steps run off the GUI thread, as
    // the files may sit on a mount that stopped answering; a Cancel keeps every row.
    auto failures = std::make_shared<QStringList>();
    // The files the question will be about. Entries are moved here out of `entries`, which must
    // not be read after the check.
    auto present = std::make_shared<std::vector<Entry>>();
    if (!BlockingCall::run(
            mWindow, QStringLiteral("ﾌｧｲﾙを確認しています..."), [entries, present, failures] {
                for (Entry& entry : *entries) {
                    const int error =
                        FileRemover::identify(entry.path, entry.identity, &entry.links);
                    // Of five selected files, with one gone and one that cannot be examined, three
                    // reach `present`, one joins `failures`, and the gone one is dropped here
                    // without a word; its row is found again by GoneRows::settle.
                    if (error == 0)
                        present->push_back(std::move(entry));
                    else if (!FileSystem::isGoneError(error))
                        *failures << QStringLiteral("%1: %2").arg(display(entry.path),
                                                                  reason(error));
                }
            }))
        return;
    // With no file left to remove the question is skipped but the method goes on, so that rows of
    // vanished files still leave the pages and failures of the check are still listed.
    if (!present->empty() && !confirm(list, *present, removal)) return;

    const QString label = removal == Removal::ForGood
                              ? QStringLiteral("ﾌｧｲﾙを削除しています...")
                              : QStringLiteral("ﾌｧｲﾙをごみ箱に移しています...");
    auto refused = std::make_shared<QString>();
    // Adds to the same `failures` as the check did. No lock is needed, as this call starts only
    // after the first has returned and the GUI thread reads the list only after this one has.
    if (!BlockingCall::run(mWindow, label, [present, failures, removal, verify, refused] {
            // Runs once for the whole selection, on the call's thread, so a `verify` must own
            // whatever it captures. Without one, `refused` stays empty and the removal goes ahead.
            if (verify) *refused = verify();
            if (!refused->isEmpty()) return;
            for (const Entry& entry : *present) {
                QString why;
                if (removal == Removal::ForGood) {
                    if (const int error = FileRemover::remove(entry.path, entry.identity))
                        why = reason(error);
                } else {
                    // The trash takes an entry by its path; checking it just before keeps a
                    // newcomer out.
                    FileRemover::Identity now;
                    int error = FileRemover::identify(entry.path, now);
                    // The path leads to an object, but not the one the question was about; ESTALE
                    // makes reason() say so.
                    if (error == 0 && now != entry.identity) error = ESTALE;
                    std::string message;
                    if (error != 0)
                        why = reason(error);
                    else if (!Trash::moveToTrash(entry.path, message))
                        why = QString::fromStdString(message);
                }
                // A failure is noted and the loop goes on, so one stubborn file does not hold up
                // the others.
                if (!why.isEmpty())
                    *failures << QStringLiteral("%1: %2").arg(display(entry.path), why);
            }
        }))
        return;
    // Nothing was removed, so the disk is not looked at again and the pages keep their rows.
    if (!refused->isEmpty()) {
        QMessageBox box(QMessageBox::Warning, mWindow->windowTitle(), *refused, QMessageBox::Ok,
                        mWindow);
        box.setObjectName(QStringLiteral("RemovalRefusal"));
        box.exec();
        return;
    }

    // The disk decides which rows go, not the list of failures, so files that vanished by other
    // means are covered too. This must run while the rows are still selected, as settle() reads
    // the selection. If its check is cancelled it returns no value and the sink is not called, but
    // the failures below are still shown.
    if (const std::optional<std::vector<RowId>> gone = GoneRows::settle(list)) removed({*gone, {}});
    if (!failures->isEmpty())
        reportFailures(
            removal == Removal::Trash
                ? QStringLiteral("次の %1 個の項目をごみ箱に移せませんでした。")
                      .arg(failures->size())
                : QStringLiteral("次の %1 個の項目を削除できませんでした。").arg(failures->size()),
            *failures);
}

bool FileActions::confirm(const ResultListView& list, const std::vector<Entry>& entries,
                          Removal removal) const {
    // The keys are views into the names held by `entries`, which must stay unchanged while this
    // map is in use.
    std::map<std::string_view, int> rowsNamed;
    for (const Entry& entry : entries) rowsNamed[entry.name] = 0;
    const ResultListModel& model = *list.resultModel();
    // Counts over the whole list, not just the selection, since an unselected row of the same name
    // makes the question just as ambiguous. A selected row counts itself, so 1 means unique.
    for (int row = 0; row < model.rowCount(); ++row)
        if (const auto found = rowsNamed.find(model.store().name(model.rowId(row)));
            found != rowsNamed.end())
            ++found->second;
    // If the list has two rows named "a.txt", the count is 2 and the question shows the full path;
    // a name that occurs once is shown alone.
    const auto named = [&](const Entry& entry) {
        return display(rowsNamed[entry.name] > 1 ? entry.path : entry.name);
    };
    QString title;
    QString subject;
    QString each;
    if (entries.size() == 1) {
        title = QStringLiteral("ファイルの削除の確認");
        subject = QStringLiteral("'%1'").arg(named(entries.front()));
    } else {
        std::uint64_t total = 0;
        for (const Entry& entry : entries) total += entry.size;
        title = QStringLiteral("複数ファイルの削除の確認");
        subject = QStringLiteral("これらの %1 個の項目 (合計 %2)")
                      .arg(entries.size())
                      .arg(RowText::byteCount(total));
        // One ambiguous name is enough to list the files, since a bare count would not show which
        // of the copies is meant. Twelve entries give ten lines and a last one counting the other
        // two.
        const bool repeated = std::any_of(rowsNamed.begin(), rowsNamed.end(),
                                          [](const auto& name) { return name.second > 1; });
        if (repeated) {
            QStringList names;
            for (std::size_t i = 0; i < entries.size() && i < std::size_t(kListedFailures); ++i)
                names << named(entries[i]);
            if (entries.size() > std::size_t(kListedFailures))
                names << QStringLiteral("ほか %1 個").arg(entries.size() - kListedFailures);
            each = u'\n' + names.join(u'\n');
        }
    }
    // Both additions begin with a newline of their own, so either may be empty without leaving a
    // blank line.
    return ask(title, subject, removal == Removal::ForGood, each + linkNote(entries));
}

// The one question that file and folder removals share; it changes nothing itself.
bool FileActions::ask(const QString& title, const QString& subject, bool forGood,
                      const QString& note) const {
    const QString question = forGood ? QStringLiteral(
                                           "%1 を完全に削除しますか?\n"
                                           "削除した項目は元に戻せません。")
                                           .arg(subject)
                                     : QStringLiteral("%1 をごみ箱に移しますか?").arg(subject);
    QMessageBox box(forGood ? QMessageBox::Warning : QMessageBox::Question, title, QString(),
                    QMessageBox::Yes | QMessageBox::No, mWindow);
    // Set after construction because forBox() takes the box the text is meant for.
    box.setText(MessageLines::forBox(box, question + note));
    box.setObjectName(QStringLiteral("RemovalQuestion"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    // A file deleted for good cannot be brought back, so a hasty Enter must not do it.
    box.setDefaultButton(forGood ? QMessageBox::No : QMessageBox::Yes);
    // Esc, or closing the box, counts as No, whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Thirteen failures show ten lines and a count of three more, with all thirteen in the details; up
// to ten are shown in full and the box has no details.
void FileActions::reportFailures(const QString& summary, const QStringList& failures) const {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("エラー"), QString(), QMessageBox::Ok,
                    mWindow);
    box.setText(MessageLines::forBox(box, summary));
    box.setObjectName(QStringLiteral("FailureList"));
    QStringList shown = failures.mid(0, kListedFailures);
    if (failures.size() > kListedFailures) {
        shown << QStringLiteral("ほか %1 個").arg(failures.size() - kListedFailures);
        box.setDetailedText(failures.join(u'\n'));
    }
    box.setInformativeText(MessageLines::forBox(box, shown.join(u'\n')));
    box.exec();
}

void FileActions::selectAll(ResultListView& list) {
    if (list.rowCount() == 0) return;
    // The suspend and resume calls must stay paired: a return added between them would leave the
    // list without updates.
    list.suspendUpdates();
    list.selectAll();
    list.resumeUpdates();
}

}  // namespace lumbrix
