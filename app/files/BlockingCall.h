#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lumbrix {

// Runs a call that may wait on the file system (a stat, an open, a read or write of a file, a
// request to the desktop that looks at the file) on a thread of its own, so that the window keeps
// painting and answering while a network mount that stopped answering holds the call in the kernel.
// The user is kept out of the window meanwhile: for the first half second clicks and keys are
// dropped, then a small modal box says what is under way and offers Cancel (Esc). Cancel gives up
// the call at once: its thread is left behind and goes on until the kernel lets it go, so the call
// must own everything it touches (copies or shared pointers, never the caller's locals or members).
//
// Abandoned calls are bounded: while kMaxAbandoned of them are still blocked, a new call is refused
// with a message, since every further one would most likely block on the same mount too; a thread
// that comes back frees its place. After the box closes, the window that was active gets the
// keyboard back, with the focus where it was.
class BlockingCall {
public:
    static constexpr int kMaxAbandoned = 8;
    // How long a call runs unseen before the box appears.
    static constexpr int kBoxDelayMilliseconds = 500;

    // Runs `work` as described above, with `label` in the box over `parent`. Returns true when
    // `work` returned; false when the user cancelled, or when the call was refused (then `work`
    // never ran; the user was told). An exception thrown by `work` is thrown again here.
    static bool run(QWidget* parent, const QString& label, std::function<void()> work);
    // The same for work that touches no file but takes a while (formatting, sorting or comparing
    // rows in memory) and may read what the caller owns: the box has no Cancel, and this returns
    // only when `work` has.
    static void runToEnd(QWidget* parent, const QString& label, std::function<void()> work);
    // Runs `work` for at most `milliseconds` without a box, for a check the user should not have
    // to wait for or cancel: true when it returned in time, false when it was given up (or refused
    // for too many abandoned calls; then it never ran).
    static bool runFor(int milliseconds, std::function<void()> work);

    // Calls given up by the user whose threads are still blocked.
    static int abandonedCount();

private:
    enum class Mode { Cancellable, ToEnd, Timed };
    static bool call(QWidget* parent, const QString& label, std::function<void()> work, Mode mode,
                     int milliseconds);
};

}  // namespace lumbrix
