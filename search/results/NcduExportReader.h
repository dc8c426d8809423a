#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ResultStore.h"
#include "ResultsFile.h"
#include "SearchSettings.h"

class QIODevice;

namespace lumbrix {

// Reads the JSON export that ncdu and gdu write, `[1, MINOR, {METADATA}, FOLDER]` where a folder
// is an array of its own entry's object followed by its files' objects and its subfolders' arrays,
// plain or compressed with gzip or zstd, into a store and the contents beside it as a results file
// of ours fills them: every folder with its totals as the walk counts them (the folder's own entry
// and everything below it, `asize` as the size and `dsize` as the size on disk, a file with several
// names counted once where its `ino` says so, a mount point left out counting nothing), and the
// files above the limit of the listing settings as rows, in both lists as a run would list them.
//
// It streams (RapidJSON's SAX reader, iterative): memory goes to the folders and rows kept, the
// files with several names, and the names of the folders open on the way down, never to the file
// as a whole. Names are bytes as the export holds them, escapes decoded and other bytes kept,
// invalid UTF-8 included. What a hostile file could use is refused with its line and byte: a name
// that is empty, `.` or `..`, holds `/` or NUL, or stands twice in one folder; a starting folder
// that is not a plain absolute path; a number that is not a whole number of 64 bits, or totals
// that pass 64 bits; nesting deeper than kMaxDepth; keys twice in one entry; and anything that is
// not JSON. Keys it does not know are passed over, as the format asks of its readers.
class NcduExportReader {
public:
    // Arrays and objects within each other, the outer array included. A path that deep is beyond
    // anything a folder tree holds in practice, and far from what the memory of the stack costs.
    static constexpr std::size_t kMaxDepth = 65536;

    // `listing` gives the limit and options that choose the rows; its target is not used (the
    // export names its own folder).
    NcduExportReader(QIODevice& device, const QString& name, const SearchSettings& listing,
                     ResultStore& store, ResultsFile::Contents& contents,
                     ResultsFile::Error& error);

    // Whether `device` holds an export by its first bytes (only peeked at): gzip or zstd data, or
    // a JSON array. A results file of ours starts with its signature.
    static bool recognises(QIODevice& device);

    // Reads the whole export; false with the error filled. The store and contents then hold a
    // part of it and are to be thrown away.
    bool run();

    // RapidJSON's SAX events (numbers come as their text). Each returns false, with the error
    // filled, where the export stops making sense.
    bool Null();
    bool Bool(bool value);
    bool Int(int);
    bool Uint(unsigned);
    bool Int64(std::int64_t);
    bool Uint64(std::uint64_t);
    bool Double(double);
    bool RawNumber(const char* text, unsigned length, bool copy);
    bool String(const char* text, unsigned length, bool copy);
    bool StartObject();
    bool Key(const char* text, unsigned length, bool copy);
    bool EndObject(unsigned members);
    bool StartArray();
    bool EndArray(unsigned elements);

    // Where the input stands: bytes read, lines begun and where the current one began.
    struct Position {
        std::uint64_t offset = 0;
        std::uint64_t line = 1;
        std::uint64_t lineStart = 0;
    };

private:
    enum class Value { Null, Bool, Number, String };
    // What the innermost array or object is: the export's outer array, its metadata object, a
    // folder's array, an entry's object, or a value passed over whole.
    enum class Context { Top, Metadata, Folder, Entry, Skipped };
    struct Frame {
        Context context;
        std::uint64_t elements = 0;  // values ended so far in an array
        std::uint32_t depth = 0;     // containers open inside a skipped value
    };
    // The keys of an entry this reader uses.
    enum class Field : unsigned {
        Name,
        Asize,
        Dsize,
        Dev,
        Ino,
        Nlink,
        Hlnkc,
        ReadError,
        Excluded,
        Other
    };
    // One entry's object as read.
    struct Entry {
        std::string name;
        std::uint64_t asize = 0;
        std::uint64_t dsize = 0;
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
        std::uint64_t nlink = 0;
        bool hlnkc = false;
        bool readError = false;
        std::string excluded;
        unsigned seen = 0;  // a bit per Field met
        Position start;     // where its object began
    };
    // A folder open on the way down: its place in the store, what is counted in it so far, the
    // device its entries are on unless they say otherwise, and the names met in it.
    struct Level {
        FolderId id = kNoFolder;
        FolderTotals totals;
        std::uint64_t device = 0;
        std::size_t pathLength = 0;
        bool errorReported = false;
        bool readError = false;
        std::unordered_set<std::string> names;
    };

    bool value(Value type, std::string_view text, bool flag);
    bool entryValue(Value type, std::string_view text, bool flag);
    bool metadataValue(Value type, std::string_view text);
    // A container begins inside the innermost one.
    bool open(bool array);
    // A value inside an array or an object has ended.
    void ended();
    // The entry just read: the folder's own when it is the first of its folder's array.
    bool entryEnded();
    bool folderOpened(Entry& entry, Frame& frame);
    bool fileRead(const Entry& entry);
    bool folderClosed();
    // Whether `name` is a name a folder can hold, and not held yet by the innermost folder.
    bool newName(const Entry& entry);
    bool fail(ResultsFile::Error::Kind kind, const QString& detail = QString());
    bool failAt(const Position& position, ResultsFile::Error::Kind kind, const QString& detail);
    bool malformed(const QString& detail) {
        return fail(ResultsFile::Error::Kind::Malformed, detail);
    }
    void reportUnreadable(Level& level);
    void finishContents();

    QIODevice& mDevice;
    const QString& mName;
    SearchSettings mListing;
    ResultStore& mStore;
    ResultsFile::Contents& mContents;
    ResultsFile::Error& mError;
    Position mPosition;
    bool mFailed = false;
    std::vector<Frame> mFrames;
    std::string mKey;
    Field mField = Field::Other;
    Entry mEntry;
    std::vector<Level> mLevels;
    std::size_t mOpenLevels = 0;
    std::string mPath;
    std::string mRoot;
    std::unordered_set<FileKey, FileKey::Hash> mLinkedFiles;
    FolderTotals mRootTotals;
    std::string mProgram;
    std::string mProgramVersion;
    std::int64_t mTimestamp = -1;
    QStringList mReportLines;
};

}  // namespace lumbrix
