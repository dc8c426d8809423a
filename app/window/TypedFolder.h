#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "GuiDelivery.h"

namespace lumbrix {

// A folder path typed or pasted into the folder dialog's field, read the way a folder named on the
// command line is read (FolderArgument) and looked at off the GUI thread: what the user types
// may lie on a mount that stopped answering, and the dialog must go on answering meanwhile.
//
// Only the newest check counts: one started supersedes the one before, whose answer is dropped.
// A check that never comes back is left behind; while kMaxChecks of them are under way in the
// program, a new one is refused.
class TypedFolder {
public:
    static constexpr int kMaxChecks = 8;

    enum class State {
        Folder,        // a folder (a symbolic link to one included, as on the command line)
        NotFolder,     // there, but a file or another kind of entry
        Missing,       // nothing there
        DanglingLink,  // a symbolic link to nothing
        Failed,        // the look failed for another reason (`error` says which)
    };
    struct Verdict {
        State state = State::Missing;
        // For a folder: the search target, its ".." steps resolved.
        QByteArray folder;
        int error = 0;
    };

    // `text` as an absolute path, by its bytes alone (see FolderArgument::absolute): "~" or a
    // leading "~/" stands for `home`, a relative path is read against `base` (an absolute path;
    // `home` when empty), and a text that starts with `base` as the dialog shows it keeps `base`'s
    // own bytes, whatever their encoding. A line break that ends the text (a copied line) is left
    // out. Empty for a text that names no path: empty, or holding a NUL.
    static QByteArray absolute(const QString& text, const QByteArray& base, const QByteArray& home);

    // What the dialog says under the field for a verdict that is no folder (empty for a folder).
    static QString message(const Verdict& verdict);

    explicit TypedFolder(QObject& receiver) : mDelivery(receiver) {}

    // Looks at `path` (from absolute()) on a thread of its own and hands the verdict to `checked`
    // on the receiver's thread, unless a newer check or drop() comes first. false when the check
    // was refused, too many being under way (or no thread could be started): then `checked` is
    // never called.
    bool check(const QByteArray& path, std::function<void(const Verdict&)> checked);
    // Drops the check under way, leaving it behind.
    void drop() { mDelivery.drop(); }
    // Whether a verdict is still to come.
    bool pending() const { return mDelivery.pending(); }

    // Checks under way in the program, those left behind included.
    static int underWay();

private:
    GuiDelivery mDelivery;
};

}  // namespace lumbrix
