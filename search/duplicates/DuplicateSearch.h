#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "CancelToken.h"
#include "DuplicateGroups.h"
#include "ResultStore.h"

namespace lumbrix {

// Finds the listed files that hold the same bytes, reading as little as it can: files are grouped
// by size; each file of a shared size is opened once in inode order, which is near disk order,
// and read whole at once when it is small, or else by its first and last blocks; files of equal
// edges are then read whole (XXH3-128), each file once, in the order of their place on disk where
// the file system tells it. A few worker threads read from the page cache, and more join once
// reads wait for the disk, so that a bounded number of reads is in flight at a time.
// Names of one file are never read twice nor taken for copies; files whose blocks are the same
// blocks (reflinks) are not read at all beyond their edges: they are one storage. What is read
// from the page cache is taken from it, and what had to come from the disk leaves it again, so
// that a search does not push out what other programs use.
//
// A file is opened only the way the walk reached it: from its starting folder, one name at a
// time, never through a symbolic link nor across a mount (ListedFile), whatever its depth; then
// only a regular file on the device and with the inode the walk listed, with the listed size, is
// read. So a file replaced since the walk, a link or a mount that came over one of its folders,
// is left out, and nothing is ever opened on a mount the walk did not enter. A file that changes
// while it is read is left out too. A file that could not be read is named in the result's
// `unreadable`, with the reason.
//
// find() blocks its caller until done or cancelled; it checks the token between reads of 64 KiB.
// A read blocked in the kernel blocks it too: its owner leaves the calling thread behind (see
// DuplicateJob), which holds only what find() was given.
class DuplicateSearch {
public:
    // Counters for a progress bar, updated as the search goes.
    struct Progress {
        std::atomic<std::uint64_t> files{0};
        std::atomic<std::uint64_t> filesTotal{0};
        std::atomic<std::uint64_t> bytes{0};
        std::atomic<std::uint64_t> bytesTotal{0};
    };
    // What the search cost, for measuring: the bytes of the files that had a same-sized file to
    // compare with, against the bytes read.
    struct Figures {
        std::uint64_t candidateFiles = 0;
        std::uint64_t candidateBytes = 0;
        std::uint64_t bytesRead = 0;
        std::uint64_t leftOut = 0;  // files that could not be read as listed
    };

    // The groups among `rows` of `store`, which no one appends to any more. Rows without a known
    // identity and empty files take no part. `threads` 0 picks the number. Returns groups with
    // `computed` false when cancelled.
    static DuplicateGroups find(const ResultStore& store, std::span<const RowId> rows,
                                const CancelToken& token, Progress& progress,
                                Figures* figures = nullptr, unsigned threads = 0);

    // Whether the file at `path` is still the one a group was made of: the same regular file
    // (device and inode), with the size and modification time it had when hashed. Looks at the
    // entry without following a symbolic link; may block on a dead mount.
    static bool unchanged(const std::string& path, const FileIdentity& identity, std::uint64_t size,
                          std::int64_t modified);
};

}  // namespace lumbrix
