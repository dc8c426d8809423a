/*
 * Drives the settings dialog with simulated mouse and keyboard input and checks what its controls
 * show. A typical test opens the dialog, types a limit on the second page, closes the dialog in
 * one of four ways and looks at the controls again, often after reopening. The helpers rely on the
 * dialog being the active window, because key presses and focus changes depend on it. Together the
 * tests separate three moments: text being typed, the limit rule applied on leaving the box, and
 * settings committed by OK or Enter.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "TForm2.h"
#include "UpDown.h"

namespace lumbrix::test {

using namespace Qt::StringLiterals;

namespace {

// Ok is the one way here that commits the settings; the other three must all bring back the
// committed ones.
enum class Closing { Ok, CancelButton, Escape, CloseBox };

// False means the window did not become active in time. Callers must check it, since without an
// active window there is no focus widget to receive keys.
[[nodiscard]] bool open(TForm2& dialog) {
    dialog.show();
    // Without a window manager (a bare X server) nothing activates a new window for us.
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

void closeBy(TForm2& dialog, Closing closing) {
    switch (closing) {
        case Closing::Ok:
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
            break;
        case Closing::CancelButton:
            QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
            break;
        case Closing::Escape:
            // Sent to whichever control has the focus, so the key has to find its way from there
            // to the dialog, as it would for a user.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Closing::CloseBox:
            dialog.close();
            break;
    }
}

// Replaces the limit box's text by typing, as a person would on the second page.
void typeLimit(TForm2& dialog, const QString& text) {
    // The page comes first: a control on a hidden page cannot take the focus yet.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    dialog.EdtLimit->setFocus();
    dialog.EdtLimit->selectAll();
    // Clears the box even when the new text is empty, in which case keyClicks types nothing.
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Backspace);
    QTest::keyClicks(dialog.EdtLimit, text);
}

// The six settings as the controls show them: the ticked boxes by name, then the limit.
QString shown(const TForm2& dialog) {
    // The boxes are visited in a fixed order, so results can be compared as plain strings: with
    // only ChkBoxSkip ticked and a limit of 2 the text is "ChkBoxSkip 2".
    QStringList parts;
    for (const QCheckBox* box : {dialog.ChkBoxCDROM, dialog.ChkBoxREMOVABLE, dialog.ChkBoxREMOTE,
                                 dialog.ChkBoxCompressed, dialog.ChkBoxSkip})
        if (box->isChecked()) parts << box->objectName();
    parts << dialog.EdtLimit->text();
    return parts.join(u' ');
}

// Finds a button by the direction of its arrow; null if there is none, which the caller checks
// before clicking.
QToolButton* arrow(const TForm2& dialog, Qt::ArrowType type) {
    for (QToolButton* button : dialog.UpDown1->findChildren<QToolButton*>())
        if (button->arrowType() == type) return button;
    return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TForm2Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheDesignedSettings();
    void leavingTheLimitBoxAppliesTheLimitRule_data();
    void leavingTheLimitBoxAppliesTheLimitRule();
    void enterInTheLimitBoxCommitsTheRuledLimit();
    void deactivatingTheDialogLeavesTheLimitAsTyped();
    void closingWithoutOkRestoresTheCommittedSettings_data();
    void closingWithoutOkRestoresTheCommittedSettings();
    void reopensOnTheDrivesPage_data();
    void reopensOnTheDrivesPage();
    void arrowsStepWithinOneToNinetyNine_data();
    void arrowsStepWithinOneToNinetyNine();
    void isCentredOnEveryShowing();
};

// The dialog is not shown here, so these values come from its construction alone.
void TForm2Test::startsWithTheDesignedSettings() {
    TForm2 dialog;
    QCOMPARE(shown(dialog), QStringLiteral("ChkBoxSkip 2"));
    QVERIFY(dialog.ChkBoxCompressed->isEnabled());
    QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
}

void TForm2Test::leavingTheLimitBoxAppliesTheLimitRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The rule's own cases are in its test; this one shows that the box goes through it.
    QTest::newRow("dollar hex") << u"$A"_s << u"10"_s;
    // The third key press is refused, so the rule gets "12" rather than "123".
    QTest::newRow("two characters at most") << u"123"_s << u"12"_s;
}

void TForm2Test::leavingTheLimitBoxAppliesTheLimitRule() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TForm2 dialog;
    QVERIFY(open(dialog));
    typeLimit(dialog, typed);
    // Tab moves the focus on, and that is what applies the rule. The focus is checked before the
    // text to make sure the box was really left.
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.ButtonOK);
    QCOMPARE(dialog.EdtLimit->text(), shown);
    // Leaving the box commits nothing.
    closeBy(dialog, Closing::Escape);
    // The ruled value was visible in the box but not committed, so Esc returns to the designed 2.
    QCOMPARE(dialog.EdtLimit->text(), u"2"_s);
}

void TForm2Test::enterInTheLimitBoxCommitsTheRuledLimit() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    // The limit is independent of the box that uses it.
    dialog.ChkBoxSkip->click();
    // 0 is below the smallest limit, so a committed 1 proves that Enter applies the rule before it
    // commits.
    typeLimit(dialog, u"0"_s);
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QVERIFY(open(dialog));
    // No box name appears, because ChkBoxSkip starts ticked and the click cleared it.
    QCOMPARE(shown(dialog), u"1"_s);
}

void TForm2Test::deactivatingTheDialogLeavesTheLimitAsTyped() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    typeLimit(dialog, u"0"_s);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The rule would have turned 0 into 1. Switching to another window takes the focus away too,
    // but must not count as leaving the box.
    QCOMPARE(dialog.EdtLimit->text(), u"0"_s);
}

void TForm2Test::closingWithoutOkRestoresTheCommittedSettings_data() {
    QTest::addColumn<Closing>("closing");
    QTest::newRow("Cancel") << Closing::CancelButton;
    QTest::newRow("Esc") << Closing::Escape;
    QTest::newRow("close box") << Closing::CloseBox;
}

void TForm2Test::closingWithoutOkRestoresTheCommittedSettings() {
    QFETCH(Closing, closing);
    TForm2 dialog;
    QVERIFY(open(dialog));
    // Commit settings other than the designed ones, so that a return to the design would show.
    dialog.ChkBoxCDROM->click();
    dialog.ChkBoxCompressed->click();
    dialog.ChkBoxSkip->click();
    typeLimit(dialog, u"5"_s);
    closeBy(dialog, Closing::Ok);
    const QString committed = shown(dialog);
    QCOMPARE(committed, u"ChkBoxCDROM ChkBoxCompressed 5"_s);

    QVERIFY(open(dialog));
    // Flips every box, so that each of the six settings differs from its committed value and one
    // that was not restored would show.
    for (QCheckBox* box : {dialog.ChkBoxCDROM, dialog.ChkBoxREMOVABLE, dialog.ChkBoxREMOTE,
                           dialog.ChkBoxCompressed, dialog.ChkBoxSkip})
        box->click();
    typeLimit(dialog, u"0"_s);
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Tab);
    QCOMPARE(shown(dialog), u"ChkBoxREMOVABLE ChkBoxREMOTE ChkBoxSkip 1"_s);
    closeBy(dialog, closing);
    QVERIFY(!dialog.isVisible());
    // Compared while the dialog is hidden: the settings are restored on closing, not on the next
    // opening.
    QCOMPARE(shown(dialog), committed);
}

void TForm2Test::reopensOnTheDrivesPage_data() {
    QTest::addColumn<Closing>("closing");
    QTest::newRow("OK") << Closing::Ok;
    QTest::newRow("Cancel") << Closing::CancelButton;
    QTest::newRow("Esc") << Closing::Escape;
    QTest::newRow("close box") << Closing::CloseBox;
}

void TForm2Test::reopensOnTheDrivesPage() {
    QFETCH(Closing, closing);
    TForm2 dialog;
    QVERIFY(open(dialog));
    // Typing the limit switches to the second page, so a dialog that merely kept its page would
    // reopen there.
    typeLimit(dialog, u"3"_s);
    closeBy(dialog, closing);
    QVERIFY(open(dialog));
    QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
}

void TForm2Test::arrowsStepWithinOneToNinetyNine_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("shown");
    // Every case runs twice, once with the arrow buttons and once with the Up and Down keys, and
    // must end the same.
    for (const bool byKeys : {false, true}) {
        const char* how = byKeys ? "keys" : "arrows";
        QTest::addRow("%s: up", how) << byKeys << u"2"_s << 1 << u"3"_s;
        QTest::addRow("%s: down", how) << byKeys << u"2"_s << -1 << u"1"_s;
        // From 97 the five steps go to 98 and 99 and then stay there.
        QTest::addRow("%s: stops at 99", how) << byKeys << u"97"_s << 5 << u"99"_s;
        QTest::addRow("%s: stops at 1", how) << byKeys << u"3"_s << -5 << u"1"_s;
        // The number now in the box is the one the limit rule reads from it.
        QTest::addRow("%s: letters read as 2", how) << byKeys << u"ab"_s << 1 << u"3"_s;
        QTest::addRow("%s: empty read as 2", how) << byKeys << QString() << -1 << u"1"_s;
        QTest::addRow("%s: zero read as 1", how) << byKeys << u"0"_s << 1 << u"2"_s;
        QTest::addRow("%s: hexadecimal", how) << byKeys << u"$A"_s << 1 << u"11"_s;
    }
}

void TForm2Test::arrowsStepWithinOneToNinetyNine() {
    QFETCH(bool, byKeys);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, shown);
    TForm2 dialog;
    QVERIFY(open(dialog));
    typeLimit(dialog, start);
    // The sign of steps picks the direction and its size the number of presses.
    QToolButton* button = arrow(dialog, steps > 0 ? Qt::UpArrow : Qt::DownArrow);
    QVERIFY(button);
    for (int i = 0; i < std::abs(steps); ++i) {
        if (byKeys)
            QTest::keyClick(dialog.EdtLimit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(dialog.EdtLimit->text(), shown);
    // Clicking an arrow is no way out of the box.
    QCOMPARE(QApplication::focusWidget(), dialog.EdtLimit);
}

void TForm2Test::isCentredOnEveryShowing() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    // Moves the window off centre, so the second showing has to centre it again and cannot just
    // reuse its old place.
    dialog.move(0, 0);
    closeBy(dialog, Closing::CancelButton);
    QVERIFY(open(dialog));
    QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
}

}  // namespace lumbrix::test

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(lumbrix::test::TForm2Test)
#include "TForm2Test.moc"
