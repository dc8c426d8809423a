#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShownResults.h"

class QWidget;

namespace lumbrix {

class ResultListView;

// What the main window does with the files of a result list: open them, open their folders, move
// them to the trash or delete them for good, and select every row. Each action works on the
// selected rows of one list, visited from the top down, and hands the rows' exact path bytes to
// the desktop. A move or delete asks one question for the whole selection (nothing is touched
// without a Yes), lists what failed afterwards, and then hands the rows whose files are gone to
// whoever shows results (setRemovedSink), so that every page stays in line with the disk; a
// removal that failed or was refused hands on nothing.
// All messages are modal boxes over `window`, which must outlive the object. Rows listed on
// another computer are never acted on: open, open location and the removals say so in a message
// instead. Every call that looks at the files (the desktop's opener and file manager included) runs
// off the GUI thread behind a BlockingCall: on a mount that stopped answering the user cancels it,
// and the rows stay as they were.
class FileActions {
public:
    // What hands a file or folder to the desktop's default application: returns true when it was
    // taken, false with a sentence for the user in `error`. Called on a thread of its own.
    using Opener = std::function<bool(const std::string& path, std::string& error)>;
    // What asks the desktop's file manager to show files selected in their folders: returns true
    // when a file manager took all of `paths`. Called on a thread of its own.
    using Locator = std::function<bool(const std::vector<std::string>& paths, std::string& error)>;
    enum class Removal { Trash = 0, ForGood = 1 };

    explicit FileActions(QWidget* window);

    // What takes the rows and folders that left the disk out of every page.
    using RemovedSink = std::function<void(const ShownResults::Removed& removed)>;
    void setRemovedSink(RemovedSink sink) { mRemovedSink = std::move(sink); }

    // Puts `opener` in place of the desktop's, for tests.
    void setOpener(Opener opener) { mOpener = std::move(opener); }
    // Puts `locator` in place of the file manager, for tests.
    void setLocator(Locator locator) { mLocator = std::move(locator); }

    // The full paths of the selected rows, in visiting order (the topmost first).
    static std::vector<std::string> selectedPaths(const ResultListView& list);

    // Opens every selected row's file, each with its own request.
    void open(const ResultListView& list);
    // Asks the file manager to show the selected rows' files, selected in their folders, with one
    // request. Where no file manager takes it, opens every selected row's folder instead, once per
    // row, so a folder of three selected files opens three times.
    void openLocation(const ResultListView& list);
    // Moves the selected rows' files to the trash, or deletes them for good, after one question.
    // A file that is no longer the one the question was asked about is left alone and listed as a
    // failure. Does nothing while another removal is under way (its message loops let keys in).
    // `verify`, when given, runs off the GUI thread after the answer and before anything is
    // removed: a text back means nothing is removed, and the user is shown the text.
    using Verify = std::function<QString()>;
    void remove(ResultListView& list, Removal removal, Verify verify = {});
    // Selects every row with a single repaint; nothing for an empty list.
    static void selectAll(ResultListView& list);

    // The folder page's actions, on one folder at `path`: open it, show it in the file manager
    // (its parent opened where no file manager answers), and move it to the trash or delete it
    // with everything in it, after one question saying how many files and bytes it holds, with
    // `note` after it (what else the user should know of the folder). The removal returns true
    // when the folder is gone, and hands `folder` on as removed.
    void openFolder(const std::string& path);
    void showFolder(const std::string& path);
    bool removeFolder(const std::string& path, FolderId folder, std::uint64_t files,
                      std::uint64_t bytes, Removal removal, const QString& note = {});
    // Says why nothing is done with results of another computer.
    void tellOtherComputer() const;

private:
    struct Entry;
    static std::vector<Entry> selectedEntries(const ResultListView& list);
    // The removal question about `entries`, rows of `list`; true for Yes. A file whose name
    // stands for more than one row of the list (a copy beside its copies) is named by its
    // location, and several files are each named when any name repeats.
    bool confirm(const ResultListView& list, const std::vector<Entry>& entries,
                 Removal removal) const;
    // The removal question about `subject`, titled `title`, with `note` (on other names of the
    // files) after it; true for Yes.
    bool ask(const QString& title, const QString& subject, bool forGood,
             const QString& note = {}) const;
    void reportFailures(const QString& summary, const QStringList& failures) const;
    void openEach(const std::vector<std::string>& paths);
    // True when `list` holds results of another computer, after saying why nothing is done when
    // rows are selected (with none selected, nothing would be done anyway).
    bool refusedOnOtherComputer(const ResultListView& list) const;

    // Hands what left the disk to the sink, when there is anything.
    void removed(const ShownResults::Removed& removed) const;

    QWidget* mWindow;
    RemovedSink mRemovedSink;
    Opener mOpener;
    Locator mLocator;
    bool mRemoving = false;
};

}  // namespace lumbrix
