/*
 * Turns a named path into one open descriptor, and puts a finished file under that name in a
 * single rename. open() first walks the path with resolve(), then holds the target's folder as a
 * descriptor, and the later steps on the file work by name inside that folder. An empty mTemporary
 * marks a stream written in place, and commit() and cancel() branch on it. The calls go open(),
 * write() as often as needed, then commit(); failures pass through fail() or cancel(), which undo
 * what open() made. A mutex-guarded list shared by all saves lets removeTemporaries() find their
 * files.
 */
#include "SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>
#include <vector>

#include "SystemErrorText.h"

namespace lumbrix {

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The temporary files of the saves open now, by full path, for removeTemporaries().
std::mutex gTemporariesMutex;
std::vector<std::string> gTemporaries;

void registerTemporary(const std::string& path) {
    const std::lock_guard lock(gTemporariesMutex);
    gTemporaries.push_back(path);
}

// A path that is no longer listed is no error: removeTemporaries() may have emptied the list while
// the save was still open.
void unregisterTemporary(const std::string& path) {
    const std::lock_guard lock(gTemporariesMutex);
    const auto found = std::find(gTemporaries.begin(), gTemporaries.end(), path);
    if (found != gTemporaries.end()) gTemporaries.erase(found);
}

// Whether the kernel with fs.protected_symlinks = 1 lets this process follow the link described
// by `link`, found in the folder described by `folder`.
bool mayFollow(const struct stat& folder, const struct stat& link) {
    // For example, in a folder with mode 1777 owned by root, a link owned by uid 1000 is refused
    // to a process with effective uid 0, but one owned by root is followed. In a folder with mode
    // 0755 any link is followed.
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    const bool worldWritable = (folder.st_mode & S_IWOTH) != 0;
    if (!sticky || !worldWritable) return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Splits `path` into its components, in order.
void appendComponents(std::vector<std::string>& out, const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Empty components are dropped, so "/a//b/" gives "a" and "b", and a trailing slash leaves
        // no trace.
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
}

// Needs a path that starts with "/". The parent of "/a" is "/", and so is the parent of "/"
// itself, which keeps ".." at the root from going higher.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

// Walks the path one component at a time. `current` is the absolute, link-free path reached so
// far, and each name is looked up with lstat() before it is added, so a link is seen as a link and
// can be judged by mayFollow().
bool SafeSave::resolve(const std::string& path, std::string& resolved, int& error) {
    if (path.empty()) {
        error = ENOENT;
        return false;
    }
    std::string current;
    if (path.front() == '/') {
        current = "/";
    } else {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer)) {
            error = errno;
            return false;
        }
        current = buffer;
    }
    // Components still to walk, last first, so that a link's target is pushed in front of them.
    std::vector<std::string> pending;
    appendComponents(pending, path);
    std::reverse(pending.begin(), pending.end());
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            // `current` holds no links, so its parent is the one ".." leads to.
            current = parentOf(current);
            continue;
        }
        const std::string next = joined(current, part);
        struct stat entry {};
        if (::lstat(next.c_str(), &entry) != 0) {
            // Only the last component may be missing, as a new file's name is. A link to a missing
            // file gets here too, through its target's components, and resolves to the name the
            // link points to.
            if (errno == ENOENT && pending.empty()) {
                resolved = next;
                return true;
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(entry.st_mode)) {
            // A file in the middle of a path ends the walk here, before a following ".." could
            // step back over it as if it were a folder.
            if (!pending.empty() && !S_ISDIR(entry.st_mode)) {
                error = ENOTDIR;
                return false;
            }
            current = next;
            continue;
        }
        // `current` is still the folder that holds the link, so its mode and owner are the ones
        // the rule needs.
        struct stat folder {};
        if (::stat(current.c_str(), &folder) != 0) {
            error = errno;
            return false;
        }
        if (!mayFollow(folder, entry)) {
            error = -1;
            return false;
        }
        // The count covers the whole walk, so two links that point at each other end with ELOOP
        // instead of looping for ever.
        if (++links > kMaxLinks) {
            error = ELOOP;
            return false;
        }
        // Some links, such as those under /proc, report a size of 0, so these get a buffer of 4096
        // bytes and one more.
        std::string target(std::size_t(entry.st_size > 0 ? entry.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return false;
        }
        target.resize(std::size_t(length));
        // A relative target continues from `current`, the link's own folder; an absolute one
        // starts again at the root.
        if (!target.empty() && target.front() == '/') current.assign(1, '/');
        std::vector<std::string> parts;
        appendComponents(parts, target);
        // Added in reverse because the walk takes from the back: for the target "x/y" the list
        // ends in "y", "x", and "x" is walked next, before what followed the link.
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
    resolved = current;
    return true;
}

SafeSave::~SafeSave() { cancel(); }

// Sets the error before cancel(), which leaves mError and mRefusal alone, so the cause can still
// be read after the clean-up. Returns false so that callers can return its result directly.
bool SafeSave::fail(int error) {
    mError = error;
    if (mRefusal == Refusal::None && error == 0) mRefusal = Refusal::Other;
    cancel();
    return false;
}

// An earlier save still open on this object is given up first, and its error is cleared.
bool SafeSave::open(const std::string& path) {
    cancel();
    mRefusal = Refusal::None;
    mError = 0;
    std::string target;
    int error = 0;
    if (!resolve(path, target, error)) {
        if (error == -1) {
            mRefusal = Refusal::UnsafeLink;
            return false;
        }
        return fail(error);
    }
    if (target == "/") {
        mRefusal = Refusal::Folder;
        return false;
    }
    const std::string folder = parentOf(target);
    mName = target.substr(target.rfind('/') + 1);
    // O_PATH needs no read permission on the folder. Later calls use this descriptor, so renaming
    // the folder meanwhile does not lead them elsewhere.
    mFolderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mFolderFd < 0) return fail(errno);

    struct stat existing {};
    const bool exists = ::fstatat(mFolderFd, mName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return fail(errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode)) mRefusal = Refusal::Folder;
        if (S_ISBLK(existing.st_mode)) mRefusal = Refusal::BlockDevice;
        if (S_ISSOCK(existing.st_mode)) mRefusal = Refusal::Socket;
        // A link here was made after resolve() looked: not ours to follow.
        if (S_ISLNK(existing.st_mode)) mRefusal = Refusal::UnsafeLink;
        // The refusal already tells the cause, so no errno is given; fail() is called to close the
        // folder.
        if (mRefusal != Refusal::None) return fail(0);
        if (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)) {
            // There is no O_CREAT, so a name that has vanished fails instead of becoming a regular
            // file. Opening a FIFO for writing waits until it has a reader.
            mFd = ::openat(mFolderFd, mName.c_str(),
                           O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | O_TRUNC);
            if (mFd < 0) return fail(errno);
            struct stat opened {};
            if (::fstat(mFd, &opened) != 0) return fail(errno);
            if (!S_ISFIFO(opened.st_mode) && !S_ISCHR(opened.st_mode)) return fail(EAGAIN);
            return true;
        }
    }
    // Kept when an existing file is replaced; otherwise what a new file gets under the umask.
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
    // For "out.csv" the name looks like ".out.csv.123456789.tmp". At most 200 bytes of the
    // original are used, so the result has at most 215 bytes and fits the usual limit of 255.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(1, '.');
        name.append(mName, 0, 200);
        name += '.';
        name += std::to_string(random() % 1000000000u);
        name += ".tmp";
        // O_EXCL makes a taken name fail with EEXIST, which leads to another attempt. The file is
        // private to its owner until its final mode is set below.
        mFd = ::openat(mFolderFd, name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (mFd >= 0) {
            mTemporary = name;
            mTemporaryPath = joined(folder, name);
            registerTemporary(mTemporaryPath);
            break;
        }
        if (errno != EEXIST) return fail(errno);
    }
    if (mFd < 0) return fail(EEXIST);
    if (exists ? ::fchmod(mFd, mode) != 0 : false) return fail(errno);
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // fchmod() does not apply the umask, so it is applied here: a mask of 022 turns 0666 into
        // 0644.
        if (::fchmod(mFd, mode & ~mask) != 0) return fail(errno);
    }
    return true;
}

bool SafeSave::write(const char* data, std::size_t size) {
    // After a failed write the descriptor is gone, so further calls repeat the first error rather
    // than hide it behind EBADF.
    if (mFd < 0) return fail(mError != 0 ? mError : EBADF);
    while (size > 0) {
        const ssize_t written = ::write(mFd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool SafeSave::commit() {
    if (mFd < 0) return fail(mError != 0 ? mError : EBADF);
    if (mTemporary.empty()) {
        // The descriptor leaves mFd before it is closed, so a later cancel() cannot close that
        // number again.
        const int fd = mFd;
        mFd = -1;
        closeAndForget();
        if (::close(fd) != 0 && errno != EINTR) {
            mError = errno;
            return false;
        }
        return true;
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file. EINVAL means that the file does not support syncing, and the save goes on.
    if (::fsync(mFd) != 0 && errno != EINVAL) return fail(errno);
    if (::close(mFd) != 0 && errno != EINTR) {
        mFd = -1;
        return fail(errno);
    }
    mFd = -1;
    // The name may have turned into something else since open() looked; replace only a regular
    // file or nothing.
    struct stat now {};
    if (::fstatat(mFolderFd, mName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(now.st_mode))
        return fail(EEXIST);
    // Both names are in the same folder, so the rename replaces the old file in one step.
    if (::renameat(mFolderFd, mTemporary.c_str(), mFolderFd, mName.c_str()) != 0)
        return fail(errno);
    closeAndForget();
    return true;
}

// The temporary file is removed first, because closeAndForget() clears its name and closes the
// folder it is found through. Calling this again, or after commit(), does nothing.
void SafeSave::cancel() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (!mTemporary.empty() && mFolderFd >= 0) ::unlinkat(mFolderFd, mTemporary.c_str(), 0);
    closeAndForget();
}

void SafeSave::closeAndForget() {
    // Must come before mTemporaryPath is cleared, as the list is searched by that path.
    if (!mTemporary.empty()) unregisterTemporary(mTemporaryPath);
    if (mFolderFd >= 0) ::close(mFolderFd);
    mFolderFd = -1;
    mTemporary.clear();
    mTemporaryPath.clear();
}

void SafeSave::removeTemporaries() {
    const std::lock_guard lock(gTemporariesMutex);
    for (const std::string& path : gTemporaries) ::unlink(path.c_str());
    gTemporaries.clear();
}

std::string SafeSave::reason() const {
    // A refusal is named before any errno.
    switch (mRefusal) {
        case Refusal::Folder: return "ﾌｫﾙﾀﾞには保存できません";
        case Refusal::BlockDevice: return "ﾌﾞﾛｯｸﾃﾞﾊﾞｲｽには保存できません";
        case Refusal::Socket: return "ｿｹｯﾄには保存できません";
        case Refusal::UnsafeLink:
            return "共有ﾌｫﾙﾀﾞで他のﾕｰｻﾞｰのｼﾝﾎﾞﾘｯｸﾘﾝｸはたどりません";
        case Refusal::None:
        case Refusal::Other: break;
    }
    return SystemErrorText::text(mError);
}

}  // namespace lumbrix
