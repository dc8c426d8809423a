#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <vector>

class QSettings;
class QTreeView;

namespace lumbrix {

class TForm1;

// What the main window keeps of itself from one start to the next, in the program's settings:
// its size, its place on the screen (where the platform lets a program place its windows: not
// under Wayland, where the compositor does), whether it was maximized, and the widths of the
// columns the user dragged on every page. It is put back as the window is watched and written as
// the window closes. A remembered place on no screen any more (a monitor unplugged) gives way to
// the window centred on the primary screen, and a size larger than that screen is cut to it; what
// makes no sense (no number, no size) is not taken: nothing remembered leaves the window as it is
// made, at its designed size. The columns of pages the window builds after its first frame are put
// back as they are built; pages never built keep what was remembered of them.
class WindowMemory : public QObject {
    Q_OBJECT
public:
    // Puts `window` as `settings` remember it, and remembers it there as it closes. Both must
    // outlive this object.
    WindowMemory(TForm1& window, QSettings& settings);

    // Writes what is remembered of the window now.
    void save() const;

    // Whether a window whose frame is `frame` can be reached on one of `screens` (their available
    // areas): its title bar shows there enough to be grabbed.
    static bool reachable(const QRect& frame, const QList<QRect>& screens);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void restoreGeometry();
    void restoreColumns();
    // The columns of the pages built after the window's first frame, as they are built.
    void restoreLateColumns();
    // The pages' trees whose columns are remembered, each under its object's name, as far as they
    // are built (the lists are the window's commandLists()).
    std::vector<QTreeView*> trees() const;

    TForm1& mWindow;
    QSettings& mSettings;
};

}  // namespace lumbrix
