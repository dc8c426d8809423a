#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStandardItemModel>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "FolderNames.h"
#include "LeavableTask.h"
#include "TypedFolder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QTreeView;

namespace lumbrix {

// The dialog of the folder button, a tree of folders to pick the search target from, and the file
// dialog of results files, which lists the files of one kind in the same tree. It never asks
// anything of an entry it shows: a folder's entries come from one directory read when it is first
// opened (the entry types the read gives, no stat per entry), made as a task of its own. A
// folder on a network mount that stopped answering therefore shows "読み込み中..." for as long as
// it does not answer, while the dialog goes on answering, and OK or Cancel close it at once.
// Hidden entries and symbolic links to folders are not shown; the walk does not follow links
// either.
//
// A read that never comes back is left behind as the dialog goes; at most kMaxReads are under way
// in the program at once, and a folder opened past that shows that it cannot be read now.
//
// The folder dialog's field shows the folder chosen in the tree and takes a typed or pasted path
// too (Ctrl+L puts the focus there), read as TypedFolder reads it, a relative one against the
// folder the field showed before. Once typing pauses the tree follows the path as far as its
// folders are read, and the path is looked at off the GUI thread: OK takes it once it is known to
// be a folder, and a line under the field says why it is not. Return pressed before the answer
// takes the folder when the answer comes.
class FolderDialog : public QDialog {
public:
    static constexpr int kMaxReads = 8;

    // What a file dialog lists besides folders, and what the chosen name is for.
    struct Files {
        // Files whose names end in "." and this are listed (in a dialog that opens, one of several
        // separated by spaces).
        QByteArray suffix;
        // A file is saved: the suffix is added to a typed name without one, and a name that is
        // taken in the folder is replaced only after a question. Otherwise a file is opened.
        bool saving = false;
    };

    // `roots` are the tree's top entries, as path bytes; without `files` only folders are listed.
    FolderDialog(QWidget* parent, const std::vector<QByteArray>& roots,
                 std::optional<Files> files = std::nullopt);

    // Lets the user pick a folder below "/" or the home folder, starting at `start` (the home
    // folder when empty): its path bytes, or empty when the dialog was cancelled.
    static QByteArray getFolder(QWidget* parent, const QByteArray& start);
    // Lets the user pick a file below "/" or the home folder, starting in `folder` with
    // `proposedName` in the name field: its path bytes, or empty when the dialog was cancelled.
    static QByteArray getFile(QWidget* parent, const QString& title, const Files& files,
                              const QByteArray& folder, const QString& proposedName);

    // The folder chosen in the tree, as path bytes; empty for none. In a file dialog, the folder
    // of the chosen file.
    QByteArray selectedFolder() const;
    // The folder accepted in a folder dialog, as path bytes (the typed one when the field was
    // edited); empty before.
    QByteArray acceptedFolder() const { return mFolder; }
    // The file accepted in a file dialog, as path bytes; empty before.
    QByteArray selectedFile() const { return mFile; }
    // Opens the tree down to the folder `path` as its folders are read, and selects it. A click
    // of the user's own on the way stops it.
    void goTo(const QByteArray& path);
    void accept() override;

    QTreeView* tree() const { return mTree; }
    QLineEdit* nameField() const { return mChosen; }
    // The line under a folder dialog's field that says why a typed path is not taken.
    QLabel* message() const { return mMessage; }
    // The item of the folder or file `path`, once it is shown; nullptr before.
    QStandardItem* itemOf(const QByteArray& path) const;

private:
    QStandardItem* addEntry(QStandardItem* parent, const QByteArray& path, const QString& text,
                            bool folder);
    QStandardItem* folderItem() const;
    void chosen();
    void updateOk();
    void read(const QModelIndex& index);
    void listed(const QByteArray& path, const FolderNames::Listing& listing, int error);
    void advance();
    bool replaceAsked(const QStandardItem& folder, const QByteArray& path);
    void typed();
    void checkTyped();
    void typedChecked(const TypedFolder::Verdict& verdict);

    QStandardItemModel mModel;
    QTreeView* mTree;
    QLineEdit* mChosen;
    QPushButton* mOk;
    QLabel* mMessage = nullptr;
    std::optional<Files> mFiles;
    QByteArray mGoal;
    bool mSteering = false;
    QByteArray mFile;
    QByteArray mFolder;
    // The folder the field showed before the user typed: a relative path is read against it.
    QByteArray mBase;
    // Whether the field holds what the user typed rather than the tree's choice.
    bool mEdited = false;
    std::optional<TypedFolder::Verdict> mVerdict;
    bool mAcceptWhenKnown = false;
    // Runs the check once typing pauses, rather than once per key.
    QTimer mTypingPause;
    // The reads started and not yet taken in; they go first as the dialog goes, and a read that
    // has not ended by then is left behind, handing its names to no one.
    std::vector<std::unique_ptr<LeavableTask>> mReads;
    // Last, so that it goes first and hands nothing to a dialog going away.
    TypedFolder mTyped{*this};
};

}  // namespace lumbrix
