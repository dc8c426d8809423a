#pragma once

#include <cstdint>
#include <string>

namespace lumbrix {

// Deletes files for good, and only the files that were asked for: the entry is removed from its
// folder by name relative to that folder (a symbolic link put in the file's place is removed
// itself, never what it points to), and only when it is still the same file system object that
// was identified before, so that a file swapped in since is left alone.
class FileRemover {
public:
    // Which file system object an entry is: equal identities mean the same object. Inode numbers
    // are handed out again as soon as they are freed, so the kind of entry and its birth time
    // (where the file system keeps one, else 0) tell a newcomer on a reused number apart.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint32_t type = 0;
        std::int64_t birthSeconds = 0;
        std::uint32_t birthNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };

    // Fills `identity` for the entry at `path` (exact bytes) without following a symbolic link as
    // its last part. Returns 0, or an errno value (ENOENT: no such entry; EISDIR: a folder, which
    // is never removed, `identity` filled all the same). `links`, when given, gets the entry's
    // number of names (hard links); it is not part of the identity, since removing another name
    // of the same file changes it.
    static int identify(const std::string& path, Identity& identity,
                        std::uint32_t* links = nullptr);
    // Removes the entry at `path` when it is not a folder and is still `expected`. Returns 0 when
    // it is gone, ESTALE when another object has taken its place (nothing is removed), EISDIR for
    // a folder, or the errno value of the failed call (EACCES for a folder that may not be
    // changed, ENOENT when there is no such entry any more).
    static int remove(const std::string& path, const Identity& expected);
    // Removes the folder at `path`, when it is still `expected`, with everything below it. Each
    // entry is removed by name relative to its open folder; symbolic links are removed themselves
    // and never followed, and a folder below on another mount is not entered (its removal fails
    // with EXDEV). Returns 0 when the folder is gone, ESTALE when another object has taken its
    // place (nothing is removed), or the errno value of the first failure: what was removed
    // before it stays removed.
    static int removeFolder(const std::string& path, const Identity& expected);
};

}  // namespace lumbrix
