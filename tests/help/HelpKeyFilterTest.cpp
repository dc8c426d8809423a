/*
 * Checks that F1 opens the help page of the nearest helpContext property, searching from the
 * focused widget up to its window. Each test starts with a new HelpSystem and a filter installed
 * on the whole application, builds a few nested widgets, sends the key with pressF1, and then
 * looks at whether a help window exists and which page it shows. The windows must be active before
 * the key is sent, since the target comes from the application's current focus.
 */
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "HelpKeyFilter.h"
#include "HelpSystem.h"
#include "HelpTopics.h"

using namespace lumbrix;

namespace {

// Leaves the property off altogether, unlike 0, which sets it to a value that must count as no
// context.
constexpr int kUnset = -1;

void setContext(QWidget& widget, int context) {
    if (context != kUnset) widget.setProperty("helpContext", context);
}

// Sends F1 as the window system would deliver it to the focused widget (or the active window)
// and tells whether anything took it. None of the widgets here handles F1 itself, so a taken
// key is one the help filter consumed.
bool pressF1(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    // Callers wait for an active window first, so a target exists by now.
    if (!target) target = QApplication::activeWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, modifiers);
    // Delivery is synchronous, so the accepted flag is final on return. Qt offers an ignored key
    // to each parent in turn and stops at the window.
    QApplication::sendEvent(target, &press);
    return press.isAccepted();
}

}  // namespace

class HelpKeyFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void f1ShowsTheNearestContext_data();
    void f1ShowsTheNearestContext();
    void withoutFocusTheActiveWindowCounts();
    void aDialogDoesNotBorrowItsOwnersContext();

private:
    // Declared before mFilter, which is built on it, so that it is also destroyed after it.
    std::unique_ptr<HelpSystem> mHelp;
    std::unique_ptr<HelpKeyFilter> mFilter;
};

// Qt Test runs this before every test and every data row, so no help window is left over from the
// previous one.
void HelpKeyFilterTest::init() {
    mHelp = std::make_unique<HelpSystem>();
    mFilter = std::make_unique<HelpKeyFilter>(*mHelp);
    qApp->installEventFilter(mFilter.get());
}

void HelpKeyFilterTest::cleanup() {
    // The filter goes first because it refers to mHelp. Qt drops a destroyed filter object from
    // qApp by itself.
    mFilter.reset();
    mHelp.reset();
}

void HelpKeyFilterTest::f1ShowsTheNearestContext_data() {
    QTest::addColumn<int>("fieldContext");
    QTest::addColumn<int>("panelContext");
    QTest::addColumn<int>("windowContext");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("shown");  // 0: F1 is not consumed and no help opens
    // Typed as the flags type because Qt Test requires each value to have exactly its column's
    // type. The bare enumerator does not, which is also why Shift and Ctrl are wrapped below.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("parent's context") << kUnset << 140 << 10 << none << 140;
    QTest::newRow("own context first") << 100 << 140 << 10 << none << 100;
    QTest::newRow("window's context") << kUnset << kUnset << 10 << none << 10;
    QTest::newRow("zero is no context") << 0 << kUnset << 10 << none << 10;
    // The nearest context wins even when no topic has it: 77 on the panel is used, not the
    // window's valid 10.
    QTest::newRow("unknown context opens contents") << kUnset << 77 << 10 << none << 77;
    QTest::newRow("no context anywhere") << kUnset << kUnset << kUnset << none << 0;
    QTest::newRow("Shift+F1") << kUnset << 140 << 10 << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << 0;
    QTest::newRow("Ctrl+F1") << kUnset << 140 << 10 << Qt::KeyboardModifiers(Qt::ControlModifier)
                             << 0;
}

void HelpKeyFilterTest::f1ShowsTheNearestContext() {
    QFETCH(int, fieldContext);
    QFETCH(int, panelContext);
    QFETCH(int, windowContext);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, shown);

    QWidget window;
    auto* panel = new QWidget(&window);
    auto* field = new QLineEdit(panel);
    (new QVBoxLayout(&window))->addWidget(panel);
    (new QVBoxLayout(panel))->addWidget(field);
    setContext(window, windowContext);
    setContext(*panel, panelContext);
    setContext(*field, fieldContext);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Makes sure the search starts at the field, or the rows would not test the order of field,
    // panel and window.
    QCOMPARE(QApplication::focusWidget(), field);

    QCOMPARE(pressF1(modifiers), shown != 0);
    if (shown == 0) {
        // The window is created on the first request, so a null one proves that no help was
        // opened.
        QVERIFY(!mHelp->window());
    } else {
        QCOMPARE(mHelp->shownPage(), HelpTopics::pageFor(shown));
    }
}

void HelpKeyFilterTest::withoutFocusTheActiveWindowCounts() {
    QWidget window;
    window.setProperty("helpContext", 130);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A plain QWidget takes no focus by itself. This makes sure pressF1 goes through its
    // active-window branch.
    QVERIFY(!QApplication::focusWidget());

    QVERIFY(pressF1());
    QCOMPARE(HelpTopics::contextOf(mHelp->shownPage()), 130);
}

void HelpKeyFilterTest::aDialogDoesNotBorrowItsOwnersContext() {
    QWidget owner;
    owner.setProperty("helpContext", 10);
    // The owner is the dialog's parent, so a search that climbed past the window would find 10
    // there.
    QDialog dialog(&owner);
    auto* field = new QLineEdit(&dialog);
    owner.show();
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();

    QVERIFY(!pressF1());
    // Must come before the successful F1 below, which creates the window.
    QVERIFY(!mHelp->window());

    dialog.setProperty("helpContext", 140);
    QVERIFY(pressF1());
    QCOMPARE(HelpTopics::contextOf(mHelp->shownPage()), 140);
}

QTEST_MAIN(HelpKeyFilterTest)
#include "HelpKeyFilterTest.moc"
