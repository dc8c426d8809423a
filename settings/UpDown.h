#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lumbrix {

// The pair of arrows beside the size-limit box. They keep no number of their own: each step reads
// the number now in the box, as the limit rule reads it, so an arrow always steps from the value
// OK would commit, whatever was typed or restored since. Holding an arrow repeats. The arrows never
// take the focus, so clicking them does not count as leaving the box; the Up and Down keys in the
// box step the same way.
class UpDown : public QWidget {
    Q_OBJECT
public:
    // Steps `buddy` within `minimum`..`maximum`. The buddy must outlive the arrows.
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    // Writes the buddy's number plus `steps` into the buddy, stopping at the ends of the range
    // rather than wrapping.
    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* mBuddy;
    int mMinimum;
    int mMaximum;
    QToolButton* mUp;
    QToolButton* mDown;
};

}  // namespace lumbrix
