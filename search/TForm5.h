#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

#include "QueuedSearchSink.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThread;

namespace lumbrix {

class FindAnimation;
class MountTable;
class SearchRun;
class SearchRunHost;

// The progress dialog, and the search run it carries out each time it is shown. The walk runs on a
// worker thread; the dialog stays live, shows the folder being entered, feeds the rows into the
// (suspended) result lists and the lines into the report as they come, and turns its one button
// from
// "&Cancel" into "&OK" when the run is over. Enter and Esc press that button; there is no close
// box.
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

    // True while a walk is under way on the worker thread.
    bool searching() const { return mWorker != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void ButtonOKCanClick();
    void deliverBatch();
    void searchEnded(bool failed, const QString& failure);

    SearchRunHost& mHost;
    QueuedSearchSink mSink;
    std::unique_ptr<MountTable> mVolumes;
    std::unique_ptr<SearchRun> mRun;
    QThread* mWorker = nullptr;
    QTimer mBatchTimer;
    std::vector<RowId> mSizeOrder;  // the lists' end-of-run order, worked out by the worker
    std::vector<RowId> mSecondOrder;
};

}  // namespace lumbrix
