#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FileExtension.h"
#include "FolderKinds.h"
#include "ResultStore.h"

namespace lumbrix {

class BlockWriter;
class ShownResults;

// The kinds section of a results file, after the folders: each folder's own files by kind, so
// that the kinds of the whole, and of what is left after a removal, come back from a file as they
// are after a walk. "kinds<TAB>-" when they are not known; else "kinds<TAB>K<TAB>E", K lines of
// extensions (with their dot, "-" for files without one; each extension once, each used) and E
// lines "FOLDER<TAB>KIND<TAB>FILES<TAB>SIZE<TAB>DISKSIZE<TAB>NEWEST": a folder by its 0-based
// place among the folder lines, a kind by its place among the extension lines, in rising order of
// folder and then of kind, at least one file each; NEWEST the newest modification time of those
// files that are no rows, as the folder line's NEWEST is written ("-" for none).
//
// Reading refuses, naming the line, what the writer could not have written: a number that does
// not read, a folder or kind that is not there, a count out of order or repeated, an extension
// that is not one (upper case, too long, a "/"), one twice or never used, a NEWEST past the
// folder line's, and counts that exceed what the folder lines say: a folder's own kinds and those
// of the folders below it hold no more files or bytes than its totals (the line named is the
// folder's). While it reads it holds 24 bytes a folder of the folder section.
class ResultsKindsSection {
public:
    // Writes the section for the folders that ResultsFileWriter writes: those of `store`, or with
    // `shown` those it shows, each folder's kinds as they are after its removals.
    static void write(BlockWriter& writer, const ResultStore& store, const ShownResults* shown);

    // Reads into `store` the section of a file whose folder section gave the `folders` folders
    // from `firstFolder` on (the store's ids, in the order of their lines), its first folder line
    // being `firstFolderLine`.
    ResultsKindsSection(ResultStore& store, FolderId firstFolder, std::uint64_t folders,
                        std::int64_t firstFolderLine)
        : mStore(store),
          mFirstFolder(firstFolder),
          mFolders(folders),
          mFirstFolderLine(firstFolderLine) {}

    // The head line's value, the head being line `line`; `lines` gets how many lines follow.
    bool begin(std::string_view value, std::int64_t line, std::uint64_t& lines);
    // The next line of the section.
    bool next(std::string_view line);
    // After the last line: false when the counts exceed a folder's totals or a kind is unused;
    // faultLine() then names the line.
    bool end();
    std::int64_t faultLine() const { return mFaultLine; }

private:
    struct Sums {
        std::uint64_t files = 0;
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
    };
    bool kindLine(std::string_view line);
    bool countLine(std::string_view line);
    // Gives the folder whose counts were read last its counts.
    void flushFolder();
    // Adds `count` to `sums`: false when a sum passes 2^64 - 1 or the folder's totals.
    static bool add(Sums& sums, const Sums& count, const FolderTotals& totals);

    ResultStore& mStore;
    FolderId mFirstFolder;
    std::uint64_t mFolders;
    std::int64_t mFirstFolderLine;
    std::int64_t mHeadLine = 0;
    std::uint64_t mKinds = 0;
    std::uint64_t mRead = 0;  // lines read after the head
    std::unordered_set<FileExtension, FileExtension::Hash> mExtensions;
    std::vector<bool> mUsed;
    // Each folder's sums: its own counts as they are read, those of its subtree at the end.
    std::vector<Sums> mSums;
    std::uint64_t mFolder = 0;
    std::uint64_t mKind = 0;
    bool mAnyCount = false;
    std::vector<FolderKinds::Count> mCounts;  // of folder mFolder, not yet given
    std::int64_t mFaultLine = 0;
};

}  // namespace lumbrix
