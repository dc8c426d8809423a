/*
 * Drives a TForm2 settings dialog with synthetic clicks and keys, and compares what its controls
 * show with what `dialog.settings()` holds. The helpers at the top open the dialog, edit it and
 * end a showing; each test builds its own dialog from them, so no setting carries over from one
 * test to the next. Keys often go to whichever widget has the focus, so the window must be active
 * and the right page current before typing. Several tests close and reopen the same dialog object,
 * because the rules under test concern what survives a showing: OK commits the edits, and the
 * other ways out bring back the last commit.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "ExclusionPage.h"
#include "TForm2.h"
#include "UpDown.h"

namespace lumbrix::test {

using namespace Qt::StringLiterals;

namespace {

// The ways a showing can end. Ok is the one that commits; the other three must all have the same
// effect, which is why tests run them as rows or in a loop.
enum class Closing { Ok, CancelButton, Escape, CloseBox };

// Yields false when the window does not become active in time. Callers wrap it in QVERIFY, so a
// test stops there and does not go on to send keys while no widget has the focus.
[[nodiscard]] bool open(TForm2& dialog) {
    dialog.show();
    // Without a window manager (a bare X server) nothing activates a new window for us.
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// Only asks for the closing and does not check that it happened: a refused OK leaves the dialog
// open, so callers look at isVisible() themselves.
void closeBy(TForm2& dialog, Closing closing) {
    switch (closing) {
        case Closing::Ok:
            QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
            break;
        case Closing::CancelButton:
            QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
            break;
        case Closing::Escape:
            // Sent to the focused widget and not to the dialog, as a real key would be. While a
            // line of the list is being edited, its editor gets the key first and the dialog stays
            // open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Closing::CloseBox:
            dialog.close();
            break;
    }
}

// Replaces the limit box's text by typing, as a person would on the second page.
void typeLimit(TForm2& dialog, const QString& text) {
    // The page has to come first, since a box on a hidden page cannot take the focus.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    dialog.EdtLimit->setFocus();
    dialog.EdtLimit->selectAll();
    // Clearing is a step of its own so that an empty `text`, for which keyClicks sends nothing,
    // still leaves the box empty.
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Backspace);
    QTest::keyClicks(dialog.EdtLimit, text);
}

// The six settings as the controls show them: the ticked boxes by name, then the limit.
QString shown(const TForm2& dialog) {
    // The names follow the order of the list below, not the order of clicking. With ChkBoxCDROM
    // and ChkBoxCompressed ticked and a limit of 5 the result is "ChkBoxCDROM ChkBoxCompressed 5";
    // with no box ticked it is the limit alone.
    QStringList parts;
    for (const QCheckBox* box : {dialog.ChkBoxCDROM, dialog.ChkBoxREMOVABLE, dialog.ChkBoxREMOTE,
                                 dialog.ChkBoxCompressed, dialog.ChkBoxSkip})
        if (box->isChecked()) parts << box->objectName();
    parts << dialog.EdtLimit->text();
    return parts.join(u' ');
}

// Tells the two buttons of UpDown1 apart by the direction of their arrow. The result is null when
// there is no such button, so check it before clicking.
QToolButton* arrow(const TForm2& dialog, Qt::ArrowType type) {
    for (QToolButton* button : dialog.UpDown1->findChildren<QToolButton*>())
        if (button->arrowType() == type) return button;
    return nullptr;
}

// Types `text` into the line being edited and ends the edit with Enter, which the list takes in
// once the events queued by the key are handled.
void typeLine(const QString& text) {
    // An editor must already be open and focused, as it is after Add, Edit or F2; the text goes to
    // whatever has the focus.
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Writes a pattern into a new line of the exclusions page, as a person would: Add, type, Enter.
void addPattern(TForm2& dialog, const QString& pattern) {
    // The exclusions page must be current before this, or the typing would not reach a line
    // editor.
    QTest::mouseClick(dialog.TabSheet3->ButtonAdd, Qt::LeftButton);
    typeLine(pattern);
}

// Whether the committed exclusions leave out the entry `name` (a file) of the folder /d.
bool leavesOut(const TForm2& dialog, std::string_view name) {
    std::string scratch;
    return dialog.settings().exclusions.match("/d", name, scratch) !=
           ExclusionPatterns::Match::None;
}

}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test itself: it supplies
// the rows for the slot of the same name, which then runs once per row.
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
    void exclusionsAreEditedInPlaceAndCommittedWithOk();
    void closingWithoutOkRestoresTheCommittedExclusions();
    void aRefusedPatternKeepsTheDialogOpenAndCommitsNothing();
    void theExclusionsPageIsReachedByKeys();
};

void TForm2Test::startsWithTheDesignedSettings() {
    TForm2 dialog;
    // Only ChkBoxSkip is ticked and the limit is 2. Later tests count on this start, for instance
    // when one click on ChkBoxSkip leaves no box ticked.
    QCOMPARE(shown(dialog), QStringLiteral("ChkBoxSkip 2"));
    QVERIFY(dialog.ChkBoxCompressed->isEnabled());
    QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
}

void TForm2Test::leavingTheLimitBoxAppliesTheLimitRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The rule's own cases are in its test; this one shows that the box goes through it.
    QTest::newRow("dollar hex") << u"$A"_s << u"10"_s;
    QTest::newRow("two characters at most") << u"123"_s << u"12"_s;
}

void TForm2Test::leavingTheLimitBoxAppliesTheLimitRule() {
    QFETCH(QString, typed);
    // Hides the helper function `shown` for the rest of this test, so the box's text is compared
    // directly.
    QFETCH(QString, shown);
    TForm2 dialog;
    QVERIFY(open(dialog));
    typeLimit(dialog, typed);
    // Tab is what takes the focus out of the box and so brings the rule into play; the check on
    // ButtonOK makes sure the box was really left.
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.ButtonOK);
    QCOMPARE(dialog.EdtLimit->text(), shown);
    // Leaving the box commits nothing.
    closeBy(dialog, Closing::Escape);
    // Back to the 2 the dialog started with, since no OK has come in between.
    QCOMPARE(dialog.EdtLimit->text(), u"2"_s);
}

void TForm2Test::enterInTheLimitBoxCommitsTheRuledLimit() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    // The limit is independent of the box that uses it.
    dialog.ChkBoxSkip->click();
    typeLimit(dialog, u"0"_s);
    // One key has to do both jobs here: turn the typed 0 into 1 and accept the dialog, with no Tab
    // before it.
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QVERIFY(open(dialog));
    // No box name precedes the limit, because the click above cleared the only ticked box.
    QCOMPARE(shown(dialog), u"1"_s);
}

void TForm2Test::deactivatingTheDialogLeavesTheLimitAsTyped() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    typeLimit(dialog, u"0"_s);
    QWidget other;
    other.show();
    other.activateWindow();
    // Without this wait the comparison could pass simply because the dialog had not lost
    // activation yet. Had the rule been applied, the box would show 1.
    QVERIFY(QTest::qWaitForWindowActive(&other));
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
    // Toggling all five boxes turns the committed CDROM and Compressed into REMOVABLE, REMOTE and
    // Skip, and the limit goes from 5 to 1. Every setting then differs from the committed one, so
    // one that is not restored shows up.
    for (QCheckBox* box : {dialog.ChkBoxCDROM, dialog.ChkBoxREMOVABLE, dialog.ChkBoxREMOTE,
                           dialog.ChkBoxCompressed, dialog.ChkBoxSkip})
        box->click();
    typeLimit(dialog, u"0"_s);
    QTest::keyClick(dialog.EdtLimit, Qt::Key_Tab);
    QCOMPARE(shown(dialog), u"ChkBoxREMOVABLE ChkBoxREMOTE ChkBoxSkip 1"_s);
    closeBy(dialog, closing);
    QVERIFY(!dialog.isVisible());
    // Read while the dialog is hidden, so the restoring must be done by the closing and not left
    // to the next showing.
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
    // Also leaves the second page current, without which the return to the first page would prove
    // nothing.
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
    // Each case runs twice, by the arrow buttons and by the Up and Down keys, so that both are
    // held to the same results.
    for (const bool byKeys : {false, true}) {
        const char* how = byKeys ? "keys" : "arrows";
        QTest::addRow("%s: up", how) << byKeys << u"2"_s << 1 << u"3"_s;
        QTest::addRow("%s: down", how) << byKeys << u"2"_s << -1 << u"1"_s;
        // Five steps up from 97 give 98 and 99, and the other three change nothing; the next row
        // does the same downwards, from 3 to 1.
        QTest::addRow("%s: stops at 99", how) << byKeys << u"97"_s << 5 << u"99"_s;
        QTest::addRow("%s: stops at 1", how) << byKeys << u"3"_s << -5 << u"1"_s;
        // The number now in the box is the one the limit rule reads from it.
        QTest::addRow("%s: letters read as 2", how) << byKeys << u"ab"_s << 1 << u"3"_s;
        QTest::addRow("%s: empty read as 2", how) << byKeys << QString() << -1 << u"1"_s;
        // The 0 is first read as 1 and then stepped, giving 2. In the same way "$A" below is read
        // as 10 and becomes 11, written in decimal.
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
    // The sign of `steps` gives the direction and its size the number of presses.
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
    // Moves the dialog off centre, so that reopening where it was last left would fail the test.
    dialog.move(0, 0);
    closeBy(dialog, Closing::CancelButton);
    QVERIFY(open(dialog));
    QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
}

void TForm2Test::exclusionsAreEditedInPlaceAndCommittedWithOk() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    ExclusionPage& page = *dialog.TabSheet3;
    dialog.PageControl1->setCurrentWidget(&page);
    addPattern(dialog, u"node_modules"_s);
    addPattern(dialog, u"*.tmp"_s);
    // A line emptied while it is written is no pattern.
    QTest::mouseClick(page.ButtonAdd, Qt::LeftButton);
    // This Esc belongs to the line editor: it ends the edit, and the dialog must stay open, as
    // checked below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(dialog.isVisible());
    QCOMPARE(page.patternTexts(), QStringList({u"node_modules"_s, u"*.tmp"_s}));

    // Row 1 is "*.tmp", whose text the typing replaces with "*.o". Deleting row 0, "node_modules",
    // then leaves "*.o" as the only pattern.
    page.ListPatterns->setCurrentRow(1);
    QTest::mouseClick(page.ButtonEdit, Qt::LeftButton);
    typeLine(u"*.o"_s);
    page.ListPatterns->setCurrentRow(0);
    QTest::mouseClick(page.ButtonDelete, Qt::LeftButton);
    page.ChkBoxCaches->click();
    QCOMPARE(page.patternTexts(), QStringList({u"*.o"_s}));
    QVERIFY2(!leavesOut(dialog, "x.o"), "nothing is committed before OK");

    closeBy(dialog, Closing::Ok);
    QVERIFY(!dialog.isVisible());
    QVERIFY(leavesOut(dialog, "x.o"));
    // Deleted before OK, so it must never have reached the committed settings.
    QVERIFY(!leavesOut(dialog, "node_modules"));
    QVERIFY(dialog.settings().excludeCaches);
    QVERIFY(open(dialog));
    QCOMPARE(page.patternTexts(), QStringList({u"*.o"_s}));
}

void TForm2Test::closingWithoutOkRestoresTheCommittedExclusions() {
    for (const Closing closing : {Closing::CancelButton, Closing::Escape, Closing::CloseBox}) {
        // A new dialog for each way of closing, so that the "keep/" committed in one round is not
        // there in the next. A failed check returns from the whole test, leaving the remaining
        // rounds out.
        TForm2 dialog;
        QVERIFY(open(dialog));
        ExclusionPage& page = *dialog.TabSheet3;
        dialog.PageControl1->setCurrentWidget(&page);
        addPattern(dialog, u"keep/"_s);
        // Gives the dialog a committed list that is not empty, so that restoring it can be told
        // from merely clearing the page.
        closeBy(dialog, Closing::Ok);
        QVERIFY(open(dialog));
        dialog.PageControl1->setCurrentWidget(&page);
        addPattern(dialog, u"dropped"_s);
        page.ChkBoxCaches->click();
        // Esc in the list is the dialog's, once no line is being edited.
        page.ListPatterns->setFocus();
        closeBy(dialog, closing);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(page.patternTexts(), QStringList({u"keep/"_s}));
        QVERIFY(!page.excludeCaches());
        QVERIFY(!leavesOut(dialog, "dropped"));
    }
}

void TForm2Test::aRefusedPatternKeepsTheDialogOpenAndCommitsNothing() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    ExclusionPage& page = *dialog.TabSheet3;
    // A valid change on another page, typed first to show that a refused pattern holds back the
    // whole commit and not just the exclusions.
    typeLimit(dialog, u"7"_s);
    dialog.PageControl1->setCurrentWidget(&page);
    addPattern(dialog, u"fine"_s);
    addPattern(dialog, u"x[ab"_s);
    QCOMPARE(page.LabelRefusal->text(), u"[ が閉じていません"_s);
    QCOMPARE(page.ListPatterns->item(1)->toolTip(), u"[ が閉じていません"_s);
    QVERIFY(page.ListPatterns->item(0)->toolTip().isEmpty());

    // OK from another page comes back to the pattern refused.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
    // Page and row are both moved away from the refused pattern, so the checks after OK can only
    // hold if the dialog goes back to it.
    page.ListPatterns->setCurrentRow(0);
    closeBy(dialog, Closing::Ok);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.PageControl1->currentWidget(), &page);
    QCOMPARE(page.ListPatterns->currentRow(), 1);
    QCOMPARE(QApplication::focusWidget(), page.ListPatterns);
    // Still the starting limit; the typed 7 waits in its box and is committed by the second OK
    // below.
    QCOMPARE(dialog.settings().limitMegabytes, 2);
    QVERIFY(!leavesOut(dialog, "fine"));

    // F2 edits the current row, which is the refused one because the failed OK selected it.
    QTest::keyClick(page.ListPatterns, Qt::Key_F2);
    typeLine(u"x[ab]"_s);
    QVERIFY(page.LabelRefusal->text().isEmpty());
    closeBy(dialog, Closing::Ok);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.settings().limitMegabytes, 7);
    QVERIFY(leavesOut(dialog, "fine"));
    QVERIFY(leavesOut(dialog, "xa"));
}

void TForm2Test::theExclusionsPageIsReachedByKeys() {
    TForm2 dialog;
    QVERIFY(open(dialog));
    ExclusionPage& page = *dialog.TabSheet3;
    // From Cancel, the first of the tab order, to the page tabs, then two pages on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.PageControl1->tabBar());
    QTest::keyClick(dialog.PageControl1->tabBar(), Qt::Key_Right);
    QTest::keyClick(dialog.PageControl1->tabBar(), Qt::Key_Right);
    QCOMPARE(dialog.PageControl1->currentWidget(), &page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), page.ListPatterns);
    // A button's mnemonic clicks it as a person sees it pressed, a moment later.
    QTest::keyClick(page.ListPatterns, Qt::Key_A, Qt::AltModifier);
    // Retries until the new line appears; typing straight after the key could come before its
    // editor is open.
    QTRY_COMPARE(page.ListPatterns->count(), 1);
    typeLine(u"cache/"_s);
    QCOMPARE(page.patternTexts(), QStringList({u"cache/"_s}));

    QList<QWidget*> order;
    // Starts from the list, where the focus is back after the edit, and records where each of five
    // Tabs leads; the last one leaves the page for ButtonOK.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    QCOMPARE(order, (QList<QWidget*>{page.ButtonAdd, page.ButtonEdit, page.ButtonDelete,
                                     page.ChkBoxCaches, dialog.ButtonOK}));
    QTest::keyClick(page.ChkBoxCaches, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(page.excludeCaches());
    // Looks at the name set for assistive tools, which is separate from the visible text; a
    // failure reports the control's object name.
    for (QWidget* control :
         std::initializer_list<QWidget*>{page.ListPatterns, page.ButtonAdd, page.ButtonEdit,
                                         page.ButtonDelete, page.LabelRefusal, page.ChkBoxCaches})
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
}

}  // namespace lumbrix::test

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(lumbrix::test::TForm2Test)
#include "TForm2Test.moc"
