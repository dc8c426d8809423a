#pragma once

#include <QDialog>
#include <cstdint>

#include "SearchJob.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumbrix {

class FindAnimation;
class SearchRunHost;

// The progress dialog: each time it is shown it starts a search run (a SearchJob) and shows it:
// the folder being entered, the rows and report lines as they come, and its one button, "&Cancel"
// while the run is under way and "&OK" once it has ended. Enter and Esc press that button; there is
// no close box. A Cancel always ends the run within a second, wherever its thread is.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    // `host` (the main window) outlives the dialog.
    explicit TForm5(SearchRunHost& host, QWidget* parent = nullptr);
    ~TForm5() override;

    QFrame* Panel2;
    FindAnimation* Animate1;
    QLabel* LabelStatus;
    QFrame* Bevel1;
    QPlainTextEdit* MemoPath;
    QPushButton* ButtonOKCan;

    // The run's state under the names the program's description gives it.
    bool Running() const;
    std::int64_t FileCount() const { return mJob.fileCount(); }
    std::int64_t FolderCount() const { return mJob.folderCount(); }

    // True while a run is under way.
    bool searching() const { return mJob.underWay(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void ButtonOKCanClick();
    void showLists(std::vector<RowId> sizeList, std::vector<RowId> secondList);
    void runEnded();

    SearchRunHost& mHost;
    SearchJob mJob;
};

}  // namespace lumbrix
