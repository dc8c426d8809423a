/*
 * Lets the user choose a folder, or with Files a file, in a tree whose folders are read in the
 * background when opened. read() starts a task, whose result comes back through the event loop to
 * listed(), which fills the item. The path to walk to is kept in mGoal: advance() goes as deep as
 * the known items allow, and later listings take it further. In a folder dialog a typed path
 * outranks the tree until the user picks there again; typed(), checkTyped() and typedChecked()
 * lead from keystroke to verdict. accept() relies on the OK state that updateOk() sets.
 */
#include "FolderDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <atomic>
#include <cerrno>
#include <string>

#include "Computer.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// The entry's full path as raw bytes, since the text shown may not convert back to them. Rows that
// only carry a message have none.
constexpr int kPathRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
// On a read folder of a file dialog: the names of its entries that are not shown.
constexpr int kTakenRole = Qt::UserRole + 2;
// A folder's item passes through the first three in this order and never goes back; File marks a
// file. A row without the role also reads as 0, Unread, so message rows are told by their missing
// path instead.
enum State { Unread, Reading, Read, File };

const QString kReading = QStringLiteral("読み込み中...");

// How long typing pauses before the typed path is looked at and followed.
constexpr int kTypingPauseMilliseconds = 200;
// How long a look at a typed path runs before the dialog says it is waiting for it.
constexpr int kSlowCheckMilliseconds = 500;

// Reads under way in the program, abandoned ones included.
std::atomic<int> gReads{0};

QString displayed(const QByteArray& bytes) {
    return SearchReport::displayText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString lastName(const QByteArray& path) {
    // "/usr/lib" gives "lib"; "/" alone is shown whole, as nothing follows its slash.
    const qsizetype slash = path.lastIndexOf('/');
    return displayed(slash >= 0 && path.size() > 1 ? path.mid(slash + 1) : path);
}

QByteArray withSlash(const QByteArray& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

// True when `path` is `folder` or lies below it.
bool isWithin(const QByteArray& path, const QByteArray& folder) {
    // The added slash keeps "/usr2" from counting as below "/usr".
    return path == folder || path.startsWith(withSlash(folder));
}

// The absolute `path` up to its first ".." step: where the tree can follow it before the disk
// says where the step leads.
QByteArray beforeDotDot(const QByteArray& path) {
    // "/a/../b" gives "/a" and "/../b" gives "/", while "/a/..b" comes back whole, because there
    // the dots only begin a name.
    for (qsizetype at = path.indexOf("/.."); at >= 0; at = path.indexOf("/..", at + 1))
        if (at + 3 == path.size() || path[at + 3] == '/') return at == 0 ? "/" : path.left(at);
    return path;
}

}  // namespace

FolderDialog::FolderDialog(QWidget* parent, const std::vector<QByteArray>& roots,
                           std::optional<Files> files)
    : QDialog(parent), mFiles(std::move(files)) {
    setObjectName(mFiles ? QStringLiteral("FileDialog") : QStringLiteral("FolderDialog"));
    setWindowTitle(QStringLiteral("検索ﾌｫﾙﾀﾞを指定して下さい"));
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("FolderTree"));
    mTree->setModel(&mModel);
    mTree->setHeaderHidden(true);
    mTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTree->setAccessibleName(mFiles ? QStringLiteral("ﾌｫﾙﾀﾞとﾌｧｲﾙ") : QStringLiteral("ﾌｫﾙﾀﾞ"));
    layout->addWidget(mTree);
    mChosen = new QLineEdit(this);
    mChosen->setObjectName(QStringLiteral("FolderChosen"));
    auto* row = new QHBoxLayout;
    auto* label =
        new QLabel(mFiles ? QStringLiteral("ﾌｧｲﾙ名(&N):") : QStringLiteral("ﾌｫﾙﾀﾞ(&F):"), this);
    label->setBuddy(mChosen);
    row->addWidget(label);
    row->addWidget(mChosen);
    layout->addLayout(row);
    if (mFiles) {
        mChosen->setAccessibleName(QStringLiteral("ﾌｧｲﾙ名"));
        // A slash would make the name a path of its own, and no file name can hold a NUL.
        mChosen->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[^/\\x{0}]*")), mChosen));
        connect(mChosen, &QLineEdit::textChanged, this, &FolderDialog::updateOk);
    } else {
        mChosen->setAccessibleName(QStringLiteral("ﾌｫﾙﾀﾞのﾊﾟｽ"));
        mMessage = new QLabel(this);
        mMessage->setObjectName(QStringLiteral("FolderMessage"));
        mMessage->setAccessibleName(QStringLiteral("ﾊﾟｽの確認"));
        // One line kept free, so that a message does not move the buttons.
        mMessage->setMinimumHeight(mMessage->fontMetrics().height());
        QPalette palette = mMessage->palette();
        palette.setColor(QPalette::WindowText, Qt::darkRed);
        mMessage->setPalette(palette);
        layout->addWidget(mMessage);
        mTypingPause.setSingleShot(true);
        mTypingPause.setInterval(kTypingPauseMilliseconds);
        connect(&mTypingPause, &QTimer::timeout, this, &FolderDialog::checkTyped);
        // textEdited reports the user's typing only. The setText() in chosen() does not raise it,
        // so a field filled from the tree is not taken for a typed path.
        connect(mChosen, &QLineEdit::textEdited, this, &FolderDialog::typed);
        connect(mChosen, &QLineEdit::returnPressed, this, [this] {
            // Return before the answer: the folder is taken once it is known to be one.
            if (!mEdited || mVerdict) return;
            mAcceptWhenKnown = true;
            // A running pause means the path has not been looked at yet, so it is looked at now.
            // Otherwise a check under way brings the answer, and typedChecked() accepts.
            if (mTypingPause.isActive()) checkTyped();
        });
        auto* location = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
        connect(location, &QShortcut::activated, this, [this] {
            mChosen->setFocus(Qt::ShortcutFocusReason);
            mChosen->selectAll();
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    mOk = buttons->button(QDialogButtonBox::Ok);
    mOk->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Folders are read on first expansion; the placeholder row gives an unread one something to
    // expand.
    connect(mTree, &QTreeView::expanded, this, &FolderDialog::read);
    connect(mTree, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (index.data(kStateRole).toInt() == File) accept();
    });
    connect(mTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderDialog::chosen);
    for (const QByteArray& root : roots)
        addEntry(mModel.invisibleRootItem(), root, displayed(root), true);
}

// Returns an empty array when cancelled. With home as a root beside "/", a start below home is
// reached from there, past fewer folders than from "/".
QByteArray FolderDialog::getFolder(QWidget* parent, const QByteArray& start) {
    const QByteArray home = QByteArray::fromStdString(Computer::homeFolder());
    FolderDialog dialog(parent, {QByteArrayLiteral("/"), home});
    dialog.goTo(start.isEmpty() ? home : start);
    return dialog.exec() == QDialog::Accepted ? dialog.acceptedFolder() : QByteArray();
}

QByteArray FolderDialog::getFile(QWidget* parent, const QString& title, const Files& files,
                                 const QByteArray& folder, const QString& proposedName) {
    FolderDialog dialog(parent,
                        {QByteArrayLiteral("/"), QByteArray::fromStdString(Computer::homeFolder())},
                        files);
    dialog.setWindowTitle(title);
    dialog.goTo(folder);
    // The proposed name stays while the tree is still walking to the folder: advance() stops only
    // on folders, and in a file dialog chosen() writes the field only for a file.
    dialog.nameField()->setText(proposedName);
    if (files.saving) dialog.nameField()->setFocus();
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFile() : QByteArray();
}

QStandardItem* FolderDialog::folderItem() const {
    QStandardItem* item = mModel.itemFromIndex(mTree->currentIndex());
    // A file, or the line that stands for a folder's entries, stands for its folder.
    if (item && (item->data(kStateRole).toInt() == File || item->data(kPathRole).isNull()))
        item = item->parent();
    return item;
}

QByteArray FolderDialog::selectedFolder() const {
    const QStandardItem* item = folderItem();
    return item ? item->data(kPathRole).toByteArray() : QByteArray();
}

QStandardItem* FolderDialog::itemOf(const QByteArray& path) const {
    // Searches the items listed so far, at every depth. A null result therefore means that the
    // path is not in the tree, not that it is missing on disk.
    const QModelIndexList found =
        mModel.match(mModel.index(0, 0), kPathRole, path, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : mModel.itemFromIndex(found.front());
}

QStandardItem* FolderDialog::addEntry(QStandardItem* parent, const QByteArray& path,
                                      const QString& text, bool folder) {
    auto* item =
        new QStandardItem(style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon),
                          text);
    item->setData(path, kPathRole);
    item->setData(folder ? Unread : File, kStateRole);
    // A placeholder, so that the folder can be opened before its entries are known.
    if (folder) item->appendRow(new QStandardItem(kReading));
    parent->appendRow(item);
    return item;
}

void FolderDialog::chosen() {
    // A move that advance() did not make is the user's: the goal is given up, or the next listing
    // would pull the selection away again.
    if (!mSteering) {
        mGoal.clear();
        // A folder chosen in the tree takes the field's place again.
        if (mEdited) {
            mEdited = false;
            mTypingPause.stop();
            mTyped.drop();
            mVerdict.reset();
            mMessage->clear();
        }
    }
    const QStandardItem* item = mModel.itemFromIndex(mTree->currentIndex());
    if (!mFiles) {
        if (!mEdited) {
            // mBase stands still while a path is being typed, although the tree follows the
            // typing. With base "/usr" and "lib/x" typed, the tree moves to "/usr/lib", yet the
            // next keystroke must still be read from "/usr".
            mBase = selectedFolder();
            mChosen->setText(displayed(mBase));
        }
    } else if (item && item->data(kStateRole).toInt() == File)
        mChosen->setText(item->text());
    else if (const QStandardItem* folder = folderItem())
        // A file dialog reads the folder chosen at once, so that its files are ready to be shown
        // and a name typed for it can be checked against them.
        read(folder->index());
    updateOk();
}

void FolderDialog::updateOk() {
    const QStandardItem* folder = folderItem();
    // After a keystroke OK stays off until a verdict says the path is a folder. A file dialog
    // never sets mEdited, so there ok already implies a folder, which the saving test below then
    // reads.
    bool ok =
        mEdited ? mVerdict && mVerdict->state == TypedFolder::State::Folder : folder != nullptr;
    // Whether a name is taken is known only once the folder has been read.
    if (mFiles)
        ok = ok && !mChosen->text().isEmpty() && mChosen->hasAcceptableInput() &&
             (!mFiles->saving || folder->data(kStateRole).toInt() == Read);
    mOk->setEnabled(ok);
}

void FolderDialog::goTo(const QByteArray& path) {
    // Item paths carry no trailing slash, and advance() compares the goal with them for equality;
    // "/" itself is kept.
    mGoal = path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
    advance();
}

// Selects and expands the deepest known folder on the way to mGoal. Expanding an unread folder
// starts its read, and listed() calls this again with the new children, so a long path is walked
// one listing at a time.
void FolderDialog::advance() {
    QStandardItem* deepest = nullptr;
    QStandardItem* parent = mModel.invisibleRootItem();
    for (;;) {
        QStandardItem* next = nullptr;
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem* child = parent->child(row);
            const QByteArray path = child->data(kPathRole).toByteArray();
            // The longest match wins: for a goal below the home folder, home and "/" both contain
            // it, and the home root is taken. Files and message rows are no steps on the way.
            if (child->data(kStateRole).toInt() != File && !path.isEmpty() &&
                isWithin(mGoal, path) &&
                (!next || path.size() > next->data(kPathRole).toByteArray().size()))
                next = child;
        }
        if (!next) break;
        deepest = parent = next;
    }
    if (!deepest) {
        mGoal.clear();
        return;
    }
    // Taken before expanding, which may change the state: a read that cannot start is listed as
    // failed on the spot.
    const bool wasRead = deepest->data(kStateRole).toInt() == Read;
    // Selecting the item runs chosen() at once; the flag keeps it from clearing the goal and the
    // typed path.
    mSteering = true;
    mTree->setCurrentIndex(deepest->index());
    mTree->expand(deepest->index());
    mTree->scrollTo(deepest->index());
    mSteering = false;
    // Reached, or the rest of the way is not there.
    if (deepest->data(kPathRole).toByteArray() == mGoal || wasRead) mGoal.clear();
}

void FolderDialog::accept() {
    if (!mFiles) {
        // The button is not the only way here: a file activated in the tree and a verdict awaited
        // by Return also call this, so the OK state is tested again.
        if (!mOk->isEnabled()) return;
        // The tree may still be on its way to the typed folder, so the verdict's folder is taken
        // and not the selected one.
        mFolder = mEdited ? mVerdict->folder : selectedFolder();
        QDialog::accept();
        return;
    }
    QStandardItem* folder = folderItem();
    QString name = mChosen->text();
    if (!folder || !mOk->isEnabled()) return;
    const QStandardItem* current = mModel.itemFromIndex(mTree->currentIndex());
    QByteArray path;
    if (current && current->data(kStateRole).toInt() == File && current->text() == name) {
        // The file picked, byte for byte, whatever its name's encoding.
        path = current->data(kPathRole).toByteArray();
    } else {
        // Saving as "list" with the suffix "txt" gives "list.txt"; "list.old" has a suffix already
        // and stays as it is.
        if (mFiles->saving && QFileInfo(name).suffix().isEmpty())
            name += u'.' + QString::fromUtf8(mFiles->suffix);
        path = withSlash(folder->data(kPathRole).toByteArray()) + QFile::encodeName(name);
        // The name of a folder shown opens that folder, as in any file dialog.
        if (const QStandardItem* entry = itemOf(path);
            entry && entry->data(kStateRole).toInt() != File) {
            // The text named a folder and not the file, so the field is emptied for a name inside
            // that folder.
            mChosen->clear();
            goTo(path);
            return;
        }
    }
    if (mFiles->saving && !replaceAsked(*folder, path)) return;
    mFile = path;
    QDialog::accept();
}

bool FolderDialog::replaceAsked(const QStandardItem& folder, const QByteArray& path) {
    // The folder's read says whether the name is taken; whether the entry may be written over is
    // the writer's to find out, off this thread.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    // Entries the tree shows are found by path; those it leaves out are known from the names
    // listed() stored on the folder.
    if (!itemOf(path) && !folder.data(kTakenRole).value<QByteArrayList>().contains(name))
        return true;
    return QMessageBox::question(
               this, windowTitle(),
               QStringLiteral("%1 は既に存在します。\n置き換えますか?").arg(displayed(name)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void FolderDialog::typed() {
    mEdited = true;
    mVerdict.reset();
    mAcceptWhenKnown = false;
    // A verdict still to come would be about the text before this keystroke.
    mTyped.drop();
    mMessage->clear();
    updateOk();
    // Starting a running timer restarts it: keys at 0, 150 and 300 ms lead to one look, at about
    // 500 ms.
    mTypingPause.start();
}

void FolderDialog::checkTyped() {
    mTypingPause.stop();
    const QByteArray path = TypedFolder::absolute(
        mChosen->text(), mBase, QByteArray::fromStdString(Computer::homeFolder()));
    if (path.isEmpty()) {
        if (!mChosen->text().isEmpty()) mMessage->setText(QStringLiteral("ﾊﾟｽとして読めません"));
        return;
    }
    // The tree follows the part before any ".." at once, without waiting for the check;
    // typedChecked() corrects it with the folder found.
    goTo(beforeDotDot(path));
    if (!mTyped.check(path,
                      [this](const TypedFolder::Verdict& verdict) { typedChecked(verdict); })) {
        mMessage->setText(QStringLiteral("応答しないﾌｫﾙﾀﾞが多いため、確かめられません"));
        return;
    }
    QTimer::singleShot(kSlowCheckMilliseconds, this, [this] {
        // Shown only if a check is still pending by then, so quick answers do not make the message
        // flicker.
        if (mTyped.pending()) mMessage->setText(QStringLiteral("確認中..."));
    });
}

void FolderDialog::typedChecked(const TypedFolder::Verdict& verdict) {
    mVerdict = verdict;
    mMessage->setText(TypedFolder::message(verdict));
    // Must come before accept(), which does nothing while OK is disabled.
    updateOk();
    if (verdict.state != TypedFolder::State::Folder) return;
    // Past a ".." or a link the folder may lie elsewhere than the typed path's words say.
    goTo(verdict.folder);
    if (mAcceptWhenKnown) accept();
}

void FolderDialog::read(const QModelIndex& index) {
    QStandardItem* item = mModel.itemFromIndex(index);
    if (!item || item->data(kStateRole).toInt() != Unread) return;
    // The folder stays Unread here, so expanding or choosing it later tries again. Its first child
    // is still the placeholder, which carries the message.
    if (gReads.load() >= kMaxReads) {
        item->child(0)->setText(QStringLiteral("応答しないﾌｫﾙﾀﾞが多いため、読み込めません"));
        return;
    }
    item->setData(Reading, kStateRole);
    const QByteArray path = item->data(kPathRole).toByteArray();
    const std::string suffix = mFiles ? mFiles->suffix.toStdString() : std::string();
    auto listing = std::make_shared<FolderNames::Listing>();
    auto error = std::make_shared<int>(0);
    auto task = std::make_unique<LeavableTask>();
    // Counted before the start, since the task may finish and count itself out before start()
    // returns. The task does that itself, so a read nobody waits for any more still counts until
    // it really ends.
    gReads.fetch_add(1);
    // The reading part holds copies and shared pointers but not the dialog, so it does not depend
    // on the dialog still being there.
    const bool started = task->start(
        [path, suffix, listing, error] {
            *error = FolderNames::read(path.toStdString(), suffix, *listing);
            gReads.fetch_sub(1);
        },
        [this, path, listing, error] {
            // Queued to the dialog's thread, because listed() changes the model and widgets.
            QMetaObject::invokeMethod(
                this, [this, path, listing, error] { listed(path, *listing, *error); },
                Qt::QueuedConnection);
        });
    if (!started) {
        // The task will not run, so its count is taken back here, and the folder is shown as
        // unreadable.
        gReads.fetch_sub(1);
        listed(path, {}, EAGAIN);
        return;
    }
    mReads.push_back(std::move(task));
}

void FolderDialog::listed(const QByteArray& path, const FolderNames::Listing& listing, int error) {
    // Finished tasks are let go here; one that has not quite ended is kept until a later listing.
    std::erase_if(mReads, [](const std::unique_ptr<LeavableTask>& read) { return read->ended(); });
    QStandardItem* item = itemOf(path);
    if (!item) return;
    item->setData(Read, kStateRole);
    item->removeRows(0, item->rowCount());
    // An error after some names were read still shows those names; the failure row is for a folder
    // that gave neither folders nor files.
    if (error != 0 && listing.folders.empty() && listing.files.empty()) {
        auto* failure = new QStandardItem(QStringLiteral("(読み込めません)"));
        failure->setEnabled(false);
        item->appendRow(failure);
    }
    const QByteArray prefix = withSlash(path);
    for (const std::string& name : listing.folders) {
        const QByteArray entry = prefix + QByteArray::fromStdString(name);
        addEntry(item, entry, lastName(entry), true);
    }
    for (const std::string& name : listing.files) {
        const QByteArray entry = prefix + QByteArray::fromStdString(name);
        addEntry(item, entry, lastName(entry), false);
    }
    QByteArrayList taken;
    for (const std::string& name : listing.others) taken.push_back(QByteArray::fromStdString(name));
    item->setData(QVariant::fromValue(taken), kTakenRole);
    // A saving dialog offers OK only once its folder is Read, which may have just happened.
    updateOk();
    // The listing may be of another folder than the one the goal waits for. advance() then ends at
    // the waiting folder again and keeps the goal, as that one is not Read yet.
    if (!mGoal.isEmpty()) advance();
}

}  // namespace lumbrix
