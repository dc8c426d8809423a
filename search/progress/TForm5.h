#pragma once

#include <QDialog>

#include "SearchJob.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumbrix {

class FindAnimation;

// The progress dialog: shows a search run (the main window's SearchJob) while it goes: the folder
// being entered, a moving picture, and its one button, "&Cancel" while the run is under way and
// "&OK" once it has ended, all from the job's state. Enter and Esc press that button; there is no
// close box. The dialog shows the run and cancels it, nothing more: the window starts the run and
// shows its rows and report. A Cancel always ends the run within a second, wherever its thread is.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    // `job` outlives the dialog.
    explicit TForm5(SearchJob& job, QWidget* parent = nullptr);
    ~TForm5() override;

    QFrame* Panel2;
    FindAnimation* Animate1;
    QLabel* LabelStatus;
    QFrame* Bevel1;
    QPlainTextEdit* MemoPath;
    QPushButton* ButtonOKCan;

    // The run's state under the name the program's description gives it.
    bool Running() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void ButtonOKCanClick();
    void showState(SearchJob::State state);

    SearchJob& mJob;
};

}  // namespace lumbrix
