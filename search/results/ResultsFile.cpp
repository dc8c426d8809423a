#include "ResultsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BlockWriter.h"
#include "EscapedLocations.h"
#include "LineEscape.h"
#include "SafeSave.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

constexpr std::string_view kSignature = "Lumbrix results ";
constexpr std::size_t kBlock = 256 * 1024;
// No line a results file writes comes near this (a name is at most 64 KiB); a longer one is not
// ours, and is refused before it takes the memory.
constexpr std::size_t kMaxLine = 4 * 1024 * 1024;
constexpr char kListsSize = '1';
constexpr char kListsSecond = '2';

// The option words of the "options" line; each stands for a setting that is on.
constexpr std::string_view kAll = "all";
constexpr std::string_view kCompressed = "compressed";
constexpr std::string_view kRemovable = "removable";
constexpr std::string_view kNetwork = "network";
constexpr std::string_view kCdRom = "cdrom";

template <typename T>
bool parseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

// Hands out the file's lines one at a time from a block buffer, without their newline.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : mDevice(device) {}
    std::int64_t lineNumber() const { return mLine; }
    // The next line; false at the end of the file. A last line without its newline is not
    // complete (`complete()` turns false), nor is one longer than kMaxLine (`tooLong()`).
    bool next(std::string_view& line) {
        for (;;) {
            const char* start = mBuffer.data() + mPos;
            const char* newline =
                static_cast<const char*>(std::memchr(start, '\n', mBuffer.size() - mPos));
            if (newline) {
                line = std::string_view(start, std::size_t(newline - start));
                mPos += line.size() + 1;
                ++mLine;
                return true;
            }
            if (mBuffer.size() - mPos > kMaxLine) {
                ++mLine;
                mTooLong = true;
                return false;
            }
            mBuffer.erase(0, mPos);
            mPos = 0;
            const std::size_t kept = mBuffer.size();
            mBuffer.resize(kept + kBlock);
            const qint64 got = mDevice.read(mBuffer.data() + kept, qint64(kBlock));
            mBuffer.resize(kept + std::size_t(std::max<qint64>(got, 0)));
            if (got < 0) {
                mReadFailed = true;
                mReadError = errno;
            }
            if (got <= 0) {
                if (!mBuffer.empty()) {
                    ++mLine;
                    mIncomplete = true;
                }
                return false;
            }
        }
    }
    bool tooLong() const { return mTooLong; }
    bool incomplete() const { return mIncomplete; }
    bool readFailed() const { return mReadFailed; }
    // The errno value of the read that failed.
    int readError() const { return mReadError; }

private:
    QIODevice& mDevice;
    std::string mBuffer;
    std::size_t mPos = 0;
    std::int64_t mLine = 0;
    bool mTooLong = false;
    bool mIncomplete = false;
    bool mReadFailed = false;
    int mReadError = 0;
};

// The bytes `field` stands for: the field itself when it holds no escape, else their copy in
// `buffer`. False for a field the escaping rule never writes.
bool unescaped(std::string_view field, std::string& buffer, std::string_view& bytes) {
    if (field.find('\\') == std::string_view::npos) {
        bytes = field;
        return true;
    }
    buffer.clear();
    if (!LineEscape::appendUnescaped(buffer, field)) return false;
    bytes = buffer;
    return true;
}

// Splits `line` at tabs into exactly `count` fields; false for another number of fields.
template <std::size_t N>
bool splitFields(std::string_view line, std::string_view (&fields)[N]) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t tab = i + 1 < N ? line.find('\t', start) : std::string_view::npos;
        if (i + 1 < N && tab == std::string_view::npos) return false;
        fields[i] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
        start = tab + 1;
    }
    return fields[N - 1].find('\t') == std::string_view::npos;
}

// Ids of the store found by their parent (or folder) and name, each once, in an open-addressing
// table of 4-byte slots that stays at most three quarters full; the names stay in the store.
// `KeyOf` gives an id's (parent, name).
template <typename Id, typename KeyOf>
class IdTable {
public:
    IdTable(Id empty, KeyOf keyOf) : mEmpty(empty), mKeyOf(keyOf), mSlots(1024, empty) {}

    // The id under (`parent`, `name`); empty() when there is none, and `slot` is then where it
    // would go, for insert().
    Id find(std::uint32_t parent, std::string_view name, std::size_t& slot) const {
        const std::size_t mask = mSlots.size() - 1;
        for (slot = hash(parent, name) & mask; mSlots[slot] != mEmpty; slot = (slot + 1) & mask) {
            const auto [otherParent, otherName] = mKeyOf(mSlots[slot]);
            if (otherParent == parent && otherName == name) return mSlots[slot];
        }
        return mEmpty;
    }
    // Puts `id` into the `slot` find() gave for its key.
    void insert(std::size_t slot, Id id) {
        mSlots[slot] = id;
        if (++mUsed * 4 > mSlots.size() * 3) grow();
    }
    Id empty() const { return mEmpty; }

private:
    static std::size_t hash(std::uint32_t parent, std::string_view name) {
        return std::hash<std::string_view>()(name) ^ (std::size_t(parent) * 0x9e3779b97f4a7c15ull);
    }
    void grow() {
        std::vector<Id> slots(mSlots.size() * 2, mEmpty);
        const std::size_t mask = slots.size() - 1;
        for (const Id id : mSlots) {
            if (id == mEmpty) continue;
            const auto [parent, name] = mKeyOf(id);
            std::size_t slot = hash(parent, name) & mask;
            while (slots[slot] != mEmpty) slot = (slot + 1) & mask;
            slots[slot] = id;
        }
        mSlots.swap(slots);
    }

    Id mEmpty;
    KeyOf mKeyOf;
    std::vector<Id> mSlots;
    std::size_t mUsed = 0;
};

// A folder's key: its parent and its name.
struct FolderKey {
    const ResultStore* store;
    std::pair<FolderId, std::string_view> operator()(FolderId folder) const {
        return {store->parentFolder(folder), store->folderName(folder)};
    }
};

// A row's key: its folder and its name.
struct RowKey {
    const ResultStore* store;
    std::pair<FolderId, std::string_view> operator()(RowId row) const {
        return {store->folder(row), store->name(row)};
    }
};

// Turns each location read into a folder of the store, each folder once: a location is split
// into its parts, and each part is looked up below its parent among the folders made so far, so
// rows may come in any order and a folder read again is the same folder. Rows of one folder
// mostly follow each other, so the last location is remembered whole.
class FolderTable {
public:
    explicit FolderTable(ResultStore& store) : mStore(store), mFolders(kNoFolder, {&store}) {}

    // The folder whose path is exactly `location`; false when `location` is not a path a search
    // lists files in: "/" or "/" followed by parts joined by single "/", none of them empty, "."
    // or "..", nor longer than a store can hold. Anything else names a folder in more than one
    // way, or one that depends on where it is read.
    bool folderOf(std::string_view location, FolderId& folder) {
        if (mLast != kNoFolder && location == mLastPath) {
            folder = mLast;
            return true;
        }
        if (location.empty() || location.front() != '/') return false;
        folder = child(kNoFolder, "/");
        if (location.size() > 1) {
            for (std::size_t start = 1; start <= location.size();) {
                std::size_t end = location.find('/', start);
                if (end == std::string_view::npos) end = location.size();
                const std::string_view part = location.substr(start, end - start);
                if (part.empty() || part == "." || part == ".." ||
                    part.size() > ByteArena::kMaxLength)
                    return false;
                folder = child(folder, part);
                start = end + 1;
            }
        }
        mLast = folder;
        mLastPath.assign(location);
        return true;
    }

    // The folder made for `location`, a path folderOf() took; kNoFolder when no row is there.
    FolderId find(std::string_view location) const {
        std::size_t slot = 0;
        FolderId folder = mFolders.find(kNoFolder, "/", slot);
        for (std::size_t start = 1; folder != kNoFolder && start < location.size();) {
            std::size_t end = location.find('/', start);
            if (end == std::string_view::npos) end = location.size();
            folder = mFolders.find(folder, location.substr(start, end - start), slot);
            start = end + 1;
        }
        return folder;
    }

private:
    // The folder `name` below `parent`, made when there is none yet.
    FolderId child(FolderId parent, std::string_view name) {
        std::size_t slot = 0;
        FolderId folder = mFolders.find(parent, name, slot);
        if (folder != kNoFolder) return folder;
        folder = mStore.addFolder(parent, name);
        mFolders.insert(slot, folder);
        return folder;
    }

    ResultStore& mStore;
    IdTable<FolderId, FolderKey> mFolders;
    FolderId mLast = kNoFolder;
    std::string mLastPath;
};

// The rows read so far by their folder and name, each once: a path that comes again is refused,
// since it would be counted twice (unchanged and gone) by a comparison. The check costs 4 to 11
// bytes a row (16 while the table grows) and keeps reading linear.
class RowTable {
public:
    explicit RowTable(const ResultStore& store) : mStore(store), mRows(~RowId(0), {&store}) {}

    // Adds `row`; false when a row of the same folder and name is there already.
    bool add(RowId row) {
        std::size_t slot = 0;
        if (mRows.find(mStore.folder(row), mStore.name(row), slot) != mRows.empty()) return false;
        mRows.insert(slot, row);
        return true;
    }

private:
    const ResultStore& mStore;
    IdTable<RowId, RowKey> mRows;
};

// The reading of one file, line by line; each step returns false with the error filled.
class Reader {
public:
    Reader(QIODevice& device, const QString& name, ResultStore& store,
           ResultsFile::Contents& contents, ResultsFile::Error& error)
        : mLines(device),
          mName(name),
          mStore(store),
          mContents(contents),
          mError(error),
          mFolders(store),
          mRows(store) {}

    bool run() {
        std::string_view line;
        // Not nextLine(): a first line in CR LF is simply not the signature.
        if (!mLines.next(line)) {
            if (mLines.lineNumber() == 0 && !mLines.readFailed()) {
                // An empty file: the signature of line 1 is missing.
                fail(ResultsFile::Error::Kind::NotResults);
                mError.line = 1;
                return false;
            }
            return failLine();
        }
        if (!line.starts_with(kSignature)) return fail(ResultsFile::Error::Kind::NotResults);
        int version = 0;
        if (!parseNumber(line.substr(kSignature.size()), version) || version < 1)
            return fail(ResultsFile::Error::Kind::NotResults);
        if (version > ResultsFile::kVersion) {
            mError.detail = QString::number(version);
            return fail(ResultsFile::Error::Kind::NewerVersion);
        }
        mVersion = version;
        return facts() && report() && rows() && (version < 2 || (folders() && duplicates())) &&
               end();
    }

private:
    // The next line, as LineReader::next. A line ending in a carriage return was given CR LF
    // endings by another program (the writer escapes every CR): refused, with the error filled.
    bool nextLine(std::string_view& line) {
        if (!mLines.next(line)) return false;
        if (!line.empty() && line.back() == '\r') {
            mCarriageReturn = true;
            return false;
        }
        return true;
    }
    bool failRead() {
        mError.detail = QString::fromStdString(SystemErrorText::text(mLines.readError()));
        return fail(ResultsFile::Error::Kind::CannotOpen);
    }
    bool fail(ResultsFile::Error::Kind kind) {
        mError.kind = kind;
        mError.file = mName;
        mError.line = mLines.lineNumber();
        return false;
    }
    // The file ended, or gave a line it could not have written, where a line was expected.
    bool failLine() {
        if (mLines.readFailed()) return failRead();
        if (mLines.tooLong() || mCarriageReturn) return fail(ResultsFile::Error::Kind::Malformed);
        if (!mLines.incomplete()) {
            // Cut at a line's end: the fault is the line that is missing.
            mError.line = mLines.lineNumber() + 1;
            mError.kind = ResultsFile::Error::Kind::Truncated;
            mError.file = mName;
            return false;
        }
        return fail(ResultsFile::Error::Kind::Truncated);
    }

    // The line "key<TAB>value"; false (with the error) for a missing or different line.
    bool keyed(std::string_view key, std::string_view& value) {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '\t')
            return fail(ResultsFile::Error::Kind::Malformed);
        value = line.substr(key.size() + 1);
        return true;
    }
    bool keyedText(std::string_view key, std::string& text) {
        std::string_view value;
        if (!keyed(key, value)) return false;
        text.clear();
        return (LineEscape::appendUnescaped(text, value) && text.find('\0') == std::string::npos) ||
               fail(ResultsFile::Error::Kind::Malformed);
    }
    bool keyedTime(std::string_view key, QDateTime& time) {
        std::string_view value;
        if (!keyed(key, value)) return false;
        time = QDateTime::fromString(QString::fromLatin1(value.data(), qsizetype(value.size())),
                                     Qt::ISODateWithMs);
        return time.isValid() || fail(ResultsFile::Error::Kind::Malformed);
    }

    bool facts() {
        ResultsFacts& facts = mContents.facts;
        SearchSettings& settings = facts.settings;
        std::string_view value;
        if (!keyedText("computer", facts.computer) || !keyed("target", value)) return false;
        std::string_view target[2];
        std::string targetText;
        if (!splitFields(value, target) || (target[0] != "0" && target[0] != "1") ||
            !LineEscape::appendUnescaped(targetText, target[1]) ||
            targetText.find('\0') != std::string::npos)
            return fail(ResultsFile::Error::Kind::Malformed);
        if (target[0] == "0")
            settings.target = SearchSettings::Computer{std::move(targetText)};
        else
            settings.target = SearchSettings::Folder{std::move(targetText)};
        if (!keyed("limit", value)) return false;
        if (!parseNumber(value, settings.limitMegabytes) || settings.limitMegabytes < 1)
            return fail(ResultsFile::Error::Kind::Malformed);
        if (!keyedOptions(settings) || !keyedTime("started", facts.started) ||
            !keyedTime("ended", facts.ended))
            return false;
        return keyedText("version", facts.version);
    }
    bool keyedOptions(SearchSettings& settings) {
        std::string_view value;
        std::string_view line;
        if (!nextLine(line)) return failLine();
        if (line == "options") {
            value = {};
        } else if (line.starts_with("options\t")) {
            value = line.substr(8);
        } else {
            return fail(ResultsFile::Error::Kind::Malformed);
        }
        settings.skipSmall = true;
        settings.wantCompressed = settings.searchRemovable = settings.searchNetwork =
            settings.searchCdRom = false;
        while (!value.empty()) {
            const std::size_t space = value.find(' ');
            const std::string_view word = value.substr(0, space);
            if (word == kAll)
                settings.skipSmall = false;
            else if (word == kCompressed)
                settings.wantCompressed = true;
            else if (word == kRemovable)
                settings.searchRemovable = true;
            else if (word == kNetwork)
                settings.searchNetwork = true;
            else if (word == kCdRom)
                settings.searchCdRom = true;
            else
                return fail(ResultsFile::Error::Kind::Malformed);
            value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
        }
        return true;
    }

    bool count(std::string_view key, std::uint64_t& value) {
        std::string_view text;
        if (!keyed(key, text)) return false;
        return (parseNumber(text, value) && value <= ChunkedArray<RowId>::kMaxSize) ||
               fail(ResultsFile::Error::Kind::Malformed);
    }

    bool report() {
        std::uint64_t lines = 0;
        if (!count("report", lines)) return false;
        std::string text;
        for (std::uint64_t i = 0; i < lines; ++i) {
            std::string_view line;
            if (!nextLine(line)) return failLine();
            text.clear();
            if (!LineEscape::appendUnescaped(text, line) || text.find('\0') != std::string::npos)
                return fail(ResultsFile::Error::Kind::Malformed);
            if (i > 0) mContents.report += u'\n';
            mContents.report += QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        return true;
    }

    bool rows() {
        std::uint64_t rows = 0;
        if (!count("rows", rows)) return false;
        std::string name;
        std::string location;
        for (std::uint64_t i = 0; i < rows; ++i) {
            std::string_view line;
            if (!nextLine(line)) return failLine();
            if (!row(line, name, location)) return fail(ResultsFile::Error::Kind::Malformed);
        }
        return true;
    }
    // One row: "lists<TAB>name<TAB>size<TAB>size on disk<TAB>location", and from version 2
    // "<TAB>device<TAB>inode<TAB>links" (links 0: not known); the buffers hold the
    // unescaped name and location when they need one. A name is one entry of a folder: never
    // empty, "." or "..", without "/" or NUL; anything else would make a path that leads
    // somewhere the row does not say. A path already read is refused.
    bool row(std::string_view line, std::string& nameBuffer, std::string& locationBuffer) {
        std::string_view fields[8];
        FileIdentity identity;
        if (mVersion < 2) {
            std::string_view first[5];
            if (!splitFields(line, first)) return false;
            std::copy(std::begin(first), std::end(first), fields);
        } else if (!splitFields(line, fields) || !parseNumber(fields[5], identity.device) ||
                   !parseNumber(fields[6], identity.inode) ||
                   !parseNumber(fields[7], identity.links)) {
            return false;
        }
        const std::string_view lists = fields[0];
        const bool inSize = lists == "1" || lists == "12";
        const bool inSecond = lists == "2" || lists == "12";
        if (!inSize && !inSecond) return false;
        std::string_view name;
        std::string_view location;
        std::uint64_t size = 0;
        std::uint64_t diskSize = 0;
        if (!unescaped(fields[1], nameBuffer, name) || name.empty() ||
            name == "." || name == ".." || name.size() > ByteArena::kMaxLength ||
            name.find('/') != std::string_view::npos ||
            name.find('\0') != std::string_view::npos || !parseNumber(fields[2], size) ||
            !parseNumber(fields[3], diskSize) || !unescaped(fields[4], locationBuffer, location) ||
            location.empty() || location.find('\0') != std::string_view::npos)
            return false;
        FolderId folder = kNoFolder;
        if (!mFolders.folderOf(location, folder)) return false;
        const RowId id = mStore.addRow(folder, name, size, diskSize, identity);
        if (!mRows.add(id)) return false;
        if (inSize) mContents.sizeList.push_back(id);
        if (inSecond) {
            mStore.addToSecondList(id);
            mContents.secondList.push_back(id);
        }
        return true;
    }

    // "duplicates<TAB>-" when none were computed, else "duplicates<TAB>N" and N groups: a line
    // "size<TAB>hash<TAB>M" and M member lines "row<TAB>file<TAB>storage<TAB>modified", the row
    // its 0-based place among the rows. Each row is in one group at most, of its own size; a
    // member's file and storage name an earlier member (or itself) that is its own file and
    // storage, so the groups say the same whoever reads them.
    bool duplicates() {
        std::string_view text;
        if (!keyed("duplicates", text)) return false;
        DuplicateGroups& result = mContents.duplicates;
        if (text == "-") return true;
        std::uint64_t groups = 0;
        if (!parseNumber(text, groups)) return fail(ResultsFile::Error::Kind::Malformed);
        result.computed = true;
        std::vector<bool> grouped(mStore.rowCount(), false);
        for (std::uint64_t g = 0; g < groups; ++g) {
            std::string_view line;
            if (!nextLine(line)) return failLine();
            std::string_view head[3];
            DuplicateGroups::Group group;
            std::uint64_t members = 0;
            if (!splitFields(line, head) || !parseNumber(head[0], group.size) ||
                !parseHash(head[1], group) || !parseNumber(head[2], members) || members < 2)
                return fail(ResultsFile::Error::Kind::Malformed);
            for (std::uint64_t m = 0; m < members; ++m) {
                if (!nextLine(line)) return failLine();
                std::string_view fields[4];
                DuplicateGroups::Member member;
                const auto index = std::uint32_t(group.members.size());
                if (!splitFields(line, fields) || !parseNumber(fields[0], member.row) ||
                    !parseNumber(fields[1], member.file) ||
                    !parseNumber(fields[2], member.storage) ||
                    !parseNumber(fields[3], member.modified) || member.row >= grouped.size() ||
                    grouped[member.row] || mStore.size(member.row) != group.size ||
                    member.file > index || member.storage > index ||
                    (member.file < index &&
                     (group.members[member.file].file != member.file ||
                      group.members[member.file].storage != member.storage)) ||
                    (member.storage < index &&
                     group.members[member.storage].storage != member.storage))
                    return fail(ResultsFile::Error::Kind::Malformed);
                grouped[member.row] = true;
                group.members.push_back(member);
            }
            result.groups.push_back(std::move(group));
        }
        return true;
    }
    static bool parseHash(std::string_view text, DuplicateGroups::Group& group) {
        if (text.size() != 32) return false;
        for (const char c : text)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        return parseHex(text.substr(0, 16), group.hashHigh) &&
               parseHex(text.substr(16), group.hashLow);
    }
    static bool parseHex(std::string_view text, std::uint64_t& value) {
        const auto [end, failure] =
            std::from_chars(text.data(), text.data() + text.size(), value, 16);
        return failure == std::errc() && end == text.data() + text.size();
    }

    // The folder section: each folder the run entered with its totals, parents before their
    // subfolders, each subfolder right below its parent's line or its siblings' subtrees (the
    // walk's order), so that a line's parent is one of the folders on the way down to it. A root
    // (a starting folder) keeps its whole path as its name, as in a run's store.
    //
    // The rows were given folders by their locations before; each row then moves to the folder of
    // this section with its location, so that a folder's rows and its totals are one folder, as
    // in a run's store.
    bool folders() {
        std::uint64_t folders = 0;
        if (!count("folders", folders)) return false;
        mRowFolderTotals.assign(mStore.folderCount(), kNoFolder);
        std::string buffer;
        for (std::uint64_t i = 0; i < folders; ++i) {
            std::string_view line;
            if (!nextLine(line)) return failLine();
            if (!folder(line, buffer)) return fail(ResultsFile::Error::Kind::Malformed);
        }
        for (RowId row = 0; row < mStore.rowCount(); ++row) {
            const FolderId moved = mRowFolderTotals[mStore.folder(row)];
            if (moved != kNoFolder) mStore.moveRow(row, moved);
        }
        return true;
    }
    // One folder: "flags<TAB>size<TAB>size on disk<TAB>files<TAB>folders<TAB>path", flags "-",
    // "r" (a root), "i" (incomplete) or "ri".
    bool folder(std::string_view line, std::string& buffer) {
        std::string_view fields[6];
        if (!splitFields(line, fields)) return false;
        const std::string_view flags = fields[0];
        if (flags != "-" && flags != "r" && flags != "i" && flags != "ri") return false;
        FolderTotals totals;
        totals.incomplete = flags.ends_with('i');
        std::string_view path;
        if (!parseNumber(fields[1], totals.size) || !parseNumber(fields[2], totals.diskSize) ||
            !parseNumber(fields[3], totals.files) || totals.files >= (std::uint64_t{1} << 62) ||
            !parseNumber(fields[4], totals.folders) || !unescaped(fields[5], buffer, path) ||
            !plainPath(path))
            return false;
        FolderId parent = kNoFolder;
        std::string_view name = path;
        if (flags.starts_with('r')) {
            if (path.size() > ByteArena::kMaxLength) return false;
            mFolderPath.clear();
            mFolderStack.clear();
        } else {
            while (!mFolderStack.empty()) {
                const std::size_t length = mFolderStack.back().second;
                const std::string_view above = std::string_view(mFolderPath).substr(0, length);
                const std::size_t start = above.ends_with('/') ? length : length + 1;
                if (path.size() > start && path.starts_with(above) && path[start - 1] == '/' &&
                    path.find('/', start) == std::string_view::npos) {
                    name = path.substr(start);
                    break;
                }
                mFolderStack.pop_back();
            }
            if (mFolderStack.empty()) return false;
            parent = mFolderStack.back().first;
        }
        std::size_t slot = 0;
        if (mTotalFolders.find(parent, name, slot) != kNoFolder) return false;
        const FolderId id = mStore.addFolder(parent, name);
        mTotalFolders.insert(slot, id);
        mStore.setFolderTotals(id, totals);
        const FolderId rowFolder = mFolders.find(path);
        if (rowFolder != kNoFolder && rowFolder < mRowFolderTotals.size())
            mRowFolderTotals[rowFolder] = id;
        mFolderPath.assign(path);
        mFolderStack.emplace_back(id, path.size());
        return true;
    }
    // "/" or "/" followed by parts joined by single "/", none of them empty, "." or "..", nor
    // longer than a store can hold.
    static bool plainPath(std::string_view path) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
            return false;
        if (path.size() == 1) return true;
        for (std::size_t start = 1; start <= path.size();) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            const std::string_view part = path.substr(start, end - start);
            if (part.empty() || part == "." || part == ".." || part.size() > ByteArena::kMaxLength)
                return false;
            start = end + 1;
        }
        return true;
    }

    bool end() {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        if (line != "end") return fail(ResultsFile::Error::Kind::Malformed);
        if (mLines.next(line) || mLines.incomplete() || mLines.tooLong())
            return fail(ResultsFile::Error::Kind::Malformed);
        if (mLines.readFailed()) return failRead();
        return true;
    }

    LineReader mLines;
    const QString& mName;
    ResultStore& mStore;
    ResultsFile::Contents& mContents;
    ResultsFile::Error& mError;
    bool mCarriageReturn = false;
    int mVersion = 1;
    FolderTable mFolders;
    RowTable mRows;
    // The folder section's folders by parent and name, and the path of the last one read with the
    // ids and path lengths of the folders on the way down to it.
    IdTable<FolderId, FolderKey> mTotalFolders{kNoFolder, {&mStore}};
    std::string mFolderPath;
    std::vector<std::pair<FolderId, std::size_t>> mFolderStack;
    // For each folder the rows were given, the folder of the folder section at its path.
    std::vector<FolderId> mRowFolderTotals;
};

// Every folder with totals, in the store's order (the walk's: parents first, each subtree whole).
// A folder whose parent has none is a root.
void writeFolders(BlockWriter& writer, const ResultStore& store) {
    std::string& out = writer.text();
    std::uint64_t folders = 0;
    for (FolderId f = 0; f < store.folderCount(); ++f) folders += store.folderHasTotals(f);
    out += "folders\t";
    BlockWriter::appendNumber(out, folders);
    writer.lineDone();
    EscapedLocations paths(store);
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!store.folderHasTotals(f)) continue;
        const FolderTotals totals = store.folderTotals(f);
        const FolderId parent = store.parentFolder(f);
        const bool root = parent == kNoFolder || !store.folderHasTotals(parent);
        out += root ? (totals.incomplete ? "ri" : "r") : (totals.incomplete ? "i" : "-");
        for (const std::uint64_t number :
             {totals.size, totals.diskSize, totals.files, totals.folders}) {
            out += '\t';
            BlockWriter::appendNumber(out, number);
        }
        out += '\t';
        out += paths.of(f);
        writer.lineDone();
    }
}

void writeContents(BlockWriter& writer, const ResultsFacts& facts, const QStringList& report,
                   const ResultStore& store, std::span<const RowId> sizeList,
                   std::span<const RowId> secondList, const DuplicateGroups* duplicates) {
    std::string& out = writer.text();
    const SearchSettings& settings = facts.settings;
    out += kSignature;
    BlockWriter::appendNumber(out, ResultsFile::kVersion);
    writer.lineDone();
    out += "computer\t";
    LineEscape::append(out, facts.computer);
    writer.lineDone();
    if (const auto* computer = std::get_if<SearchSettings::Computer>(&settings.target)) {
        out += "target\t0\t";
        LineEscape::append(out, computer->name);
    } else {
        out += "target\t1\t";
        LineEscape::append(out, std::get<SearchSettings::Folder>(settings.target).path);
    }
    writer.lineDone();
    out += "limit\t";
    BlockWriter::appendNumber(out, std::uint64_t(std::max(settings.limitMegabytes, 1)));
    writer.lineDone();
    out += "options";
    char separator = '\t';
    const auto option = [&](bool on, std::string_view word) {
        if (!on) return;
        out += separator;
        out += word;
        separator = ' ';
    };
    option(!settings.skipSmall, kAll);
    option(settings.wantCompressed, kCompressed);
    option(settings.searchRemovable, kRemovable);
    option(settings.searchNetwork, kNetwork);
    option(settings.searchCdRom, kCdRom);
    writer.lineDone();
    for (const auto& [key, time] :
         {std::pair{"started\t", &facts.started}, std::pair{"ended\t", &facts.ended}}) {
        out += key;
        // With the offset from UTC, so that the time reads the same on a computer elsewhere; read
        // back, it keeps that offset (shown in this computer's time).
        out +=
            time->toOffsetFromUtc(time->offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
        writer.lineDone();
    }
    out += "version\t";
    LineEscape::append(out, facts.version.empty() ? std::string(LUMBRIX_VERSION) : facts.version);
    writer.lineDone();

    out += "report\t";
    BlockWriter::appendNumber(out, std::uint64_t(report.size()));
    writer.lineDone();
    for (const QString& line : report) {
        LineEscape::append(out, line.toStdString());
        writer.lineDone();
    }

    std::vector<std::uint8_t> lists(store.rowCount(), 0);
    for (const RowId row : sizeList) lists[row] |= 1;
    for (const RowId row : secondList) lists[row] |= 2;
    std::uint64_t rows = 0;
    for (const std::uint8_t in : lists) rows += in != 0;
    out += "rows\t";
    BlockWriter::appendNumber(out, rows);
    writer.lineDone();
    EscapedLocations locations(store);
    // Each row's place in the file, for the duplicates that name it.
    std::vector<std::uint32_t> place(lists.size(), 0);
    std::uint32_t written = 0;
    for (std::size_t row = 0; row < lists.size(); ++row) {
        if (lists[row] == 0) continue;
        place[row] = written++;
        if (lists[row] & 1) out += kListsSize;
        if (lists[row] & 2) out += kListsSecond;
        out += '\t';
        const RowId id = RowId(row);
        LineEscape::append(out, store.name(id));
        out += '\t';
        BlockWriter::appendNumber(out, store.size(id));
        out += '\t';
        BlockWriter::appendNumber(out, store.diskSize(id));
        out += '\t';
        out += locations.of(store.folder(id));
        const FileIdentity identity = store.identity(id);
        out += '\t';
        BlockWriter::appendNumber(out, identity.device);
        out += '\t';
        BlockWriter::appendNumber(out, identity.inode);
        out += '\t';
        BlockWriter::appendNumber(out, std::uint64_t(identity.links));
        writer.lineDone();
    }
    writeFolders(writer, store);
    // Groups whose rows are all written; a group naming a row left out of both lists is dropped.
    std::vector<const DuplicateGroups::Group*> groups;
    if (duplicates && duplicates->computed)
        for (const DuplicateGroups::Group& group : duplicates->groups) {
            bool whole = true;
            for (const DuplicateGroups::Member& member : group.members)
                whole = whole && member.row < lists.size() && lists[member.row] != 0;
            if (whole) groups.push_back(&group);
        }
    out += "duplicates\t";
    if (duplicates && duplicates->computed)
        BlockWriter::appendNumber(out, std::uint64_t(groups.size()));
    else
        out += '-';
    writer.lineDone();
    for (const DuplicateGroups::Group* group : groups) {
        BlockWriter::appendNumber(out, group->size);
        char hash[34];
        std::snprintf(hash, sizeof hash, "\t%016llx%016llx",
                      static_cast<unsigned long long>(group->hashHigh),
                      static_cast<unsigned long long>(group->hashLow));
        out += hash;
        out += '\t';
        BlockWriter::appendNumber(out, std::uint64_t(group->members.size()));
        writer.lineDone();
        for (const DuplicateGroups::Member& member : group->members) {
            BlockWriter::appendNumber(out, std::uint64_t(place[member.row]));
            out += '\t';
            BlockWriter::appendNumber(out, std::uint64_t(member.file));
            out += '\t';
            BlockWriter::appendNumber(out, std::uint64_t(member.storage));
            out += '\t';
            out += std::to_string(member.modified);
            writer.lineDone();
        }
    }
    out += "end";
    writer.lineDone();
}

}  // namespace

QString ResultsFile::Error::message() const {
    switch (kind) {
        case Kind::CannotOpen:
            return QStringLiteral("%1 を読み込めません: %2").arg(file, detail);
        case Kind::CannotWrite:
            return QStringLiteral("%1 に保存できません: %2").arg(file, detail);
        case Kind::NotResults:
            return QStringLiteral("%1 (%2行目) は Lumbrix の結果ﾌｧｲﾙではありません")
                .arg(file)
                .arg(line);
        case Kind::NewerVersion:
            return QStringLiteral("%1 (%2行目) はこの Lumbrix より新しい形式 (%3) の結果ﾌｧｲﾙです")
                .arg(file)
                .arg(line)
                .arg(detail);
        case Kind::Truncated:
            return QStringLiteral("%1 (%2行目) は途中で切れています").arg(file).arg(line);
        case Kind::Malformed:
            return QStringLiteral("%1 (%2行目) の形式が正しくありません").arg(file).arg(line);
    }
    return {};
}

bool ResultsFile::write(const QString& path, const ResultsFacts& facts, const QStringList& report,
                        const ResultStore& store, std::span<const RowId> sizeList,
                        std::span<const RowId> secondList, Error& error,
                        const DuplicateGroups* duplicates) {
    SafeSave file;
    const auto failed = [&] {
        error.kind = Error::Kind::CannotWrite;
        error.file = path;
        error.line = 0;
        error.detail = QString::fromStdString(file.reason());
        file.cancel();
        return false;
    };
    if (!file.open(QFile::encodeName(path).toStdString())) return failed();
    BlockWriter writer([&file](std::string_view text) {
        return file.write(text.data(), text.size()) ? 0 : file.error();
    });
    writeContents(writer, facts, report, store, sizeList, secondList, duplicates);
    if (writer.flush() != 0) return failed();
    return file.commit() || failed();
}

bool ResultsFile::write(QIODevice& device, const ResultsFacts& facts, const QStringList& report,
                        const ResultStore& store, std::span<const RowId> sizeList,
                        std::span<const RowId> secondList, const DuplicateGroups* duplicates) {
    BlockWriter writer(device);
    writeContents(writer, facts, report, store, sizeList, secondList, duplicates);
    return writer.flush() == 0;
}

bool ResultsFile::read(const QString& path, ResultStore& store, Contents& contents, Error& error) {
    // Opened by the system's call rather than QFile's, so that a failure is told by its errno in
    // the program's own words, and a folder is refused as one rather than read as nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    int failure = fd < 0 ? errno : 0;
    struct stat status {};
    if (fd >= 0 && failure == 0)
        failure = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    QFile file;
    if (failure == 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        failure = EBADF;
    if (failure != 0) {
        if (fd >= 0 && !file.isOpen()) ::close(fd);
        error.kind = Error::Kind::CannotOpen;
        error.file = path;
        error.line = 0;
        error.detail = QString::fromStdString(SystemErrorText::text(failure));
        return false;
    }
    return read(file, path, store, contents, error);
}

bool ResultsFile::read(QIODevice& device, const QString& name, ResultStore& store,
                       Contents& contents, Error& error) {
    return Reader(device, name, store, contents, error).run();
}

}  // namespace lumbrix
