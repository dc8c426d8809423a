#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <string>

#include "DuplicateGroups.h"

class QAction;
class QMenu;
class QWidget;

namespace lumbrix {

class DuplicatesPage;

// The commands that select the copies to remove on the copies page, each keeping one file of
// every group: the oldest (Ctrl+K), the newest (Ctrl+Shift+K), the oldest outside a folder the
// user picks, or the oldest inside one (a group with no file in it is left unselected, and the
// user is told how many were), and the help topic that explains them. They stand in the Edit
// menu and in a submenu of the lists' context menu, which shows only on the copies page. The
// window owns the object; the page and the window outlive it.
class CopiesCommands : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The folder the folder dialog opens at.
        std::function<QByteArray()> startFolder;
        // Shows the copies page's help topic.
        std::function<void()> showHelp;
    };

    // `page` gives the copies page, built first if need be.
    CopiesCommands(std::function<DuplicatesPage&()> page, QWidget* window, Hooks hooks);

    // Adds the commands to the end of `edit`, and their submenu to the end of `popup`.
    void addTo(QMenu* edit, QMenu* popup);
    // `copiesPage`: the copies page is the active one; `offered`: it shows groups to select in.
    void update(bool copiesPage, bool offered) const;

    QAction* keepOldest() const { return mOldest; }
    QAction* keepNewest() const { return mNewest; }
    QAction* keepOutside() const { return mOutside; }
    QAction* keepInside() const { return mInside; }
    QAction* help() const { return mHelp; }
    QMenu* popupMenu() const { return mPopup; }

    // Selects what `keep` leaves to remove, `folder` being the folder picked (path bytes), and
    // tells the user of the groups left unselected for want of a file inside it.
    void select(DuplicateGroups::Keep keep, const std::string& folder = {});

private:
    QAction* add(const QString& name, const QString& caption);
    // Asks for the folder of `keep` and selects by it; nothing when the user cancels.
    void selectByFolder(DuplicateGroups::Keep keep);

    std::function<DuplicatesPage&()> mPage;
    QWidget* mWindow;
    Hooks mHooks;
    QAction* mOldest;
    QAction* mNewest;
    QAction* mOutside;
    QAction* mInside;
    QAction* mHelp;
    QMenu* mPopup = nullptr;
};

}  // namespace lumbrix
