#include "HelpSystem.h"

#include <QApplication>

#include "HelpTopics.h"
#include "HelpWindow.h"

namespace lumbrix {

HelpSystem::HelpSystem(QWidget* owner) : mOwner(owner) {}

// The window may already be gone with its parent; QPointer then holds null and nothing happens.
HelpSystem::~HelpSystem() { delete mWindow.data(); }

void HelpSystem::showContents() { present()->showPage(HelpTopics::contentsPage()); }

void HelpSystem::showSearch() {
    HelpWindow* window = present();
    if (window->currentPage().isEmpty()) window->showPage(HelpTopics::contentsPage());
    window->focusSearch();
}

void HelpSystem::showTopic(int context) { present()->showPage(HelpTopics::pageFor(context)); }

HelpWindow* HelpSystem::window() const { return mWindow; }

QUrl HelpSystem::shownPage() const { return mWindow ? mWindow->currentPage() : QUrl(); }

// Makes the window on first use and brings it to the front, parented to the modal dialog that is
// open, if any, or else to the owner. Reparenting keeps the window's place on the screen.
HelpWindow* HelpSystem::present() {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = mOwner;
    if (!mWindow) {
        mWindow = new HelpWindow(parent);
    } else if (mWindow->parentWidget() != parent) {
        const QRect geometry = mWindow->geometry();
        mWindow->setParent(parent, mWindow->windowFlags());
        mWindow->setGeometry(geometry);
    }
    mWindow->setWindowState(mWindow->windowState() & ~Qt::WindowMinimized);
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
    return mWindow;
}

}  // namespace lumbrix
