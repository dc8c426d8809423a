#include "TForm5.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <exception>

#include "FindAnimation.h"
#include "MountTable.h"
#include "ResultOrder.h"
#include "SearchReport.h"
#include "SearchRun.h"
#include "SearchRunHost.h"
#include "UiFont.h"

namespace lumbrix {

namespace {

const QString kCancelCaption = QStringLiteral("&Cancel");
const QString kOkCaption = QStringLiteral("&OK");
const QString kFinishedStatus = QStringLiteral("検索終了");
const QString kCancelledStatus = QStringLiteral("検索は中断されました");

// Twenty looks a second keep the folder name and the report lively; each look takes what piled up
// since the last one, so the walk never waits for the screen.
constexpr int kBatchMilliseconds = 50;

}  // namespace

TForm5::TForm5(SearchRunHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mHost(host) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Lumbrix"));
    setFont(UiFont::gothic(12));
    setFixedSize(289, 113);
    setModal(true);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, 289, 73);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Nothing in the progress area takes input, but it is not drawn greyed out either.
    Panel2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel2->setFocusPolicy(Qt::NoFocus);

    Animate1 = new FindAnimation(Panel2);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(12, 13, 48, 50);
    Animate1->setAccessibleName(QStringLiteral("検索中のｱﾆﾒｰｼｮﾝ"));

    LabelStatus = new QLabel(QStringLiteral("Lumbrix: Running..."), Panel2);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(67, 8, 209, 13);
    LabelStatus->setFont(UiFont::sansSerif(11));

    Bevel1 = new QFrame(Panel2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(67, 21, 209, 2);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    MemoPath = new QPlainTextEdit(Panel2);
    MemoPath->setObjectName(QStringLiteral("MemoPath"));
    MemoPath->setGeometry(67, 25, 209, 44);
    MemoPath->setFrameStyle(QFrame::NoFrame);
    MemoPath->setReadOnly(true);
    MemoPath->setFocusPolicy(Qt::NoFocus);
    MemoPath->setTextInteractionFlags(Qt::NoTextInteraction);
    MemoPath->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoPath->setBackgroundRole(QPalette::Window);
    MemoPath->viewport()->setAutoFillBackground(false);
    MemoPath->setAccessibleName(QStringLiteral("検索中のﾌｫﾙﾀﾞ"));

    ButtonOKCan = new QPushButton(kCancelCaption, this);
    ButtonOKCan->setObjectName(QStringLiteral("ButtonOKCan"));
    ButtonOKCan->setGeometry(107, 82, 75, 25);
    ButtonOKCan->setDefault(true);
    connect(ButtonOKCan, &QPushButton::clicked, this, &TForm5::ButtonOKCanClick);

    mBatchTimer.setInterval(kBatchMilliseconds);
    connect(&mBatchTimer, &QTimer::timeout, this, &TForm5::deliverBatch);
}

TForm5::~TForm5() {
    if (mWorker) {
        mRun->state().requestCancel();
        mWorker->wait();
    }
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen each time the program shows it; Qt would centre it on the main window.
    if (const QScreen* screen = this->screen(); screen && !event->spontaneous()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // A run starts each time the program shows the dialog, not when the window system shows it
    // again (after it was minimised, say).
    if (!event->spontaneous()) FormActivate();
}

void TForm5::FormActivate() {
    if (mWorker) return;
    const SearchSettings settings = mHost.searchSettings();
    LabelStatus->setText(QStringLiteral("Lumbrix: Ready..."));
    ButtonOKCan->setText(kCancelCaption);
    ButtonOKCan->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    Animate1->start();
    mHost.prepareLists();
    // The lists look at the store from the first batch on; empty it here, before any batch.
    mHost.resultStore().clear();
    LabelStatus->setText(QStringLiteral("Lumbrix: Running..."));

    mVolumes = std::make_unique<MountTable>();
    mRun = std::make_unique<SearchRun>(*mVolumes, mHost.resultStore(), mSink);
    mWorker = QThread::create([this, settings] {
        try {
            mRun->search(settings);
            // Sorting a million rows takes longer than the GUI may wait; the worker does it here.
            const ResultStore& store = mHost.resultStore();
            mSizeOrder = ResultOrder::bySizeLargestFirst(store, ResultOrder::sizeListRows(store));
            mSecondOrder =
                ResultOrder::byDiskSizeLargestFirst(store, ResultOrder::secondListRows(store));
        } catch (const std::exception& error) {
            const QString message = QString::fromLocal8Bit(error.what());
            QMetaObject::invokeMethod(this, [this, message] { searchEnded(true, message); });
            return;
        }
        QMetaObject::invokeMethod(this, [this] { searchEnded(false, QString()); });
    });
    mWorker->start();
    mBatchTimer.start();

    ButtonOKCan->setEnabled(true);
    ButtonOKCan->setFocus();
    repaint();
}

void TForm5::deliverBatch() {
    QueuedSearchSink::Batch batch = mSink.take();
    if (batch.folderChanged) MemoPath->setPlainText(SearchReport::displayText(batch.folder));
    for (const QString& line : batch.lines) mHost.appendReportLine(line);
    const ResultStore& store = mHost.resultStore();
    mHost.rowsArrived(store.rowCount(), store.secondListCount());
}

void TForm5::searchEnded(bool failed, const QString& failure) {
    mWorker->wait();
    delete mWorker;
    mWorker = nullptr;
    mBatchTimer.stop();
    deliverBatch();
    const ResultStore& store = mHost.resultStore();
    if (failed) {
        // The run cannot finish its report; leave the lists drawable and the dialog closable.
        mHost.sortAndShowLists(ResultOrder::sizeListRows(store),
                               ResultOrder::secondListRows(store));
        Animate1->stop();
        QApplication::restoreOverrideCursor();
        ButtonOKCan->setText(kOkCaption);
        ButtonOKCan->setEnabled(true);
        QMessageBox::critical(this, QStringLiteral("Vintor Lumbrix - G"), failure);
        return;
    }
    ButtonOKCan->setEnabled(true);
    ButtonOKCan->setFocus();
    mHost.sortAndShowLists(std::move(mSizeOrder), std::move(mSecondOrder));
    Animate1->stop();
    QApplication::restoreOverrideCursor();
    mRun->finish();
    if (mRun->state().Running) {
        LabelStatus->setText(QStringLiteral("Lumbrix: Done!"));
        mHost.setStatusText(kFinishedStatus);
    } else {
        LabelStatus->setText(QStringLiteral("Lumbrix: Cancel"));
        mHost.setStatusText(kCancelledStatus);
    }
    deliverBatch();
    MemoPath->clear();
    ButtonOKCan->setText(kOkCaption);
}

void TForm5::ButtonOKCanClick() {
    if (ButtonOKCan->text() == kCancelCaption) {
        if (mRun) mRun->state().requestCancel();
        ButtonOKCan->setEnabled(false);
        LabelStatus->setText(QStringLiteral("Lumbrix: Cancel"));
        mHost.setStatusText(kCancelledStatus);
    } else {
        accept();
    }
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    // The one button is both the default and the cancel button: Enter and Esc press it, and only
    // it.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ButtonOKCan->isEnabled()) ButtonOKCan->click();
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TForm5::closeEvent(QCloseEvent* event) {
    // Only the OK button ends the dialog: a window manager's close during a run would leave it
    // without its report's end.
    if (ButtonOKCan->text() != kOkCaption) event->ignore();
}

}  // namespace lumbrix
