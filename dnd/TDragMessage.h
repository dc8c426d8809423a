#pragma once

#include <QEvent>
#include <QPoint>

class QObject;
class QWidget;

namespace lumbrix {

// What the drop target tells its control about a drag, sent with QCoreApplication::sendEvent and
// handled before the call returns. A control that takes drops handles this event type (in event()
// or an event filter) and sets a result other than 0 to an enter or move message to accept the
// drop; a drop message is where it reads the data (through its component's GetData). A control
// that does not handle it leaves the result 0 and so refuses every drop.
class TDragMessage : public QEvent {
public:
    enum Code { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

    TDragMessage(Code code, QPoint pos, QObject* source, QWidget* target);

    // The event type of every drag message.
    static QEvent::Type messageType();

    Code code() const { return mCode; }
    // The cursor in screen coordinates ((0, 0) for leave and cancel messages sent from a move).
    QPoint pos() const { return mPos; }
    QObject* source() const { return mSource; }
    QWidget* target() const { return mTarget; }
    long result() const { return mResult; }
    void setResult(long result) { mResult = result; }

private:
    Code mCode;
    QPoint mPos;
    QObject* mSource;
    QWidget* mTarget;
    long mResult = 0;
};

}  // namespace lumbrix
