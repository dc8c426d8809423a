#include "BlockingCall.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

#include "LeavableTask.h"
#include "WholeTitle.h"

namespace lumbrix {

namespace {

std::atomic<int> gAbandoned{0};

// How long after the box's going a window manager may still answer it.
constexpr int kLateAnswerMilliseconds = 100;

// What the caller and the call's task share. The task holds it as long as it runs, so it
// outlives an abandoned caller; whichever of the two comes second counts an abandoned call back
// out.
struct Shared {
    std::mutex mutex;
    bool done = false;
    bool abandoned = false;
    std::exception_ptr failure;
};

// Drops clicks and keys meant for anything but the box, for as long as it lives: the command that
// started the call must not be started again, nor another one, while the first is under way.
class InputGuard : public QObject {
public:
    explicit InputGuard(const QWidget& box) : mBox(box) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu: {
                const auto* widget = qobject_cast<const QWidget*>(watched);
                return !widget || (widget != &mBox && !mBox.isAncestorOf(widget));
            }
            default:
                return false;
        }
    }

private:
    const QWidget& mBox;
};

// The box; Esc and its close button cancel only a call that may be cancelled.
class Box : public QDialog {
public:
    Box(QWidget* parent, bool cancellable) : QDialog(parent), mCancellable(cancellable) {}
    void reject() override {
        if (mCancellable) QDialog::reject();
    }

private:
    bool mCancellable;
};

// The box's going is answered by the window system after it returned: the box's window loses
// the activation and nothing of ours gets it, though the window manager may have handed the focus
// to `window` already, so no key would reach the program until a click; or the box's own
// activation comes in after it was hidden. Once those answers are in, `window` is made active
// again, with the focus where it was; once more a moment later for a window system that answers
// late, unless a shown window has been activated meanwhile.
void giveBackKeyboard(const QPointer<QWidget>& window, const QPointer<QWidget>& focus) {
    const auto activate = [window, focus] {
        const QWidget* now = QApplication::activeWindow();
        if (!window || !window->isVisible() || (now && now->isVisible())) return;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
    };
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    activate();

    QTimer::singleShot(kLateAnswerMilliseconds, window, activate);
}

}  // namespace

int BlockingCall::abandonedCount() { return gAbandoned.load(); }

bool BlockingCall::run(QWidget* parent, const QString& label, std::function<void()> work) {
    return call(parent, label, std::move(work), Mode::Cancellable, 0);
}

void BlockingCall::runToEnd(QWidget* parent, const QString& label, std::function<void()> work) {
    call(parent, label, std::move(work), Mode::ToEnd, 0);
}

bool BlockingCall::runFor(int milliseconds, std::function<void()> work) {
    return call(nullptr, QString(), std::move(work), Mode::Timed, milliseconds);
}

bool BlockingCall::call(QWidget* parent, const QString& label, std::function<void()> work,
                        Mode mode, int milliseconds) {
    const bool cancellable = mode != Mode::ToEnd;
    const QString title = parent ? parent->window()->windowTitle() : QString();
    if (cancellable && gAbandoned.load() >= kMaxAbandoned) {
        if (mode == Mode::Timed) return false;
        QMessageBox::warning(parent, title,
                             QStringLiteral("応答しないﾌｧｲﾙ操作が %1 個残っているため、"
                                            "この操作は行えません")
                                 .arg(gAbandoned.load()));
        return false;
    }
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> active = QApplication::activeWindow();

    Box box(parent, cancellable);
    box.setObjectName(QStringLiteral("BlockingCallBox"));
    box.setWindowTitle(title);
    box.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(label, &box));
    if (cancellable) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &box);
        cancel->setObjectName(QStringLiteral("BlockingCallCancel"));
        cancel->setDefault(true);
        QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
        buttons->addWidget(cancel);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    WholeTitle::fit(box);

    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&box, &QDialog::rejected, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    // Shows the box after a while, or gives a timed call up.
    bool appeared = false;
    QTimer appear;
    appear.setSingleShot(true);
    QObject::connect(&appear, &QTimer::timeout, &box, [&] {
        if (mode != Mode::Timed) {
            box.show();
            appeared = true;
            return;
        }
        cancelled = true;
        loop.quit();
    });

    auto shared = std::make_shared<Shared>();
    LeavableTask task;
    // The task wakes the loop as it ends; once it is left behind it no longer does.
    const bool started = task.start(
        [shared, work = std::move(work)] {
            std::exception_ptr failure;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(shared->mutex);
            shared->done = true;
            shared->failure = failure;
            if (shared->abandoned) gAbandoned.fetch_sub(1);
        },
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (!started)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));

    {
        const InputGuard guard(box);
        appear.start(mode == Mode::Timed ? milliseconds : kBoxDelayMilliseconds);
        loop.exec();
        appear.stop();
    }
    // Work that may read what the caller owns is waited for, whatever ended the loop.
    if (mode == Mode::ToEnd) task.join();
    bool done;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(shared->mutex);
        done = shared->done;
        failure = shared->failure;
        // A call that returned just as Cancel was pressed counts as done: nothing is left behind.
        if (!done) {
            shared->abandoned = true;
            gAbandoned.fetch_add(1);
        }
    }
    if (!done) task.abandon();
    // Cancel has hidden the box already.
    if (appeared) {
        box.hide();
        if (active) giveBackKeyboard(active, focus);
    }
    if (failure) std::rethrow_exception(failure);
    return done;
}

}  // namespace lumbrix
