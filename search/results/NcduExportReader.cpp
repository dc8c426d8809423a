/*
 * Reads an ncdu JSON export, plain or compressed, into a ResultStore as if the folders had been
 * walked. run() passes decoded bytes through JsonInput to RapidJSON, which calls back for each
 * value, key, and opening or closing bracket. A stack of frames tells those callbacks where in the
 * export they are, and a separate stack of levels holds the open folders with their totals, names
 * and path. An object's fields gather in mEntry until it closes; it then opens a folder or adds a
 * file, and a closing folder adds its totals to its parent's. The first failure fills mError and
 * stops the parser, and the facts and report are written after a complete parse.
 */
#include "NcduExportReader.h"

#include <rapidjson/reader.h>

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <charconv>

#include "ChunkedArray.h"
#include "CompressedInput.h"
#include "ResultOrder.h"
#include "ResultsFolderTable.h"
#include "SearchReport.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

// The most folders, and the most rows, a store takes from an export: the folders' chunked array
// holds no more.
constexpr std::size_t kMaxEntries = ChunkedArray<FolderId, 12>::kMaxSize;

// The decoded bytes as RapidJSON's input stream, counting lines as they pass so that a fault can
// be named by its line and byte.
class JsonInput {
public:
    using Ch = char;

    // The position belongs to the NcduExportReader and is updated as bytes are taken, so its
    // callbacks can report a fault at the place the parser has reached.
    JsonInput(CompressedInput& input, NcduExportReader::Position& position)
        : mInput(input), mPosition(position) {}

    // '\0' is how RapidJSON is told that the input has ended, so a failed read looks like an end
    // here too and run() has to tell the two apart.
    Ch Peek() {
        if (mNext == mBlock.size() && !refill()) return '\0';
        return mBlock[mNext];
    }
    Ch Take() {
        if (mNext == mBlock.size() && !refill()) return '\0';
        const Ch c = mBlock[mNext++];
        ++mPosition.offset;
        // The offset has already moved past the newline, so it is the offset of the next line's
        // first byte.
        if (c == '\n') {
            ++mPosition.line;
            mPosition.lineStart = mPosition.offset;
        }
        return c;
    }
    std::size_t Tell() const { return std::size_t(mPosition.offset); }

    // Required by the stream concept, never called for a reader that does not parse in place.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    // Whether the stream ended early because the input failed rather than ran out.
    bool failed() const { return mInput.failure() != CompressedInput::Failure::None; }
    // A NUL byte in the data: RapidJSON takes NUL for the end, so the data ends there, refused.
    bool sawNul() const { return mSawNul; }
    // Whether every byte of the data has been taken.
    bool atEnd() { return Peek() == '\0' && !mSawNul; }

private:
    bool refill() {
        std::string_view block;
        // Once a NUL has been seen no further block is fetched, so the data stays ended however
        // often the parser peeks.
        if (mSawNul || !mInput.next(block)) return false;
        if (block.find('\0') != std::string_view::npos) {
            mSawNul = true;
            // The bytes before the NUL are still handed out, so a fault in them is reported first,
            // at its own place.
            block = block.substr(0, block.find('\0'));
            if (block.empty()) return false;
        }
        mBlock = block;
        mNext = 0;
        return true;
    }

    CompressedInput& mInput;
    NcduExportReader::Position& mPosition;
    std::string_view mBlock;
    std::size_t mNext = 0;
    bool mSawNul = false;
};

// The whole text must be used up, so "1.5", "1e3" and "-1" are refused, as is
// 18446744073709551616, which is one more than 64 bits hold. `value` may have been written even
// when this returns false: "1.5" leaves 1 in it.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

// On overflow `total` is left holding the wrapped sum, so a caller that gets false must give up
// the totals. The callers here do so by failing the read.
bool addTo(std::uint64_t& total, std::uint64_t value) {
    return !__builtin_add_overflow(total, value, &total);
}

// Adds what `below` holds to `total`; false when a sum passes what 64 bits hold.
bool addTotals(FolderTotals& total, const FolderTotals& below) {
    // A folder is a lower bound as soon as anything below it is, so the mark travels up with the
    // sums.
    total.incomplete = total.incomplete || below.incomplete;
    return addTo(total.size, below.size) && addTo(total.diskSize, below.diskSize) &&
           addTo(total.files, below.files) && total.files <= ResultStore::kMaxFiles &&
           addTo(total.folders, below.folders);
}

QString keyText(std::string_view key) { return SearchReport::pathText(key); }

}  // namespace

NcduExportReader::NcduExportReader(QIODevice& device, const QString& name,
                                   const SearchSettings& listing, ResultStore& store,
                                   ResultsFile::Contents& contents, ResultsFile::Error& error)
    : mDevice(device),
      mName(name),
      mListing(listing),
      mStore(store),
      mContents(contents),
      mError(error) {
    // finishContents stores these settings with the results, so the observer is let go here and
    // does not live on with them.
    mListing.observer.reset();
}

bool NcduExportReader::recognises(QIODevice& device) {
    // Compressed data is accepted without looking inside; whether it holds an export is settled by
    // run(). Both tests only peek, so the device stays where it was for the real read.
    if (CompressedInput::kindOf(device) != CompressedInput::Kind::Plain) return true;
    const QByteArray head = device.peek(4096);
    for (const char c : head) {
        if (c == '[') return true;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return false;
}

bool NcduExportReader::run() {
    CompressedInput input(mDevice);
    JsonInput stream(input, mPosition);
    rapidjson::Reader reader;
    // The iterative parser keeps its state off the call stack, so deep nesting cannot exhaust it.
    // Numbers arrive as their text, which keeps 64-bit sizes and inode numbers exact.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, *this);
    // The order of these tests matters. A callback that refuses also shows up as a parser error,
    // so its own message must win, and input that failed looks to the parser like JSON cut short,
    // so it is tested before the parser's result.
    if (mFailed) return false;
    if (input.failure() == CompressedInput::Failure::Read) {
        mError.detail = QString::fromStdString(SystemErrorText::text(input.readError()));
        return fail(ResultsFile::Error::Kind::CannotOpen);
    }
    if (input.failure() == CompressedInput::Failure::Corrupt)
        return malformed(QStringLiteral("圧縮されたﾃﾞｰﾀが壊れています"));
    // This is tested even when the parse succeeded, because a NUL after the closing bracket looks
    // to RapidJSON like a proper end.
    if (stream.sawNul()) return malformed(QStringLiteral("NUL ﾊﾞｲﾄがあります"));
    if (result.IsError()) {
        // Nothing that opens as the export's array is not an export at all; an export whose
        // bytes ran out before its end was cut short.
        if (mFrames.empty() && mRoot.empty()) return fail(ResultsFile::Error::Kind::NotResults);
        // With the input used up the export is incomplete; with bytes left over, the parser
        // stopped at a real fault, such as text after the closing bracket.
        if (stream.atEnd()) return fail(ResultsFile::Error::Kind::Truncated);
        return malformed(QStringLiteral("JSON の構文が正しくありません"));
    }
    finishContents();
    return true;
}

// Returns false like the other refusing helpers, so a callback can return the call itself and
// thereby stop the parser.
bool NcduExportReader::fail(ResultsFile::Error::Kind kind, const QString& detail) {
    return failAt(mPosition, kind, detail);
}

bool NcduExportReader::failAt(const Position& position, ResultsFile::Error::Kind kind,
                              const QString& detail) {
    // The first failure is kept; a later one would describe a consequence of it.
    if (mFailed) return false;
    mFailed = true;
    mError.kind = kind;
    mError.file = mName;
    mError.line = std::int64_t(position.line);
    // The column counts bytes from 1: with a line starting at offset 100 and the position at 104,
    // it is 5.
    mError.column = std::int64_t(position.offset - position.lineStart) + 1;
    // An empty detail leaves the field alone, because run() sets the system's error text before it
    // calls fail.
    if (!detail.isEmpty()) mError.detail = detail;
    return false;
}

bool NcduExportReader::Null() { return value(Value::Null, {}, false); }
bool NcduExportReader::Bool(bool flag) { return value(Value::Bool, {}, flag); }
// Never called: numbers come as their text.
bool NcduExportReader::Int(int) { return value(Value::Number, "-", false); }
// The text "-" is no number to parseNumber, so a value coming this way would be refused where a
// size is wanted.
bool NcduExportReader::Uint(unsigned) { return value(Value::Number, "-", false); }
bool NcduExportReader::Int64(std::int64_t) { return value(Value::Number, "-", false); }
bool NcduExportReader::Uint64(std::uint64_t) { return value(Value::Number, "-", false); }
bool NcduExportReader::Double(double) { return value(Value::Number, "-", false); }

// The text belongs to the parser and lasts for this call, so what must be kept is parsed or copied
// before returning.
bool NcduExportReader::RawNumber(const char* text, unsigned length, bool) {
    return value(Value::Number, std::string_view(text, length), false);
}

bool NcduExportReader::String(const char* text, unsigned length, bool) {
    return value(Value::String, std::string_view(text, length), false);
}

// Handles any value that is not an array or object, by the innermost open frame. A value outside
// any array means the data is no export. Values in skipped parts return early, since elements
// there are not counted.
bool NcduExportReader::value(Value type, std::string_view text, bool flag) {
    if (mFrames.empty()) return fail(ResultsFile::Error::Kind::NotResults);
    Frame& frame = mFrames.back();
    switch (frame.context) {
        case Context::Skipped:
            return true;
        case Context::Top:
            // The format's major version first, then its minor version; later elements are a
            // newer minor version's to define.
            if (frame.elements == 0 && (type != Value::Number || text != "1"))
                return fail(ResultsFile::Error::Kind::NotResults);
            if (frame.elements == 1 && type != Value::Number)
                return malformed(QStringLiteral("形式の版が数ではありません"));
            // Elements 2 and 3 are the metadata object and the root folder's array, which arrive
            // through open() and not here.
            if (frame.elements == 2 || frame.elements == 3)
                return malformed(QStringLiteral("ﾒﾀﾃﾞｰﾀかﾌｫﾙﾀﾞがあるべき所に値があります"));
            ended();
            return true;
        case Context::Folder:
            return malformed(QStringLiteral("ﾌｫﾙﾀﾞの配列に数や文字列があります"));
        case Context::Metadata:
            if (!metadataValue(type, text)) return false;
            ended();
            return true;
        case Context::Entry:
            if (!entryValue(type, text, flag)) return false;
            ended();
            return true;
    }
    return true;
}

// Metadata is a convenience, so an unknown key, a wrong type or an unusable time is passed over
// and does not refuse the export. Names are cut at 64 bytes.
bool NcduExportReader::metadataValue(Value type, std::string_view text) {
    std::uint64_t number = 0;
    if (mKey == "progname" && type == Value::String) mProgram.assign(text, 0, 64);
    if (mKey == "progver" && type == Value::String) mProgramVersion.assign(text, 0, 64);
    // The bound of 2^40 seconds, more than 30,000 years, lets the value fit the signed type it is
    // cast to.
    if (mKey == "timestamp" && type == Value::Number && parseNumber(text, number) &&
        number < (std::uint64_t{1} << 40))
        mTimestamp = std::int64_t(number);
    return true;
}

// Stores a value in the field that Key() chose just before. A known field with the wrong type is
// refused, because a size or link count taken wrongly would spoil the totals.
bool NcduExportReader::entryValue(Value type, std::string_view text, bool flag) {
    Entry& entry = mEntry;
    const auto number = [&](std::uint64_t& target) {
        return (type == Value::Number && parseNumber(text, target)) ||
               malformed(QStringLiteral("「%1」の値が 0 から 2^64-1 までの整数ではありません")
                             .arg(keyText(mKey)));
    };
    const auto boolean = [&](bool& target) {
        if (type != Value::Bool)
            return malformed(QStringLiteral("「%1」の値が true か false ではありません")
                                 .arg(keyText(mKey)));
        target = flag;
        return true;
    };
    const auto string = [&](std::string& target) {
        if (type != Value::String)
            return malformed(QStringLiteral("「%1」の値が文字列ではありません").arg(keyText(mKey)));
        target.assign(text);
        return true;
    };
    switch (mField) {
        case Field::Name:
            return string(entry.name);
        case Field::Asize:
            return number(entry.asize);
        case Field::Dsize:
            return number(entry.dsize);
        case Field::Dev:
            return number(entry.dev);
        case Field::Ino:
            return number(entry.ino);
        case Field::Nlink:
            return number(entry.nlink);
        case Field::Hlnkc:
            return boolean(entry.hlnkc);
        case Field::ReadError:
            return boolean(entry.readError);
        case Field::Excluded:
            return string(entry.excluded);
        case Field::Other:
            // Keys this reader does not know may hold anything, so exports with additional fields
            // still load.
            return true;
    }
    return true;
}

bool NcduExportReader::Key(const char* text, unsigned length, bool) {
    mKey.assign(text, length);
    // Inside a skipped object mField is left as it was, so a nested "name" or "asize" cannot reach
    // the entry around it.
    if (mFrames.back().context != Context::Entry) return true;
    static constexpr std::pair<std::string_view, Field> kFields[] = {
        {"name", Field::Name},   {"asize", Field::Asize}, {"dsize", Field::Dsize},
        {"dev", Field::Dev},     {"ino", Field::Ino},     {"nlink", Field::Nlink},
        {"hlnkc", Field::Hlnkc}, {"read_error", Field::ReadError}, {"excluded", Field::Excluded}};
    mField = Field::Other;
    for (const auto& [key, field] : kFields)
        if (mKey == key) mField = field;
    if (mField == Field::Other) return true;
    // One bit per field both catches a repeated key and later tells a field that was given from
    // one at its default, such as a "dev" of 0 from no "dev".
    const unsigned bit = 1u << unsigned(mField);
    if (mEntry.seen & bit)
        return malformed(QStringLiteral("「%1」が 2 回あります").arg(keyText(mKey)));
    mEntry.seen |= bit;
    return true;
}

bool NcduExportReader::StartObject() { return open(false); }
bool NcduExportReader::StartArray() { return open(true); }

bool NcduExportReader::open(bool array) {
    // The outermost value must be an array; its frame stays at the bottom of the stack until the
    // export ends.
    if (mFrames.empty()) {
        if (!array) return fail(ResultsFile::Error::Kind::NotResults);
        mFrames.push_back({Context::Top});
        return true;
    }
    Frame& frame = mFrames.back();
    // A skipped part uses one frame and counts its inner nesting in `depth`, so the two are added
    // to get the true depth. The limit thus holds in skipped parts too.
    if (mFrames.size() + frame.depth >= kMaxDepth)
        return malformed(QStringLiteral("入れ子が %1 段より深くなっています").arg(kMaxDepth));
    if (frame.context == Context::Skipped) {
        ++frame.depth;
        return true;
    }
    switch (frame.context) {
        case Context::Top:
            // The element count says what is due: 0 and 1 are the version numbers, 2 the metadata,
            // 3 the root folder. From 4 on, arrays and objects are skipped.
            if (frame.elements == 0) return fail(ResultsFile::Error::Kind::NotResults);
            if (frame.elements == 1)
                return malformed(QStringLiteral("形式の版が数ではありません"));
            if (frame.elements == 2 && !array) {
                mFrames.push_back({Context::Metadata});
                return true;
            }
            if (frame.elements == 3 && array) {
                mFrames.push_back({Context::Folder});
                return true;
            }
            if (frame.elements < 4)
                return malformed(array ? QStringLiteral("ﾒﾀﾃﾞｰﾀがｵﾌﾞｼﾞｪｸﾄではありません")
                                       : QStringLiteral("ﾌｫﾙﾀﾞが配列ではありません"));
            break;
        case Context::Folder:
            // A folder's array starts with the object describing the folder itself, so a
            // subfolder's array cannot come first.
            if (frame.elements == 0 && array)
                return malformed(QStringLiteral("ﾌｫﾙﾀﾞの配列がﾌｫﾙﾀﾞ自身のｵﾌﾞｼﾞｪｸﾄで始まっていません"));
            if (array) {
                mFrames.push_back({Context::Folder});
            } else {
                // One mEntry is enough because entries do not nest: an object inside an entry is
                // opened as skipped. It must be reset here, or fields from the entry before would
                // carry over.
                mEntry = Entry();
                // The iterative reader tells of an object before it takes its "{".
                mEntry.start = mPosition;
                mFrames.push_back({Context::Entry});
            }
            return true;
        case Context::Entry:
            // Name, sizes and the other known fields take plain values; an array or object is
            // allowed under an unknown key and skipped.
            if (mField != Field::Other)
                return malformed(
                    QStringLiteral("「%1」の値が配列かｵﾌﾞｼﾞｪｸﾄになっています").arg(keyText(mKey)));
            break;
        case Context::Metadata:
        case Context::Skipped:
            break;
    }
    mFrames.push_back({Context::Skipped});
    return true;
}

// Called once an element is complete, with its container's frame on top of the stack. The counts
// kept here decide what may follow in the export's array and whether a folder's own entry has been
// read.
void NcduExportReader::ended() {
    Frame& frame = mFrames.back();
    if (frame.context == Context::Top || frame.context == Context::Folder) ++frame.elements;
    mField = Field::Other;
}

bool NcduExportReader::EndObject(unsigned) {
    Frame& frame = mFrames.back();
    if (frame.context == Context::Skipped && frame.depth > 0) {
        --frame.depth;
        return true;
    }
    // The context is copied because the pop ends the frame's life. The pop comes before
    // entryEnded, which expects the folder around the entry on top of the stack.
    const Context context = frame.context;
    mFrames.pop_back();
    if (context == Context::Entry && !entryEnded()) return false;
    if (!mFrames.empty()) ended();
    return true;
}

bool NcduExportReader::EndArray(unsigned) {
    Frame& frame = mFrames.back();
    // Inner brackets of a skipped part just lower its depth. At depth 0 the bracket closes the
    // skipped part itself and falls through to the pop below.
    if (frame.context == Context::Skipped && frame.depth > 0) {
        --frame.depth;
        return true;
    }
    if (frame.context == Context::Top && frame.elements == 0)
        return fail(ResultsFile::Error::Kind::NotResults);
    // An array that ends with fewer than 4 elements has no root folder: "[1,2,{}]" stops at 3.
    if (frame.context == Context::Top && frame.elements < 4)
        return malformed(QStringLiteral("ﾌｫﾙﾀﾞがありません"));
    // folderClosed reads this folder's element count, so here the frame is popped after the call.
    // A folder turned into a skipped one does not get there, which is right because it opened no
    // level.
    if (frame.context == Context::Folder && !folderClosed()) return false;
    mFrames.pop_back();
    if (!mFrames.empty()) ended();
    return true;
}

bool NcduExportReader::entryEnded() {
    Entry& entry = mEntry;
    if (!(entry.seen & (1u << unsigned(Field::Name))))
        return failAt(entry.start, ResultsFile::Error::Kind::Malformed,
                      QStringLiteral("名前 (name) がありません"));
    Frame& folder = mFrames.back();
    // ended() has not counted this object yet, so a count of 0 means it is the first in the array
    // and describes the folder; later objects are files.
    if (folder.elements == 0) return folderOpened(entry, folder);
    return fileRead(entry);
}

// Checks a name against the folder that is open now, so it must run before a subfolder opens its
// own level. The root does not pass through here: its name is a path with slashes.
bool NcduExportReader::newName(const Entry& entry) {
    const std::string_view name = entry.name;
    const auto refuse = [&](const QString& why) {
        return failAt(entry.start, ResultsFile::Error::Kind::Malformed,
                      QStringLiteral("名前「%1」%2").arg(SearchReport::pathText(name), why));
    };
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return refuse(QStringLiteral("はﾌｫﾙﾀﾞの中の名前になりません"));
    if (name.size() > ByteArena::kMaxLength) return refuse(QStringLiteral("が長すぎます"));
    // Files, subfolders and excluded entries share one set, as they share one directory on disk,
    // so a file and a folder of the same name are refused as well.
    if (!mLevels[mOpenLevels - 1].names.insert(entry.name).second)
        return refuse(QStringLiteral("が同じﾌｫﾙﾀﾞに 2 回あります"));
    return true;
}

// Takes the first object of a folder's array and opens a level for it. `frame` is that array's
// frame, whose context is changed when the folder's contents are to be passed over.
bool NcduExportReader::folderOpened(Entry& entry, Frame& frame) {
    const bool root = mOpenLevels == 0;
    if (root && !mRoot.empty())
        return failAt(entry.start, ResultsFile::Error::Kind::Malformed,
                      QStringLiteral("最上位のﾌｫﾙﾀﾞが 2 つあります"));
    // Paths of all other folders are built onto the root's, so it must be a plain absolute path
    // and cannot itself be excluded.
    if (root && (!entry.excluded.empty() || !ResultsFolderTable::plainPath(entry.name) ||
                 entry.name.size() > ByteArena::kMaxLength))
        return failAt(entry.start, ResultsFile::Error::Kind::Malformed,
                      QStringLiteral("検索ﾌｫﾙﾀﾞ「%1」が絶対ﾊﾟｽではありません")
                          .arg(SearchReport::pathText(entry.name)));
    if (!root && !newName(entry)) return false;
    if (mStore.folderCount() >= kMaxEntries)
        return malformed(QStringLiteral("ﾌｫﾙﾀﾞが多すぎます"));
    const bool hasDev = entry.seen & (1u << unsigned(Field::Dev));
    if (!entry.excluded.empty()) {
        // Not entered: a mount point counts as a folder holding nothing, as the walk counts one;
        // anything left out by its own rules is not counted at all. Its contents, if any, are
        // passed over.
        frame.context = Context::Skipped;
        if (entry.excluded != "othfs" && entry.excluded != "otherfs" &&
            entry.excluded != "kernfs")
            return true;
        Level& parent = mLevels[mOpenLevels - 1];
        ++parent.totals.folders;
        FolderTotals totals;
        totals.skipped = FolderTotals::Skipped::OtherMount;
        // The mount point gets totals of its own, holding zeros and the reason, so it is told
        // apart from a folder that has no totals.
        mStore.setFolderTotals(mStore.addFolder(parent.id, entry.name), totals);
        mReportLines << SearchReport::mountSkipLine(
            (mPath == "/" ? mPath : mPath + '/') + entry.name);
        return true;
    }
    // Closed levels stay in the vector for reuse, and mOpenLevels says how many are live. Growing
    // the vector can move the levels, so references into it are taken after this line.
    if (mOpenLevels == mLevels.size()) mLevels.emplace_back();
    Level& level = mLevels[mOpenLevels];
    level.names.clear();
    level.totals = {};
    // The folder's own entry has a size too, and its total starts from it. A folder is not in its
    // own folder count; the parent counts it instead.
    level.totals.size = entry.asize;
    level.totals.diskSize = entry.dsize;
    level.errorReported = false;
    level.readError = entry.readError;
    if (root) {
        mRoot = entry.name;
        mPath = entry.name;
        level.id = mStore.addFolder(kNoFolder, entry.name);
        level.device = entry.dev;
    } else {
        Level& parent = mLevels[mOpenLevels - 1];
        ++parent.totals.folders;
        level.id = mStore.addFolder(parent.id, entry.name);
        // A folder without "dev" lies on its parent's device. Files use this value to tell equal
        // inode numbers on different devices apart.
        level.device = hasDev ? entry.dev : parent.device;
        if (mPath != "/") mPath += '/';
        mPath += entry.name;
    }
    // mPath is one string shared by the open levels, and each notes where its part ends: "/data"
    // ends at 5, and "a" below it at 7, for "/data/a".
    level.pathLength = mPath.size();
    ++mOpenLevels;
    // This comes after the path is complete, since the report line takes the folder's path from
    // it.
    if (entry.readError) reportUnreadable(level);
    return true;
}

void NcduExportReader::reportUnreadable(Level& level) {
    // The totals are marked on each call, while the report names a folder once, however many of
    // its files could not be read.
    level.totals.incomplete = true;
    if (level.errorReported) return;
    level.errorReported = true;
    mReportLines << SearchReport::searchErrorLine(std::string_view(mPath).substr(0, level.pathLength));
}

bool NcduExportReader::fileRead(const Entry& entry) {
    // The name is checked before the exclusion, so an excluded file still takes up its name in the
    // folder. After that it is neither counted nor listed.
    if (!newName(entry)) return false;
    if (!entry.excluded.empty()) return true;
    Level& level = mLevels[mOpenLevels - 1];
    const std::uint64_t device =
        entry.seen & (1u << unsigned(Field::Dev)) ? entry.dev : level.device;
    const bool hasIno = entry.seen & (1u << unsigned(Field::Ino));
    // A file that could not be looked at counts as one whose size is not known, as the walk
    // counts it, and makes its folder's totals a lower bound.
    if (entry.readError) reportUnreadable(level);
    FolderTotals file;
    file.files = 1;
    // The inode number is needed to recognise a second name, so without "ino" a file is counted as
    // a separate one even if it says it has more links.
    const bool linked = hasIno && (entry.hlnkc || entry.nlink > 1);
    if (!entry.readError) {
        // Another name of a file counted already adds nothing.
        if (linked && !mLinkedFiles.insert(FileKey{device, entry.ino}).second) file.files = 0;
        // file.files is 1 or 0 here, so the product keeps or drops the size: two names of one
        // 4096-byte file add 4096 and then 0. Both names can still get a row below.
        file.size = file.files * entry.asize;
        file.diskSize = file.files * entry.dsize;
    }
    if (!addTotals(level.totals, file))
        return failAt(entry.start, ResultsFile::Error::Kind::Malformed,
                      QStringLiteral("ﾌｫﾙﾀﾞの合計が 64 ﾋﾞｯﾄを超えます"));
    // An unreadable file has been counted by now but has no known size, so it gets no row.
    if (entry.readError) return true;
    const std::uint64_t limit = mListing.limitBytes();
    // The limit itself counts as small: with a limit of 1000 bytes a file of 1000 is left out and
    // one of 1001 is listed. Totals were added above, so they include the small files.
    if (mListing.skipSmall && entry.asize <= limit) return true;
    if (mStore.rowCount() >= kMaxEntries) return malformed(QStringLiteral("ﾌｧｲﾙが多すぎます"));
    FileIdentity identity;
    if (hasIno) {
        // When no link count was given, a file marked as hard-linked is taken to have 2 names and
        // any other 1. The count is capped at 65535 before it is narrowed. A file without an inode
        // number keeps the default identity.
        const std::uint64_t links = entry.nlink > 0 ? entry.nlink : entry.hlnkc ? 2 : 1;
        identity = {device, entry.ino, std::uint32_t(std::min<std::uint64_t>(links, 65535))};
    }
    const RowId row = mStore.addRow(level.id, entry.name, entry.asize, entry.dsize, identity);
    mContents.sizeList.push_back(row);
    // The second list goes by size on disk, with the same limit: at 1000 bytes, a file of 5000
    // that takes up 800 on disk is in the first list alone. The store and the contents both record
    // the entry and must stay in step.
    if (mListing.wantCompressed && !(mListing.skipSmall && entry.dsize <= limit)) {
        mStore.addToSecondList(row);
        mContents.secondList.push_back(row);
    }
    return true;
}

bool NcduExportReader::folderClosed() {
    Frame& frame = mFrames.back();
    if (frame.elements == 0)
        return malformed(QStringLiteral("ﾌｫﾙﾀﾞの配列が空です"));
    // The level is no longer open after this, but its data stays valid because the vector does not
    // shrink.
    Level& level = mLevels[--mOpenLevels];
    // A folder that could not be read holds nothing but its own entry; it is one the walk could
    // not open, and is marked as one. A folder read in part keeps what was read.
    if (level.readError && frame.elements == 1 && mOpenLevels != 0)
        level.totals.skipped = FolderTotals::Skipped::Unreadable;
    mStore.setFolderTotals(level.id, level.totals);
    // The root has no parent to add to; its totals are kept for the report's summary line.
    if (mOpenLevels == 0) {
        mRootTotals = level.totals;
        return true;
    }
    Level& parent = mLevels[mOpenLevels - 1];
    // The subfolder itself was added to the parent's folder count when it opened, so this adds
    // what lies below it: for "/data/a/b", "a" ends with 1 folder and "/data" with 1 + 1 = 2.
    if (!addTotals(parent.totals, level.totals))
        return malformed(QStringLiteral("ﾌｫﾙﾀﾞの合計が 64 ﾋﾞｯﾄを超えます"));
    // Cuts the shared path back to the parent's, ready for the next subfolder.
    mPath.resize(parent.pathLength);
    return true;
}

void NcduExportReader::finishContents() {
    ResultsFacts& facts = mContents.facts;
    // The computer and version fields are emptied because the export's data supplies neither; the
    // program that wrote it goes into `exporter`.
    facts.computer.clear();
    facts.settings = mListing;
    // The searched folder is the export's root, whatever target the listing settings had.
    facts.settings.target = SearchSettings::Folder{mRoot};
    if (mTimestamp >= 0) {
        // The export carries one time, so it stands for both the start and the end.
        facts.started = facts.ended = QDateTime::fromSecsSinceEpoch(mTimestamp);
    } else if (const auto* file = qobject_cast<const QFileDevice*>(&mDevice)) {
        // An export without its time was written when its file was: a results file saved from
        // these results needs a time, and its reader refuses one without.
        const QDateTime written = file->fileTime(QFileDevice::FileModificationTime);
        if (written.isValid()) facts.started = facts.ended = written.toUTC();
    }
    facts.version.clear();
    // An export that does not name its program is credited to ncdu, whose format it is. The
    // version follows after a space when there is one.
    facts.exporter = mProgram.empty() ? std::string("ncdu") : mProgram;
    if (!mProgramVersion.empty()) facts.exporter += ' ' + mProgramVersion;

    QStringList report;
    // The time is shown in the user's own time zone, and a text saying it is unknown stands in
    // when neither the export nor the file gave one.
    const QString when = facts.ended.isValid()
                             ? facts.ended.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                             : QStringLiteral("日時不明");
    report << QStringLiteral("%1 のｴｸｽﾎﾟｰﾄ (%2)").arg(SearchReport::pathText(facts.exporter), when)
           << QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です").arg(SearchReport::pathText(mRoot));
    // The lines about mounts and unreadable folders were gathered in reading order and go between
    // the heading and the counts, which are known only now.
    report << mReportLines << QString()
           << SearchReport::totalsLine(std::int64_t(mRootTotals.folders),
                                       std::int64_t(mRootTotals.files))
           << SearchReport::sizeCountLine(std::int64_t(mStore.rowCount()));
    // This line appears whenever the second list was asked for, even with a count of 0, while the
    // line on linked files is left out when there are none.
    if (mListing.wantCompressed)
        report << SearchReport::compressedCountLine(std::int64_t(mStore.secondListCount()));
    if (const std::size_t linked = mStore.linkedRows(mStore.rowCount()); linked != 0)
        report << SearchReport::linkedCountLine(std::int64_t(linked));
    mContents.report = report.join(u'\n');
    mReportLines.clear();
}

}  // namespace lumbrix
