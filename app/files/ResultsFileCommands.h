#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "FolderComparison.h"
#include "KindComparison.h"
#include "ResultComparison.h"
#include "ResultStore.h"
#include "ResultsFacts.h"
#include "ResultsPage.h"
#include "SearchSettings.h"
#include "ShownResults.h"

class QAction;
class QWidget;

namespace lumbrix {

class ResultListView;

// The File menu's commands on whole results: save the current results to a results file, open
// one (its lists and report take the place of the current ones, sorted largest first, and the
// status bar names the file), compare the current results with an earlier file (a growth column
// in both lists, sorted largest growth first, and lines in the report), and export the active list,
// or what the active page shows (its folders, copies or kinds), as CSV. Rows opened from a file
// made on another computer are marked so that no command acts on their paths. Every file is read or
// written off the GUI thread behind a BlockingCall, so the window never freezes and a mount that
// stopped answering can be given up with Cancel: the shown results stay as they were and no
// half-written file appears under the chosen name. A file is formatted in memory first, so that a
// write left behind reads nothing of the window's. A file that cannot be read changes nothing
// shown. The host owns the object and outlives it.
class ResultsFileCommands {
public:
    // What the commands need of the window that shows the results.
    class Host {
    public:
        virtual ~Host() = default;
        // The window the dialogs and messages belong to.
        virtual QWidget* hostWindow() = 0;
        // The settings a run would start from now.
        virtual SearchSettings searchSettings() const = 0;
        virtual const std::shared_ptr<const ShownResults>& shownResults() const = 0;
        // Shows `shown` on every page and `report` as the search report.
        virtual void showResults(std::shared_ptr<const ShownResults> shown,
                                 const QString& report) = 0;
        virtual QStringList reportLines() const = 0;
        virtual void appendReport(const QStringList& lines) = 0;
        // Makes `target` the selected search target, so that F5 searches what is shown.
        virtual void selectTarget(const decltype(SearchSettings::target)& target) = 0;
        virtual void setStatusText(const QString& text) = 0;
        // Shows the shown results compared with earlier ones, which `rows`, `folders` and
        // `kinds` did of them, on every page.
        virtual void showComparison(std::shared_ptr<const ResultComparison> rows,
                                    std::shared_ptr<const FolderComparison> folders,
                                    std::shared_ptr<const KindComparison> kinds) = 0;
    };

    struct Commands {
        QAction* open;
        QAction* save;
        QAction* compare;
        QAction* exportCsv;
    };

    ResultsFileCommands(Host& host, const Commands& commands);

    // A run starts with `settings`: the shown results are the run's from now on, compared with
    // nothing, and listed on this computer.
    void runStarted(const SearchSettings& settings);
    // The run has ended and its lists are shown.
    void runEnded();
    // Enables the commands: saving and comparing need results, exporting a list page with rows
    // or a page that offers its CSV (`pageCsv`).
    void update(const ResultListView* activeList, bool pageCsv = false) const;

    void open();
    void save();
    void compare();
    void exportCsv(const ResultListView* list);
    // Exports what a page shows, its text made by `csv`.
    void exportCsv(const ResultsPage::Csv& csv);

    // The parts of the commands after their file dialogs, for tests: each returns false when the
    // file could not be used, after telling the user (when `quiet` is false), or when the user
    // cancelled the file's reading or writing.
    bool openFile(const QString& path, bool quiet = false);
    bool saveFile(const QString& path, bool quiet = false);
    bool compareFile(const QString& path, bool quiet = false);
    bool exportCsvFile(const ResultListView& list, const QString& path, bool quiet = false);
    bool exportCsvFile(const ResultsPage::Csv& csv, const QString& path, bool quiet = false);

    // The name the save dialog proposes: the target's last folder (the computer's name for the
    // whole computer, "root" for "/") and the day its run ended, "Videos-2026-12-16.lumbrix".
    static QString proposedName(const ResultsFacts& facts);

private:
    // Asks for a file in the dialog `title` (see FolderDialog::getFile), starting in the folder of
    // the last file chosen: the path, or empty when the user cancelled.
    QString chooseFile(const QString& title, const QByteArray& suffix, bool saving,
                       const QString& proposedName = QString());
    // Writes `bytes` to `path` off the GUI thread behind a BlockingCall: false when the user gave
    // up (nothing is then put under `path`); otherwise `reason` is empty, or says why it failed.
    bool writeFile(const QString& label, const QString& path,
                   const std::shared_ptr<const QByteArray>& bytes, QString& reason);
    void tell(const QString& message, bool warning) const;
    // Asks for the CSV file's name: the path, or empty when the user cancelled.
    QString chooseCsvFile();
    // What the status bar says while results of another computer are shown.
    QString otherComputerNote() const;

    Host& mHost;
    Commands mCommands;
    ResultsFacts mFacts;
    bool mHaveResults = false;
    QString mShownName;  // how the report's comparison lines call the shown results
    QByteArray mFolder;  // where the file dialogs start, as path bytes
};

}  // namespace lumbrix
