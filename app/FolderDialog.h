#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStandardItemModel>
#include <memory>
#include <vector>

class QLineEdit;
class QStandardItem;
class QTreeView;

namespace lumbrix {

// The dialog of the folder button: a tree of folders to pick the search target from. It never
// asks anything of an entry it shows: a folder's subfolders come from one directory read when it
// is first opened (the entry types the read gives, no stat per entry), made on a thread of its
// own. A folder on a network mount that stopped answering therefore shows "読み込み中..." for as
// long as it does not answer, while the dialog goes on answering, and OK or Cancel close it at
// once. Hidden folders and symbolic links are not shown; the walk does not follow links either.
//
// A read that never comes back keeps its thread; at most kMaxReads are under way in the program at
// once, and a folder opened past that shows that it cannot be read now.
class FolderDialog : public QDialog {
public:
    static constexpr int kMaxReads = 8;

    // `roots` are the tree's top entries, as path bytes.
    FolderDialog(QWidget* parent, const std::vector<QByteArray>& roots);
    ~FolderDialog() override;

    // Lets the user pick a folder below "/" or the home folder: its path bytes, or empty when the
    // dialog was cancelled.
    static QByteArray getFolder(QWidget* parent);

    // The folder chosen in the tree, as path bytes; empty for none.
    QByteArray selectedFolder() const;

    QTreeView* tree() const { return mTree; }
    // The item of the folder `path`, once it is shown; nullptr before.
    QStandardItem* itemOf(const QByteArray& path) const;

private:
    struct Link;
    QStandardItem* addFolder(QStandardItem* parent, const QByteArray& path, const QString& text);
    void read(const QModelIndex& index);
    void listed(const QByteArray& path, const std::vector<QByteArray>& names, int error);

    QStandardItemModel mModel;
    QTreeView* mTree;
    QLineEdit* mChosen;
    std::shared_ptr<Link> mLink;
};

}  // namespace lumbrix
