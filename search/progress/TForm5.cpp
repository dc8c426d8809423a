#include "TForm5.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "FindAnimation.h"
#include "ScreenCentre.h"
#include "UiFont.h"

namespace lumbrix {

namespace {

const QString kCancelCaption = QStringLiteral("&Cancel");
const QString kOkCaption = QStringLiteral("&OK");

}  // namespace

TForm5::TForm5(SearchJob& job, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mJob(job) {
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

    connect(&mJob, &SearchJob::folderEntered, MemoPath, &QPlainTextEdit::setPlainText);
    connect(&mJob, &SearchJob::stateChanged, this, &TForm5::showState);
}

// A run still under way is the window's: closing the program never waits for it.
TForm5::~TForm5() = default;

bool TForm5::Running() const {
    return mJob.state() != SearchJob::State::Cancelling &&
           mJob.state() != SearchJob::State::Cancelled;
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen each time the program shows it; Qt would centre it on the main window.
    if (!event->spontaneous()) move(ScreenCentre::framePosition(frameGeometry(), screen()));
    // Not when the window system shows it again (after it was minimised, say).
    if (!event->spontaneous()) FormActivate();
}

void TForm5::FormActivate() {
    MemoPath->clear();
    showState(mJob.state());
    repaint();
}

void TForm5::showState(SearchJob::State state) {
    switch (state) {
        case SearchJob::State::Idle:
        case SearchJob::State::Searching:
            LabelStatus->setText(QStringLiteral("Lumbrix: Running..."));
            ButtonOKCan->setText(kCancelCaption);
            ButtonOKCan->setEnabled(true);
            ButtonOKCan->setFocus();
            Animate1->start();
            return;
        case SearchJob::State::Cancelling:
            LabelStatus->setText(QStringLiteral("Lumbrix: Cancel"));
            ButtonOKCan->setEnabled(false);
            return;
        case SearchJob::State::Done:
        case SearchJob::State::Cancelled:
        case SearchJob::State::Failed:
            break;
    }
    LabelStatus->setText(state == SearchJob::State::Done ? QStringLiteral("Lumbrix: Done!")
                                                         : QStringLiteral("Lumbrix: Cancel"));
    MemoPath->clear();
    Animate1->stop();
    ButtonOKCan->setText(kOkCaption);
    ButtonOKCan->setEnabled(true);
    ButtonOKCan->setFocus();
    if (state == SearchJob::State::Failed && isVisible())
        QMessageBox::critical(this, QStringLiteral("Vintor Lumbrix - G"), mJob.failure());
}

void TForm5::ButtonOKCanClick() {
    if (mJob.underWay())
        mJob.cancel();
    else
        accept();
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
    if (mJob.underWay()) event->ignore();
}

}  // namespace lumbrix
