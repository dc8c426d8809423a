#include "TForm2.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "DialogControls.h"
#include "ExclusionPage.h"
#include "LimitRule.h"
#include "ScreenCentre.h"
#include "UiFont.h"
#include "UpDown.h"

namespace lumbrix {

namespace {

// The help topic of this dialog; the help system looks it up from the focused control upwards.
constexpr int kHelpContext = 140;

constexpr int kLimitMinimum = 1;
constexpr int kLimitMaximum = 99;

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("環境"));
    setFont(UiFont::gothic(12));
    setFixedSize(265, 205);
    setProperty("helpContext", kHelpContext);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 265, 169);
    PageControl1->setAccessibleName(QStringLiteral("環境"));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setAccessibleName(QStringLiteral("ﾄﾞﾗｲﾌﾞ"));
    PageControl1->addTab(TabSheet1, QStringLiteral("ﾄﾞﾗｲﾌﾞ"));

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setAccessibleName(QStringLiteral("条件"));
    PageControl1->addTab(TabSheet2, QStringLiteral("条件"));

    TabSheet3 = new ExclusionPage;
    PageControl1->addTab(TabSheet3, QStringLiteral("除外"));

    ChkBoxCDROM =
        DialogControls::checkBox(QStringLiteral("ChkBoxCDROM"), QStringLiteral("CD-ROMﾄﾞﾗｲﾌﾞを検索する(&C)"),
                     QRect(14, 21, 179, 17), false, TabSheet1);
    ChkBoxREMOVABLE = DialogControls::checkBox(QStringLiteral("ChkBoxREMOVABLE"),
                                   QStringLiteral("REMOVABLEﾄﾞﾗｲﾌﾞを検索する(&R)"),
                                   QRect(14, 37, 203, 17), false, TabSheet1);
    ChkBoxREMOTE =
        DialogControls::checkBox(QStringLiteral("ChkBoxREMOTE"), QStringLiteral("NETWORKﾄﾞﾗｲﾌﾞを検索する(&N)"),
                     QRect(14, 53, 187, 17), false, TabSheet1);

    ButtonOK = DialogControls::button(QStringLiteral("ButtonOK"), QStringLiteral("&OK"),
                          QRect(105, 176, 75, 25), this);
    ButtonOK->setDefault(true);
    ButtonCancel = DialogControls::button(QStringLiteral("ButtonCancel"), QStringLiteral("&Cancel"),
                              QRect(185, 176, 75, 25), this);

    ChkBoxCompressed = DialogControls::checkBox(QStringLiteral("ChkBoxCompressed"),
                                    QStringLiteral("NTFSならば圧縮ｻｲｽﾞも求める(&N)"),
                                    QRect(14, 21, 195, 17), false, TabSheet2);
    ChkBoxCompressed->setEnabled(false);
    ChkBoxSkip = DialogControls::checkBox(QStringLiteral("ChkBoxSkip"),
                              QStringLiteral("指定ｻｲｽﾞ以下のﾌｧｲﾙを無視する(&S)"),
                              QRect(14, 37, 211, 15), true, TabSheet2);

    EdtLimit = new QLineEdit(QStringLiteral("2"), TabSheet2);
    EdtLimit->setObjectName(QStringLiteral("EdtLimit"));
    EdtLimit->setGeometry(48, 54, 29, 20);
    EdtLimit->setMaxLength(2);
    EdtLimit->setAccessibleName(QStringLiteral("無視するｻｲｽﾞ(MB)"));

    UpDown1 = new UpDown(EdtLimit, kLimitMinimum, kLimitMaximum, TabSheet2);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(77, 54, 15, 20);
    UpDown1->setAccessibleName(QStringLiteral("無視するｻｲｽﾞの増減"));

    Label1 = new QLabel(QStringLiteral("MB以下は無視する"), TabSheet2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(95, 58, 99, 12);
    Label1->setAccessibleName(QStringLiteral("MB以下は無視する"));

    // Cancel comes first, then the pages, then OK: the order the dialog was designed with.
    setTabOrder(ButtonCancel, PageControl1);
    setTabOrder(PageControl1, ChkBoxCDROM);
    setTabOrder(ChkBoxCDROM, ChkBoxREMOVABLE);
    setTabOrder(ChkBoxREMOVABLE, ChkBoxREMOTE);
    setTabOrder(ChkBoxREMOTE, ChkBoxCompressed);
    setTabOrder(ChkBoxCompressed, ChkBoxSkip);
    setTabOrder(ChkBoxSkip, EdtLimit);
    setTabOrder(EdtLimit, TabSheet3->ListPatterns);
    setTabOrder(TabSheet3->ListPatterns, TabSheet3->ButtonAdd);
    setTabOrder(TabSheet3->ButtonAdd, TabSheet3->ButtonEdit);
    setTabOrder(TabSheet3->ButtonEdit, TabSheet3->ButtonDelete);
    setTabOrder(TabSheet3->ButtonDelete, TabSheet3->ChkBoxCaches);
    setTabOrder(TabSheet3->ChkBoxCaches, ButtonOK);
    // No control was designed to take the focus first, so the first of the tab order does.
    ButtonCancel->setFocus();

    connect(ButtonOK, &QPushButton::clicked, this, &TForm2::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TForm2::ButtonCancelClick);
    mFocusWatch = connect(qApp, &QApplication::focusChanged, this, &TForm2::focusMoved);

    FormCreate();
}

TForm2::~TForm2() {
    // The focus moves on while the base class tears the controls down, when this part of the
    // dialog is already gone: stop listening before that.
    disconnect(mFocusWatch);
}

TForm2::Settings TForm2::settings() const {
    return {.searchCdRom = FCDROM,
            .searchRemovable = FREMOVABLE,
            .searchNetwork = FREMOTE,
            .wantCompressed = FCompressed,
            .skipSmall = FSkip,
            .limitMegabytes = FLimit,
            .exclusions = FExclusionPatterns,
            .excludeCaches = FExcludeCaches};
}

void TForm2::FormCreate() {
    CommitSettings();
    // Sizes on disk can be measured on every Linux volume, so the box is always offered.
    ChkBoxCompressed->setEnabled(true);
}

void TForm2::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose() {
    RevertControls();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm2::showEvent(QShowEvent* event) {
    // Every showing starts in the middle of the screen, wherever the dialog was dragged last time.
    if (!event->spontaneous()) move(ScreenCentre::framePosition(frameGeometry(), screen()));
    QDialog::showEvent(event);
}

void TForm2::ButtonOKClick() {
    // Moving the focus away first puts a limit still being typed (Enter pressed in the box)
    // through EdtLimitExit, as any other way out of the box would.
    ButtonCancel->setFocus();
    ExclusionPatterns patterns;
    if (!TabSheet3->compile(patterns)) {
        PageControl1->setCurrentWidget(TabSheet3);
        TabSheet3->ListPatterns->setFocus();
        return;
    }
    FExclusionPatterns = std::move(patterns);
    CommitSettings();
    accept();
}

void TForm2::ButtonCancelClick() { reject(); }

void TForm2::EdtLimitExit() { EdtLimit->setText(LimitRule::normalized(EdtLimit->text())); }

void TForm2::focusMoved(QWidget* from, QWidget* to) {
    // Only a move to another control of this dialog leaves the box; losing the focus because the
    // dialog itself was deactivated or a menu popped up over it does not.
    if (from == EdtLimit && to && to->window() == this) EdtLimitExit();
}

void TForm2::CommitSettings() {
    FCDROM = ChkBoxCDROM->isChecked();
    FREMOVABLE = ChkBoxREMOVABLE->isChecked();
    FREMOTE = ChkBoxREMOTE->isChecked();
    FCompressed = ChkBoxCompressed->isChecked();
    FSkip = ChkBoxSkip->isChecked();
    FLimit = LimitRule::value(EdtLimit->text());
    EdtLimit->setText(QString::number(FLimit));
    FExclusions = TabSheet3->patternTexts();
    FExcludeCaches = TabSheet3->excludeCaches();
}

void TForm2::RevertControls() {
    ChkBoxCDROM->setChecked(FCDROM);
    ChkBoxREMOVABLE->setChecked(FREMOVABLE);
    ChkBoxREMOTE->setChecked(FREMOTE);
    ChkBoxCompressed->setChecked(FCompressed);
    ChkBoxSkip->setChecked(FSkip);
    EdtLimit->setText(QString::number(FLimit));
    TabSheet3->showCommitted(FExclusions, FExcludeCaches);
}

}  // namespace lumbrix
