#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ResultsFile.h"
#include "ResultsFolderTable.h"
#include "ResultsLineReader.h"
#include "ResultsRowTable.h"
#include "StoreIdTable.h"

class QIODevice;

namespace lumbrix {

// The reading of one results file, line by line, into a store and the contents beside it. Each
// step returns false with the error filled, naming the first line that does not make sense; the
// store and contents then hold a part of the file and are to be thrown away.
class ResultsFileReader {
public:
    ResultsFileReader(QIODevice& device, const QString& name, ResultStore& store,
                      ResultsFile::Contents& contents, ResultsFile::Error& error)
        : mLines(device),
          mName(name),
          mStore(store),
          mContents(contents),
          mError(error),
          mFolders(store),
          mRows(store) {}

    // Reads the whole file; false with the error filled.
    bool run();

private:
    // A folder of the folder section on the way down to the line read last.
    struct OpenFolder {
        FolderId id = kNoFolder;
        std::size_t pathLength = 0;
        std::int64_t line = 0;         // its line in the file
        std::uint64_t linesBelow = 0;  // the folder lines below it read so far
    };
    using FirstNames = std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t>;

    // The next line, as ResultsLineReader::next. A line holding a raw carriage return is not one
    // the writer wrote (it escapes every CR; one at the end is from CR LF endings another program
    // gave the file): refused, with the error filled.
    bool nextLine(std::string_view& line);
    bool failRead();
    bool fail(ResultsFile::Error::Kind kind);
    // The file ended, or gave a line it could not have written, where a line was expected.
    bool failLine();
    // The line "key<TAB>value"; false (with the error) for a missing or different line.
    bool keyed(std::string_view key, std::string_view& value);
    bool keyedText(std::string_view key, std::string& text);
    bool keyedTime(std::string_view key, QDateTime& time);
    bool facts();
    bool keyedOptions(SearchSettings& settings);
    bool count(std::string_view key, std::uint64_t& value);
    bool report();
    bool rows();
    // One row: "lists<TAB>name<TAB>size<TAB>size on disk<TAB>location", from version 2
    // "<TAB>device<TAB>inode<TAB>links" (links 0: not known) and from version 3 "<TAB>modified"
    // (nanoseconds since 1970, or "-" when not known); the buffers hold the
    // unescaped name and location when they need one. A name is one entry of a folder: never
    // empty, "." or "..", without "/" or NUL; anything else would make a path that leads
    // somewhere the row does not say. A path already read is refused.
    bool row(std::string_view line, std::string& nameBuffer, std::string& locationBuffer);
    // "duplicates<TAB>-" when none were computed, else "duplicates<TAB>N" and N groups: a line
    // "size<TAB>hash<TAB>M" and M member lines "row<TAB>file<TAB>storage<TAB>modified" (and
    // "<TAB>shared" for a copy sharing some blocks with an earlier member), the row
    // its 0-based place among the rows. Each row is in one group at most, of its own size; a
    // member's file and storage name an earlier member (or itself) that is its own file and
    // storage, so the groups say the same whoever reads them.
    bool duplicates();
    // Splits a member line into its four fields, or five: the fifth, the bytes a copy shares
    // with an earlier member's blocks, stands only on a member after the first that is its own
    // file and storage (FILE and STORAGE its index), from 1 to the group's size.
    static bool memberFields(std::string_view line, std::string_view (&fields)[5],
                             DuplicateGroups::Member& member, std::uint64_t size,
                             std::uint32_t index);
    static bool parseHash(std::string_view text, DuplicateGroups::Group& group);
    static bool parseHex(std::string_view text, std::uint64_t& value);
    // The folder section: each folder the run entered with its totals, parents before their
    // subfolders, each subfolder right below its parent's line or its siblings' subtrees (the
    // walk's order), so that a line's parent is one of the folders on the way down to it. A root
    // (a starting folder) keeps its whole path as its name, as in a run's store.
    //
    // The rows were given folders by their locations before; each row then moves to the folder of
    // this section with its location, so that a folder's rows and its totals are one folder, as
    // in a run's store.
    bool folders();
    // One folder: "flags<TAB>size<TAB>size on disk<TAB>files<TAB>folders<TAB>path", flags "-",
    // "r" (a root), "i" (incomplete), "ri", "m" (a mount point, not entered) or "u" (a folder
    // that could not be read); the last two below a parent, with zero totals. From version 3,
    // "<TAB>newest" after the folders: the newest time of its files that are no rows, or "-"
    // (always for the last two, which hold nothing the walk looked at).
    bool folder(std::string_view line, std::string& buffer);
    // Leaves the deepest open folder of the folder section: false (with mFolderFault) when more
    // folder lines stood below it than the subfolders it counts. Fewer are a file's right: a
    // results file written before a mount point or an unreadable folder got a line of its own
    // counts them without lines.
    bool closeFolder();
    // The kinds section (from version 3), after the folders: see ResultsKindsSection.
    bool kinds();
    // From version 3, "cleanup<TAB>N" and N lines "place<TAB>key": a reclaimable folder by its
    // 0-based place in the folder section (in the section's order, each once) and its rule's key.
    // A folder the walk did not enter (a mount point, an unreadable folder) is never one, nor is
    // a folder inside another: only the outermost counts.
    bool cleanup();
    // Whether `member`, about to join `group`, names as its file the first earlier member of the
    // same device and inode, or itself when it has none: a member that names another file would
    // show a copy as another name of it (and nothing freed), and the converse a name as a copy.
    // `firstNames` holds the group's files so far by device and inode, with their first member.
    bool ownFile(const DuplicateGroups::Group& group, const DuplicateGroups::Member& member,
                 FirstNames& firstNames) const;
    bool end();
    ResultsLineReader mLines;
    const QString& mName;
    ResultStore& mStore;
    ResultsFile::Contents& mContents;
    ResultsFile::Error& mError;
    bool mCarriageReturn = false;
    int mVersion = 1;
    ResultsFolderTable mFolders;
    ResultsRowTable mRows;
    // The folder section's folders by parent and name, and the path of the last one read with the
    // ids and path lengths of the folders on the way down to it.
    StoreIdTable<FolderId, ResultsFolderTable::Key> mTotalFolders{kNoFolder, {&mStore}};
    std::string mFolderPath;
    std::vector<OpenFolder> mFolderStack;
    // The line of a folder whose count of subfolders its lines below exceed; 0 for none.
    std::int64_t mFolderFault = 0;
    // For each folder the rows were given, the folder of the folder section at its path.
    std::vector<FolderId> mRowFolderTotals;
    // The folders of the folder section by their place in it.
    std::vector<FolderId> mSectionFolders;
    // The store's id of the folder section's first folder, and the line of that section's head.
    FolderId mFirstTotalFolder = 0;
    std::int64_t mFoldersLine = 0;
};

}  // namespace lumbrix
