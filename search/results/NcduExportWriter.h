#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BlockWriter.h"
#include "SafeSave.h"
#include "WalkObserver.h"

namespace lumbrix {

// Writes a run's whole tree as the JSON export ncdu and gdu read (`ncdu -f`, `gdu -f`): every
// folder and file the walk meets, as it meets them, so that memory stays at a block of text
// whatever the tree. `asize` is an entry's size and `dsize` the space it takes on disk; a file with
// several names carries its `ino`, `hlnkc` and `nlink` on each, so that a reader counts it once;
// the starting folder carries its `dev`. A mount point is an excluded folder ("othfs"), a folder
// that could not be read, in whole or in part, has `read_error`. Names are written as their bytes,
// only `"`, `\` and control bytes escaped, as ncdu writes them.
//
// The export holds one folder's tree: a second starting folder (a whole-computer run) fails it.
// A file is written through SafeSave and put in place only when the run ended whole; a cancelled
// run, or one that failed to write, leaves the name as it was.
class NcduExportWriter : public WalkObserver {
public:
    // An export into the file `path` (see SafeSave; opened as the walk enters its first folder),
    // or into the open descriptor `fd` as a stream (standard output), which is not closed.
    static std::shared_ptr<NcduExportWriter> toFile(const std::string& path);
    static std::shared_ptr<NcduExportWriter> toDescriptor(int fd);

    void folderEntered(std::string_view name, const Entry& folder, bool unreadable) override;
    void file(std::string_view name, const Entry& file) override;
    void folderSkipped(std::string_view name, const Entry& entry, bool mountPoint) override;
    void folderLeft() override;
    void runEnded(bool whole) override;

    // After the run: whether the export was written whole (and put in place), and if not, why,
    // in Japanese; empty for a run cancelled.
    bool written() const { return mWritten; }
    const std::string& failure() const { return mFailure; }

    // Appends `bytes` as a JSON string, quotes included, as ncdu writes names.
    static void appendString(std::string& out, std::string_view bytes);

private:
    NcduExportWriter();
    // Begins an entry's object after `opening` (its separator, and "[" for a folder's array).
    void beginEntry(std::string_view opening, std::string_view name, const Entry& entry,
                    bool withSizes);
    void fail(const std::string& why);

    std::string mPath;
    SafeSave mSave;
    int mFd = -1;
    bool mOpened = false;
    BlockWriter mWriter;
    std::size_t mDepth = 0;
    bool mHadRoot = false;
    bool mWritten = false;
    std::string mFailure;
};

}  // namespace lumbrix
