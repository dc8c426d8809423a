/*
 * Checks the receiving side of a drag by calling the drop target directly, as a drag loop would:
 * enter, then moves, then a drop or leave. The target turns the calls into messages for its
 * control, here a Recorder that notes them and accepts or refuses. The effect is passed in and
 * out: the offered actions go in and the chosen one comes back, so the tests set it again where
 * the offer matters. Time comes from the fixture's `now`, which makes auto-scrolling testable
 * without waiting.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Blocks.h"
#include "TDataObject.h"
#include "TDropTarget.h"
#include "TFileDnDrop.h"

namespace lumbrix::test {
namespace {

// A control that records the drag messages it gets and answers them as told.
class Recorder : public QListWidget {
public:
    bool accepts = true;
    std::vector<TDragMessage::Code> codes;
    std::function<void()> onDrop;

    bool event(QEvent* event) override {
        // Other events must reach the list widget, or it would neither show itself nor lay out its
        // viewport.
        if (event->type() != TDragMessage::messageType()) return QListWidget::event(event);
        auto* message = static_cast<TDragMessage*>(event);
        codes.push_back(message->code());
        // Runs while the drop message is still being handled, the moment at which a control reads
        // the dropped data.
        if (message->code() == TDragMessage::dmDragDrop && onDrop) onDrop();
        // The result is the control's answer to the target: 1 accepts, 0 refuses.
        message->setResult(accepts ? 1 : 0);
        return true;
    }
};

struct TargetFixture : testing::Test {
    Recorder control;
    DWORD now = 1000;
    TDropTarget* target = nullptr;

    // Shows a control with enough rows to scroll and puts a target on it. `zone` is the width of
    // the scroll zones along the edges, and -1 turns scrolling off.
    void make(LONG zone, CLIPFORMAT format = CF_HDROP) {
        control.resize(200, 150);
        for (int i = 0; i < 100; ++i) control.addItem(QStringLiteral("row %1").arg(i));
        control.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
        target = new TDropTarget(&control, zone, contentFormat(format));
        target->AddRef();
        // The target reads the fixture's clock at each call, so a test moves time by assigning to
        // `now`.
        target->setTickSource([this] { return now; });
    }
    void TearDown() override {
        // The target is still null when make() returned early because the window was not exposed.
        if (target) target->Release();
    }
    // Drag calls take screen coordinates, while the tests think in those of the viewport.
    POINTL at(int x, int y) const {
        const QPoint p = control.viewport()->mapToGlobal(QPoint(x, y));
        return POINTL{p.x(), p.y()};
    }
    int clientHeight() const { return control.viewport()->height(); }
};

TEST_F(TargetFixture, EffectsPerModifierKeys) {
    make(-1);
    struct Case {
        DWORD keys;
        DWORD offered;
        DWORD effect;
    };
    const DWORD copyMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Modifier keys decide by themselves: Shift gives a move although only a copy is offered.
    // Without keys, copy and move together give a move, but with link added the result is a copy.
    const Case cases[] = {
        {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_LINK},
        {MK_CONTROL, copyMove, DROPEFFECT_COPY},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_MOVE},
        {0, copyMove, DROPEFFECT_MOVE},
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {0, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    Held data(new TDataObject({"/tmp/a"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " offered " << c.offered);
        DWORD effect = c.offered;
        EXPECT_EQ(target->DragEnter(data.get(), c.keys | MK_LBUTTON, at(50, 60), &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        // The call before replaced the offer with its choice, so the offer is set again.
        effect = c.offered;
        EXPECT_EQ(target->DragOver(c.keys | MK_LBUTTON, at(50, 61), &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        target->DragLeave();
    }
}

TEST_F(TargetFixture, RefusesDataWithoutItsFormatAndTellsTheControlNothing) {
    make(-1, CF_DIB);
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Refused data is no error: the call succeeds, and only the effect says that nothing can be
    // dropped.
    EXPECT_EQ(target->DragEnter(data.get(), MK_LBUTTON, at(50, 60), &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, at(50, 60), &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target->Drop(data.get(), 0, at(50, 60), &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(control.codes.empty());
}

TEST_F(TargetFixture, ControlThatRefusesGetsNoDrop) {
    make(-1);
    // With these offers and no modifier key an accepting control would get a move, so
    // DROPEFFECT_NONE comes from its refusal.
    control.accepts = false;
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(data.get(), MK_LBUTTON, at(50, 60), &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, at(50, 61), &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Set to something other than none, so that the check below sees what Drop() itself writes.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(data.get(), 0, at(50, 61), &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "the drop reports what the last move chose";
}

TEST_F(TargetFixture, MessagesOutsideTheClientAreaAndOnTheRightButton) {
    make(-1);
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(data.get(), MK_LBUTTON, at(50, 60), &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Below the viewport, where the horizontal scroll bar is, and so outside the client area.
    EXPECT_EQ(target->DragOver(MK_LBUTTON, at(50, clientHeight() + 5), &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, at(50, 60), &effect), S_OK);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(MK_LBUTTON | MK_RBUTTON, at(50, 60), &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    target->DragLeave();
    using C = TDragMessage::Code;
    // Coming back into the client area is reported as a move, so dmDragEnter appears only once.
    const std::vector<C> expected = {C::dmDragEnter, C::dmDragLeave, C::dmDragCancel,
                                     C::dmDragMove,  C::dmDragLeave, C::dmDragCancel};
    EXPECT_EQ(control.codes, expected);
}

TEST_F(TargetFixture, AutoScrollTiming) {
    make(24);
    // Away from the top, so that there is room to scroll up.
    control.verticalScrollBar()->setValue(10);
    QSignalSpy actions(control.verticalScrollBar(), &QAbstractSlider::actionTriggered);
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_MOVE;
    target->DragEnter(data.get(), MK_LBUTTON, at(50, 10), &effect);
    const auto over = [&](DWORD when, int y) {
        now = when;
        DWORD e = DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, at(50, y), &e);
        return e;
    };
    EXPECT_EQ(over(1000, 10), DROPEFFECT_MOVE) << "entering the zone only arms the timer";
    EXPECT_EQ(over(1200, 10), DROPEFFECT_MOVE) << "200 ms is not more than 200";
    EXPECT_EQ(over(1201, 10), DROPEFFECT_MOVE | DROPEFFECT_SCROLL);
    // One scroll gives two actions: the step itself, then SliderNoAction to end it.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0][0].toInt(), int(QAbstractSlider::SliderSingleStepSub));
    EXPECT_EQ(actions[1][0].toInt(), int(QAbstractSlider::SliderNoAction));
    // Each scroll starts the wait again: 1300 is only 99 ms after 1201, while 1402 is 201 ms after
    // it.
    EXPECT_EQ(over(1300, 10), DROPEFFECT_MOVE);
    EXPECT_EQ(over(1402, 10), DROPEFFECT_MOVE | DROPEFFECT_SCROLL) << "then after each 200 ms";
    EXPECT_EQ(over(1500, 0), DROPEFFECT_MOVE) << "the top pixel row is in no zone";
    // Although 398 ms have passed since the last scroll, the visit to row 0 at 1500 cleared the
    // timer, so this move only arms it again.
    EXPECT_EQ(over(1800, 10), DROPEFFECT_MOVE) << "leaving the zones disarmed the timer";
    // 201 ms after the timer was armed at 1800. The row is the first of the bottom zone, which
    // begins 24 rows above the lower edge.
    EXPECT_EQ(over(2001, clientHeight() - 24), DROPEFFECT_MOVE | DROPEFFECT_SCROLL)
        << "the bottom zone keeps the timer running";
    EXPECT_EQ(actions.last()[0].toInt(), int(QAbstractSlider::SliderNoAction));
    EXPECT_EQ(actions[actions.size() - 2][0].toInt(), int(QAbstractSlider::SliderSingleStepAdd));
    target->DragLeave();
}

TEST_F(TargetFixture, TopLeftCornerScrollsVerticallyOnly) {
    make(24);
    QSignalSpy vertical(control.verticalScrollBar(), &QAbstractSlider::actionTriggered);
    QSignalSpy horizontal(control.horizontalScrollBar(), &QAbstractSlider::actionTriggered);
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_MOVE;
    target->DragEnter(data.get(), MK_LBUTTON, at(5, 5), &effect);
    // This move arms the timer; the one 500 ms later scrolls.
    target->DragOver(MK_LBUTTON, at(5, 5), &effect);
    now += 500;
    effect = DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, at(5, 5), &effect);
    // The point lies in both the top and the left zone, and the vertical bar gets the one scroll,
    // counted as a step and its end.
    EXPECT_EQ(vertical.size(), 2);
    EXPECT_EQ(horizontal.size(), 0);
    target->DragLeave();
}

TEST_F(TargetFixture, ZoneWidthMinusOneNeverScrolls) {
    make(-1);
    Held data(new TDataObject({"/tmp/a"}));
    DWORD effect = DROPEFFECT_MOVE;
    target->DragEnter(data.get(), MK_LBUTTON, at(50, 10), &effect);
    for (int step = 0; step < 4; ++step) {
        // Longer than the 200 ms wait, so with a zone of 24 every move after the first would
        // scroll.
        now += 300;
        effect = DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, at(50, 1), &effect);
        EXPECT_EQ(effect, DROPEFFECT_MOVE);
    }
    target->DragLeave();
}

TEST(FileDnDropGetData, ReadsTheDroppedPathsOnlyDuringTheDrag) {
    Recorder control;
    control.resize(200, 150);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    TFileDnDrop component;
    component.SetControl(&control);
    std::vector<std::string> list = {"kept"};
    // Outside a drag there is nothing to read: the call fails and leaves the caller's list as it
    // was.
    EXPECT_EQ(component.GetData(list), DV_E_FORMATETC);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    std::vector<std::string> dropped;
    // The paths are read from inside the drop message, as a real control would do it.
    control.onDrop = [&] { EXPECT_EQ(component.GetData(dropped), S_OK); };
    Held data(new TDataObject({"/tmp/one", "/tmp/\xFF two"}));
    const QPoint inside = control.viewport()->mapToGlobal(QPoint(20, 20));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Used without a reference of its own, so the component must outlive the calls below.
    TDropTarget* target = component.dropTarget();
    target->DragEnter(data.get(), MK_LBUTTON, POINTL{inside.x(), inside.y()}, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(data.get(), 0, POINTL{inside.x(), inside.y()}, &effect);
    // The byte that is not UTF-8 arrives unchanged.
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/one", "/tmp/\xFF two"}));
    // No move came between, so the drop reports the effect chosen on entering.
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    // Once Drop() has returned, the data is out of reach again.
    EXPECT_EQ(component.GetData(list), DV_E_FORMATETC);
}

}  // namespace
}  // namespace lumbrix::test
