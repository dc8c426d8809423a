/*
 * Turns clicks on two arrow buttons and Up or Down key presses in the box into steps of one. Both
 * routes meet in stepBy(), which reads the box, clamps the sum and writes the text back. The keys
 * arrive through the event filter that the constructor installs on the box.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "LimitRule.h"

namespace lumbrix {

namespace {

QToolButton* makeArrow(Qt::ArrowType type, const QString& name, QWidget* parent) {
    auto* arrow = new QToolButton(parent);
    arrow->setArrowType(type);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    arrow->setAccessibleName(name);
    return arrow;
}

}  // namespace

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent),
      mBuddy(buddy),
      mMinimum(minimum),
      mMaximum(maximum),
      mUp(makeArrow(Qt::UpArrow, QStringLiteral("1 MB 増やす"), this)),
      mDown(makeArrow(Qt::DownArrow, QStringLiteral("1 MB 減らす"), this)) {
    connect(mUp, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(mDown, &QToolButton::clicked, this, [this] { stepBy(-1); });
    mBuddy->installEventFilter(this);
}

void UpDown::stepBy(int steps) {
    const int now = LimitRule::value(mBuddy->text());
    // Widen before adding: set from code, the buddy may hold a number at the edge of int.
    const long long next =
        std::clamp(static_cast<long long>(now) + steps, static_cast<long long>(mMinimum),
                   static_cast<long long>(mMaximum));
    // The sum is clamped, not the starting number: if the rule reads 250 and the range ends at
    // 100, a step down makes 249 and then 100.
    mBuddy->setText(QString::number(next));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mBuddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the keypad carry KeypadModifier; with Shift, Ctrl or Alt the key goes on to
        // the box.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                stepBy(1);
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                stepBy(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    mUp->setGeometry(0, 0, width(), upper);
    // The lower arrow takes the rest: a height of 21 splits into 10 and 11.
    mDown->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace lumbrix
