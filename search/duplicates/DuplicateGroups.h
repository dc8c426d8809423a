#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ResultStore.h"

namespace lumbrix {

// Listed files with the same content, found after a run (see DuplicateSearch) or read back from a
// results file. A group's members are rows of one store; names of one file (same device and inode)
// are members of their file's group but not copies of each other, and files that share their
// blocks (reflinks) are not copies either: removing one frees nothing.
struct DuplicateGroups {
    struct Member {
        RowId row = 0;
        // The group's member index of the first name of this member's file (its own index for
        // the first name), and of the first member whose blocks this one's file shares (its own
        // file's for a file that shares with no earlier member).
        std::uint32_t file = 0;
        std::uint32_t storage = 0;
        // The file's modification time when it was hashed, in nanoseconds since the epoch: a copy
        // is removed only while its time and size are still these.
        std::int64_t modified = 0;
        // Of a copy with blocks of its own (storage its own index), the bytes of it that lie on
        // blocks of an earlier member's file too: a reflink copy with some blocks rewritten frees
        // only the rest. 0 for any other member.
        std::uint64_t shared = 0;
    };

    struct Group {
        std::uint64_t size = 0;
        // XXH3-128 of the content; zero for a group of one storage, which is not read.
        std::uint64_t hashHigh = 0;
        std::uint64_t hashLow = 0;
        std::vector<Member> members;

        // Copies that hold blocks of their own: the first member's and each other storage.
        std::uint32_t storages() const;
        // The bytes removing all copies but one would free: size for each storage after the
        // first, less the bytes it shares with an earlier one, saturated.
        std::uint64_t waste() const;

        // What member `index` is to the members above it: a copy with blocks of its own (the
        // first member is one), another name of a file above, or a file on the blocks of a file
        // above.
        enum class Kind { Copy, Name, Shared };
        Kind kind(std::uint32_t index) const;
        // "ｺﾋﾟｰ", "ﾘﾝｸ" or "共有", UTF-8, as the page and the scanner show it.
        static const char* kindText(Kind kind);
    };

    // False until a search has run to its end (or a file brought its groups).
    bool computed = false;
    // Largest waste first.
    std::vector<Group> groups;
    // A candidate (a file with a same-sized file to compare with) that could not be read, and the
    // errno value that said why; left out of the groups. Files changed since the walk are left
    // out without a word: they are not the files listed. In the order of their rows; a results
    // file keeps none.
    struct Unreadable {
        RowId row = 0;
        int error = 0;
    };
    std::vector<Unreadable> unreadable;

    // Orders the groups largest waste first, then largest size, then by their first row.
    void sort();
    // Which file of each group is kept when the others are selected: the oldest (earliest
    // modified, the first of a tie), the newest (latest modified, the first of a tie), the
    // oldest outside a folder (the oldest of all where every file is inside it), or the oldest
    // inside a folder (no file kept, and none selected, in a group with no file inside it).
    enum class Keep { Oldest, Newest, OldestOutside, OldestInside };
    struct Selection {
        std::vector<RowId> rows;
        // Groups of several files left with nothing selected, having no file inside the folder.
        std::size_t leftAlone = 0;
    };
    // The rows to remove so that each group keeps one file: every member but the names of the
    // file `keep` names, `folder` being a path (a "/" at its end names the same folder; empty for
    // none: no file is inside it).
    Selection allButOne(const ResultStore& store, Keep keep, std::string_view folder = {}) const;
};

}  // namespace lumbrix
