/*
 * Makes the window's actions for selecting duplicate files and turns each trigger into one
 * selectCopies() call on the copies page. The constructor creates and wires the actions, addTo()
 * then puts the same action objects into both menus, and update() switches them for both places at
 * once. The two folder commands pass through a folder dialog first, and all four end in select(),
 * which reports the groups the page left alone.
 */
#include "CopiesCommands.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "DuplicatesPage.h"
#include "FolderDialog.h"

namespace lumbrix {

CopiesCommands::CopiesCommands(std::function<DuplicatesPage&()> page, QWidget* window, Hooks hooks)
    : QObject(window), mPage(std::move(page)), mWindow(window), mHooks(std::move(hooks)) {
    mOldest = add(QStringLiteral("EditMenuSelectCopies"),
                  QStringLiteral("古いものを残してｺﾋﾟｰを選択(&K)"));
    mOldest->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mNewest = add(QStringLiteral("EditMenuSelectCopiesNewest"),
                  QStringLiteral("新しいものを残してｺﾋﾟｰを選択(&N)"));
    mNewest->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    mOutside = add(QStringLiteral("EditMenuSelectCopiesOutside"),
                   QStringLiteral("ﾌｫﾙﾀﾞ外のものを残してｺﾋﾟｰを選択(&U)..."));
    mInside = add(QStringLiteral("EditMenuSelectCopiesInside"),
                  QStringLiteral("ﾌｫﾙﾀﾞ内のものを残してｺﾋﾟｰを選択(&I)..."));
    mHelp = add(QStringLiteral("EditMenuCopiesHelp"), QStringLiteral("ｺﾋﾟｰの選び方(&H)"));
    connect(mOldest, &QAction::triggered, this, [this] { select(DuplicateGroups::Keep::Oldest); });
    connect(mNewest, &QAction::triggered, this, [this] { select(DuplicateGroups::Keep::Newest); });
    connect(mOutside, &QAction::triggered, this,
            [this] { selectByFolder(DuplicateGroups::Keep::OldestOutside); });
    connect(mInside, &QAction::triggered, this,
            [this] { selectByFolder(DuplicateGroups::Keep::OldestInside); });
    // Either hook may be empty. Calling an empty std::function throws, so without showHelp the
    // command does nothing.
    connect(mHelp, &QAction::triggered, this, [this] {
        if (mHooks.showHelp) mHooks.showHelp();
    });
}

QAction* CopiesCommands::add(const QString& name, const QString& caption) {
    // The window's child, so that its shortcut works on every part of the window.
    auto* action = new QAction(caption, mWindow);
    action->setObjectName(name);
    return action;
}

void CopiesCommands::addTo(QMenu* edit, QMenu* popup) {
    edit->addActions({mOldest, mNewest, mOutside, mInside});
    edit->addAction(mHelp);
    mPopup = popup->addMenu(QStringLiteral("ｺﾋﾟｰの選択(&C)"));
    mPopup->setObjectName(QStringLiteral("PopupMenuCopies"));
    mPopup->setAccessibleName(QStringLiteral("ｺﾋﾟｰの選択"));
    mPopup->addActions({mOldest, mNewest, mOutside, mInside});
    mPopup->addSeparator();
    mPopup->addAction(mHelp);
}

// The help command is not touched here, so it stays enabled on other pages. Disabling the other
// four also silences their shortcuts. The submenu is hidden through its menuAction(), the entry in
// the parent menu, and is null until addTo() has run.
void CopiesCommands::update(bool copiesPage, bool offered) const {
    for (QAction* command : {mOldest, mNewest, mOutside, mInside})
        command->setEnabled(copiesPage && offered);
    if (mPopup) mPopup->menuAction()->setVisible(copiesPage);
}

void CopiesCommands::selectByFolder(DuplicateGroups::Keep keep) {
    const QByteArray start = mHooks.startFolder ? mHooks.startFolder() : QByteArrayLiteral("/");
    const QByteArray chosen = FolderDialog::getFolder(mWindow, start);
    // An empty path means the dialog was cancelled, and the selection then stays as it was. The
    // bytes are passed on undecoded, so a folder name that is not valid UTF-8 still matches.
    if (!chosen.isEmpty()) select(keep, chosen.toStdString());
}

void CopiesCommands::select(DuplicateGroups::Keep keep, const std::string& folder) {
    const std::size_t leftAlone = mPage().selectCopies(keep, folder);
    if (leftAlone == 0) return;
    // The selection has already been made when this box opens; exec() only holds the user until it
    // is dismissed.
    QMessageBox box(QMessageBox::Information, mWindow->windowTitle(),
                    QStringLiteral("%1 ｸﾞﾙｰﾌﾟは選んだﾌｫﾙﾀﾞにﾌｧｲﾙがないため、"
                                   "選択していません。")
                        .arg(leftAlone),
                    QMessageBox::Ok, mWindow);
    box.setObjectName(QStringLiteral("CopiesLeftAlone"));
    box.exec();
}

}  // namespace lumbrix
