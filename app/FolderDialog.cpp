/*
 * Shows a folder tree that is filled one level at a time by detached threads. Expanding a folder
 * calls read, which marks it, starts a thread and returns; the thread lists the directory and
 * queues listed back to the dialog's thread, where the placeholder row gives way to the
 * subfolders. Items are changed on the dialog's thread only, and a path, not an item pointer,
 * travels with the thread. The shared Link outlives the dialog as long as a thread holds it, and
 * its mutex orders the dialog's destruction against a thread about to report back.
 */
#include "FolderDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "Computer.h"
#include "FolderNames.h"
#include "SearchReport.h"

namespace lumbrix {

namespace {

// Folder items carry their path bytes and a State; the placeholder and failure rows carry neither,
// so choosing one gives an empty path. The state moves from Unread to Reading to Read and never
// back, which keeps a folder from being listed twice.
constexpr int kPathRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
enum State { Unread, Reading, Read };

const QString kReading = QStringLiteral("読み込み中...");

// Reads under way in the program, abandoned ones included.
std::atomic<int> gReads{0};

QString lastName(const QByteArray& path) {
    // "/home/a" gives "a", a path without a slash is taken whole, and "/" alone stays "/" because
    // cutting after its slash would leave an empty name.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = slash >= 0 && path.size() > 1 ? path.mid(slash + 1) : path;
    return SearchReport::displayText(std::string_view(name.constData(), std::size_t(name.size())));
}

}  // namespace

// What the dialog and its reading threads share: a thread that comes back after the dialog has
// gone finds no dialog to hand its names to.
struct FolderDialog::Link {
    // Guards dialog, which the destructor clears while threads may be testing it.
    std::mutex mutex;
    FolderDialog* dialog = nullptr;
};

FolderDialog::FolderDialog(QWidget* parent, const std::vector<QByteArray>& roots)
    : QDialog(parent), mLink(std::make_shared<Link>()) {
    mLink->dialog = this;
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(QStringLiteral("検索ﾌｫﾙﾀﾞを指定して下さい"));
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("FolderTree"));
    mTree->setModel(&mModel);
    mTree->setHeaderHidden(true);
    mTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(mTree);
    mChosen = new QLineEdit(this);
    mChosen->setObjectName(QStringLiteral("FolderChosen"));
    mChosen->setReadOnly(true);
    layout->addWidget(mChosen);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mTree, &QTreeView::expanded, this, &FolderDialog::read);
    // The selection model exists only after setModel, so this connection has to follow it. OK is
    // enabled just while the current row has a path.
    connect(mTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, ok] {
        const QByteArray path = selectedFolder();
        mChosen->setText(SearchReport::displayText(
            std::string_view(path.constData(), std::size_t(path.size()))));
        ok->setEnabled(!path.isEmpty());
    });
    for (const QByteArray& root : roots)
        addFolder(mModel.invisibleRootItem(), root,
                  SearchReport::displayText(
                      std::string_view(root.constData(), std::size_t(root.size()))));
}

FolderDialog::~FolderDialog() {
    // Waits for a thread that is posting its result at this moment. A call already queued is
    // dropped by Qt when the dialog is destroyed; later threads find a null pointer.
    const std::lock_guard lock(mLink->mutex);
    mLink->dialog = nullptr;
}

QByteArray FolderDialog::getFolder(QWidget* parent) {
    const QByteArray home = QByteArray::fromStdString(Computer::homeFolder());
    FolderDialog dialog(parent, {QByteArrayLiteral("/"), home});
    // It opens on the home folder, as a file dialog opens where the user works.
    if (const QStandardItem* item = dialog.itemOf(home)) {
        // Making the item current fills the text field and enables OK. Expanding it starts the
        // read before exec, whose event loop then delivers the names.
        dialog.tree()->setCurrentIndex(item->index());
        dialog.tree()->expand(item->index());
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFolder() : QByteArray();
}

QByteArray FolderDialog::selectedFolder() const {
    return mTree->currentIndex().data(kPathRole).toByteArray();
}

QStandardItem* FolderDialog::itemOf(const QByteArray& path) const {
    // Searches the whole tree from its first row and stops at the first match, in a folder's
    // children before its next sibling.
    const QModelIndexList found =
        mModel.match(mModel.index(0, 0), kPathRole, path, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : mModel.itemFromIndex(found.front());
}

QStandardItem* FolderDialog::addFolder(QStandardItem* parent, const QByteArray& path,
                                       const QString& text) {
    auto* item = new QStandardItem(style()->standardIcon(QStyle::SP_DirIcon), text);
    item->setData(path, kPathRole);
    item->setData(Unread, kStateRole);
    // A placeholder, so that the folder can be opened before its subfolders are known.
    item->appendRow(new QStandardItem(kReading));
    parent->appendRow(item);
    return item;
}

void FolderDialog::read(const QModelIndex& index) {
    QStandardItem* item = mModel.itemFromIndex(index);
    // A folder that is collapsed and opened again comes here too; the state stops a second read.
    if (!item || item->data(kStateRole).toInt() != Unread) return;
    // The state stays Unread, so opening the folder again tries once more. The count is raised
    // only here, on the dialog's thread, so it cannot grow between this test and the increment.
    if (gReads.load() >= kMaxReads) {
        item->child(0)->setText(QStringLiteral("応答しないﾌｫﾙﾀﾞが多いため、読み込めません"));
        return;
    }
    item->setData(Reading, kStateRole);
    const QByteArray path = item->data(kPathRole).toByteArray();
    gReads.fetch_add(1);
    // The thread gets its own copies of the link and the path and must not touch the dialog
    // outside the lock.
    std::thread([link = mLink, path] {
        std::vector<std::string> found;
        const int error = FolderNames::read(path.toStdString(), found);
        std::vector<QByteArray> names;
        names.reserve(found.size());
        for (const std::string& name : found) names.push_back(QByteArray::fromStdString(name));
        // Gives the place back even when the dialog has gone meanwhile.
        gReads.fetch_sub(1);
        const std::lock_guard lock(link->mutex);
        if (FolderDialog* dialog = link->dialog)
            QMetaObject::invokeMethod(
                dialog, [dialog, path, names, error] { dialog->listed(path, names, error); },
                Qt::QueuedConnection);
    }).detach();
}

void FolderDialog::listed(const QByteArray& path, const std::vector<QByteArray>& names, int error) {
    QStandardItem* item = itemOf(path);
    if (!item) return;
    item->setData(Read, kStateRole);
    item->removeRows(0, item->rowCount());
    // Names that came before an error are still shown; only an error without names gives the
    // failure row. An empty folder read without error is left with no rows.
    if (error != 0 && names.empty()) {
        auto* failure = new QStandardItem(QStringLiteral("(読み込めません)"));
        failure->setEnabled(false);
        item->appendRow(failure);
        return;
    }
    // Avoids a double slash under the root: "/" and "usr" give "/usr", "/home" and "a" give
    // "/home/a".
    const QByteArray prefix = path.endsWith('/') ? path : path + '/';
    for (const QByteArray& name : names) addFolder(item, prefix + name, lastName(prefix + name));
}

}  // namespace lumbrix
