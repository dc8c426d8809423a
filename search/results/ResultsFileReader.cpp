/*
 * Parses a results file in one pass and checks it strictly while filling the store and the
 * contents. run() reads the signature and version, then calls one method per section in the order
 * the file must have them; each gets its lines through nextLine() or keyed() and stops the read by
 * returning false with mError filled. The order matters, because later sections lean on earlier
 * ones: folder records take over the rows' locations, kinds and cleanup refer to the folders read,
 * and copies refer to rows. What was added before a failure stays in the store and contents.
 */
#include "ResultsFileReader.h"

#include <algorithm>
#include <charconv>

#include "LineEscape.h"
#include "ResultsFileFormat.h"
#include "ResultsKindsSection.h"
#include "SystemErrorText.h"

namespace lumbrix {

namespace {

// from_chars takes no leading space or "+", stops at the first foreign character and reports
// overflow, so "12x", " 12" and a number too large for T all fail.
template <typename T>
bool parseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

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

}  // namespace

bool ResultsFileReader::run() {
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
    if (!line.starts_with(ResultsFileFormat::kSignature))
        return fail(ResultsFile::Error::Kind::NotResults);
    // The writer writes the version as a plain number: "01" or "+1" is no version of ours.
    const std::string_view versionText = line.substr(ResultsFileFormat::kSignature.size());
    int version = 0;
    if (versionText.starts_with('0') || !parseNumber(versionText, version) || version < 1)
        return fail(ResultsFile::Error::Kind::NotResults);
    if (version > ResultsFile::kVersion) {
        mError.detail = QString::number(version);
        return fail(ResultsFile::Error::Kind::NewerVersion);
    }
    mVersion = version;
    // The chain stops at the first section that fails. A file of version 1 goes from the rows
    // straight to the end, version 2 adds folders and duplicates, and version 3 puts kinds and
    // cleanup between those two.
    return facts() && report() && rows() &&
           (version < 2 ||
            (folders() && (version < 3 || (kinds() && cleanup())) && duplicates())) &&
           end();
}

bool ResultsFileReader::nextLine(std::string_view& line) {
    if (!mLines.next(line)) return false;
    // The flag lets failLine() tell a line refused for its CR from the end of the file, since both
    // return false here.
    if (line.find('\r') != std::string_view::npos) {
        mCarriageReturn = true;
        return false;
    }
    return true;
}

bool ResultsFileReader::failRead() {
    mError.detail = QString::fromStdString(SystemErrorText::text(mLines.readError()));
    return fail(ResultsFile::Error::Kind::CannotOpen);
}

bool ResultsFileReader::fail(ResultsFile::Error::Kind kind) {
    mError.kind = kind;
    mError.file = mName;
    mError.line = mLines.lineNumber();
    return false;
}

bool ResultsFileReader::failLine() {
    // A read error or a refused line also stops the reading early, so a cut file is concluded only
    // after those are ruled out.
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

bool ResultsFileReader::keyed(std::string_view key, std::string_view& value) {
    std::string_view line;
    if (!nextLine(line)) return failLine();
    // The length test comes first so that line[key.size()] exists. For the key "limit", the word
    // alone is refused, while the word and a tab give an empty value that the caller has to judge.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '\t')
        return fail(ResultsFile::Error::Kind::Malformed);
    value = line.substr(key.size() + 1);
    return true;
}

bool ResultsFileReader::keyedText(std::string_view key, std::string& text) {
    std::string_view value;
    if (!keyed(key, value)) return false;
    text.clear();
    return (LineEscape::appendUnescaped(text, value) && text.find('\0') == std::string::npos) ||
           fail(ResultsFile::Error::Kind::Malformed);
}

bool ResultsFileReader::keyedTime(std::string_view key, QDateTime& time) {
    std::string_view value;
    if (!keyed(key, value)) return false;
    time = QDateTime::fromString(QString::fromLatin1(value.data(), qsizetype(value.size())),
                                 Qt::ISODateWithMs);
    return time.isValid() || fail(ResultsFile::Error::Kind::Malformed);
}

bool ResultsFileReader::facts() {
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

bool ResultsFileReader::keyedOptions(SearchSettings& settings) {
    std::string_view value;
    std::string_view line;
    if (!nextLine(line)) return failLine();
    // With no option on, the line may be the bare word, which keyed() would refuse for its missing
    // tab.
    if (line == "options") {
        value = {};
    } else if (line.starts_with("options\t")) {
        value = line.substr(8);
    } else {
        return fail(ResultsFile::Error::Kind::Malformed);
    }
    // Start from the meaning of an empty list, whatever the settings held before. skipSmall is the
    // one that starts on, because its word, "all", turns it off.
    settings.skipSmall = true;
    settings.wantCompressed = settings.searchRemovable = settings.searchNetwork =
        settings.searchCdRom = false;
    // Takes one word a turn: "all network" gives "all", then "network", then an empty rest that
    // ends the loop. Two spaces in a row make an empty word, which is refused like an unknown one.
    while (!value.empty()) {
        const std::size_t space = value.find(' ');
        const std::string_view word = value.substr(0, space);
        if (word == ResultsFileFormat::kAll)
            settings.skipSmall = false;
        else if (word == ResultsFileFormat::kCompressed)
            settings.wantCompressed = true;
        else if (word == ResultsFileFormat::kRemovable)
            settings.searchRemovable = true;
        else if (word == ResultsFileFormat::kNetwork)
            settings.searchNetwork = true;
        else if (word == ResultsFileFormat::kCdRom)
            settings.searchCdRom = true;
        else
            return fail(ResultsFile::Error::Kind::Malformed);
        value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
    }
    return true;
}

bool ResultsFileReader::count(std::string_view key, std::uint64_t& value) {
    std::string_view text;
    if (!keyed(key, text)) return false;
    return (parseNumber(text, value) && value <= ChunkedArray<RowId>::kMaxSize) ||
           fail(ResultsFile::Error::Kind::Malformed);
}

bool ResultsFileReader::report() {
    std::uint64_t lines = 0;
    if (!count("report", lines)) return false;
    std::string text;
    for (std::uint64_t i = 0; i < lines; ++i) {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        text.clear();
        if (!LineEscape::appendUnescaped(text, line) || text.find('\0') != std::string::npos)
            return fail(ResultsFile::Error::Kind::Malformed);
        // The newline goes before each line but the first, so empty lines keep their place in the
        // joined text. Bytes that are not UTF-8 become U+FFFD in the next step.
        if (i > 0) mContents.report += u'\n';
        mContents.report += QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return true;
}

bool ResultsFileReader::rows() {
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

bool ResultsFileReader::row(std::string_view line, std::string& nameBuffer,
                            std::string& locationBuffer) {
    // Each layout extends the one before at its end: five fields, then device, inode and links,
    // then the time. Shorter lines are copied to the front of the nine, so the code below uses one
    // set of positions.
    std::string_view fields[9];
    FileIdentity identity;
    FileTime modified = kUnknownTime;
    if (mVersion < 2) {
        std::string_view first[5];
        if (!splitFields(line, first)) return false;
        std::copy(std::begin(first), std::end(first), fields);
    } else if (mVersion < 3) {
        std::string_view second[8];
        if (!splitFields(line, second)) return false;
        std::copy(std::begin(second), std::end(second), fields);
    } else if (!splitFields(line, fields) || !ResultsFileFormat::parseTime(fields[8], modified)) {
        return false;
    }
    if (mVersion >= 2 &&
        (!parseNumber(fields[5], identity.device) || !parseNumber(fields[6], identity.inode) ||
         !parseNumber(fields[7], identity.links)))
        return false;
    const std::string_view lists = fields[0];
    const bool inSize = lists == "1" || lists == "12";
    const bool inSecond = lists == "2" || lists == "12";
    if (!inSize && !inSecond) return false;
    std::string_view name;
    std::string_view location;
    std::uint64_t size = 0;
    std::uint64_t diskSize = 0;
    if (!unescaped(fields[1], nameBuffer, name) || name.empty() || name == "." || name == ".." ||
        name.size() > ByteArena::kMaxLength || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || !parseNumber(fields[2], size) ||
        !parseNumber(fields[3], diskSize) || !unescaped(fields[4], locationBuffer, location) ||
        location.empty() || location.find('\0') != std::string_view::npos)
        return false;
    FolderId folder = kNoFolder;
    if (!mFolders.folderOf(location, folder)) return false;
    const RowId id = mStore.addRow(folder, name, size, diskSize, identity, modified);
    // The set works on row ids, so the row must be in the store before it can be compared with
    // those already there.
    if (!mRows.add(id)) return false;
    if (inSize) mContents.sizeList.push_back(id);
    if (inSecond) {
        mStore.addToSecondList(id);
        mContents.secondList.push_back(id);
    }
    return true;
}

bool ResultsFileReader::duplicates() {
    std::string_view text;
    if (!keyed("duplicates", text)) return false;
    DuplicateGroups& result = mContents.duplicates;
    // A "-" says that the copies were not computed and leaves `computed` as it was; a "0" sets it
    // and means a search that found none.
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
        FirstNames firstNames;
        std::uint64_t members = 0;
        if (!splitFields(line, head) || !parseNumber(head[0], group.size) ||
            !parseHash(head[1], group) || !parseNumber(head[2], members) || members < 2)
            return fail(ResultsFile::Error::Kind::Malformed);
        for (std::uint64_t m = 0; m < members; ++m) {
            if (!nextLine(line)) return failLine();
            std::string_view fields[5];
            DuplicateGroups::Member member;
            const auto index = std::uint32_t(group.members.size());
            // `file` and `storage` are places in this group: each names the first member with the
            // same file or storage, or the member itself. With two names of one file followed by
            // an independent copy, both read 0, 0, 2. A place that is not the member's own must
            // therefore point back to one that names itself. The order of the tests matters too:
            // the row is checked against the size of `grouped`, and the places against `index`,
            // before they are used to index.
            if (!memberFields(line, fields, member, group.size, index) ||
                !parseNumber(fields[0], member.row) || !parseNumber(fields[1], member.file) ||
                !parseNumber(fields[2], member.storage) ||
                !parseNumber(fields[3], member.modified) || member.row >= grouped.size() ||
                grouped[member.row] || mStore.size(member.row) != group.size ||
                member.file > index || member.storage > index ||
                (member.file < index && (group.members[member.file].file != member.file ||
                                         group.members[member.file].storage != member.storage)) ||
                (member.storage < index &&
                 group.members[member.storage].storage != member.storage) ||
                !ownFile(group, member, firstNames))
                return fail(ResultsFile::Error::Kind::Malformed);
            grouped[member.row] = true;
            group.members.push_back(member);
        }
        result.groups.push_back(std::move(group));
    }
    return true;
}

bool ResultsFileReader::memberFields(std::string_view line, std::string_view (&fields)[5],
                                     DuplicateGroups::Member& member, std::uint64_t size,
                                     std::uint32_t index) {
    // Four fields leave `shared` at its default. A fifth gives it, from 1 to the group's file
    // size, and only for a member after the first that stands for its own file and storage: the
    // member at place 3 must have "3" in both fields.
    std::string_view four[4];
    if (splitFields(line, four)) {
        std::copy(std::begin(four), std::end(four), fields);
        return true;
    }
    return splitFields(line, fields) && parseNumber(fields[4], member.shared) &&
           member.shared > 0 && member.shared <= size && index > 0 && fields[1] == fields[2] &&
           fields[1] == std::to_string(index);
}

bool ResultsFileReader::ownFile(const DuplicateGroups::Group& group,
                                const DuplicateGroups::Member& member,
                                FirstNames& firstNames) const {
    const FileIdentity identity = mStore.identity(member.row);
    if (!identity.known()) return false;
    const auto index = std::uint32_t(group.members.size());
    // try_emplace keeps the entry of an identity seen before, so `first` is the earliest member
    // with the same device and inode. Inodes 7, 9, 7 on one device must have files 0, 1, 0. The
    // check runs before the member is added, so the group's size is the member's place.
    const auto [first, fresh] = firstNames.try_emplace({identity.device, identity.inode}, index);
    return member.file == first->second;
}

bool ResultsFileReader::parseHash(std::string_view text, DuplicateGroups::Group& group) {
    if (text.size() != 32) return false;
    // from_chars would also take "A" to "F", so the digits are checked here and a hash has one
    // spelling.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return parseHex(text.substr(0, 16), group.hashHigh) && parseHex(text.substr(16), group.hashLow);
}

bool ResultsFileReader::parseHex(std::string_view text, std::uint64_t& value) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return failure == std::errc() && end == text.data() + text.size();
}

bool ResultsFileReader::folders() {
    std::uint64_t folders = 0;
    if (!count("folders", folders)) return false;
    mFoldersLine = mLines.lineNumber();
    // The folders known so far came from the rows' locations. The section's folders get the ids
    // from here on, and mRowFolderTotals says which of them has the same path as an earlier one.
    mFirstTotalFolder = FolderId(mStore.folderCount());
    mRowFolderTotals.assign(mStore.folderCount(), kNoFolder);
    std::string buffer;
    const auto malformed = [this] {
        fail(ResultsFile::Error::Kind::Malformed);
        // closeFolder() finds a wrong count only when a folder is left, which may be many lines
        // after its own, so the blame goes back to that line.
        if (mFolderFault != 0) mError.line = mFolderFault;
        return false;
    };
    for (std::uint64_t i = 0; i < folders; ++i) {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        if (!folder(line, buffer)) return malformed();
    }
    while (!mFolderStack.empty())
        if (!closeFolder()) return malformed();
    // Rows move to the section's folder of the same path, so that they belong to the folders that
    // have totals; a row whose location is not in the section stays where it was.
    for (RowId row = 0; row < mStore.rowCount(); ++row) {
        const FolderId moved = mRowFolderTotals[mStore.folder(row)];
        if (moved != kNoFolder) mStore.moveRow(row, moved);
    }
    return true;
}

bool ResultsFileReader::folder(std::string_view line, std::string& buffer) {
    // From version 3, NEWEST stands between FOLDERS and the path; before, it is not known.
    std::string_view fields[7];
    FileTime newest = kUnknownTime;
    if (mVersion < 3) {
        std::string_view second[6];
        if (!splitFields(line, second)) return false;
        std::copy(std::begin(second), std::end(second), fields);
        fields[6] = fields[5];
    } else if (!splitFields(line, fields) || !ResultsFileFormat::parseTime(fields[5], newest)) {
        return false;
    }
    const std::string_view flags = fields[0];
    if (flags != "-" && flags != "r" && flags != "i" && flags != "ri" && flags != "m" &&
        flags != "u")
        return false;
    FolderTotals totals;
    totals.incomplete = flags.ends_with('i') || flags == "u";
    totals.skipped = flags == "m"   ? FolderTotals::Skipped::OtherMount
                     : flags == "u" ? FolderTotals::Skipped::Unreadable
                                    : FolderTotals::Skipped::No;
    std::string_view path;
    if (!parseNumber(fields[1], totals.size) || !parseNumber(fields[2], totals.diskSize) ||
        !parseNumber(fields[3], totals.files) || totals.files > ResultStore::kMaxFiles ||
        !parseNumber(fields[4], totals.folders) || !unescaped(fields[6], buffer, path) ||
        path.find('\0') != std::string_view::npos || !ResultsFolderTable::plainPath(path))
        return false;
    // A folder not entered holds nothing the walk counted: an unreadable one's totals are at most
    // its own entry, a mount point's nothing.
    if (totals.skipped != FolderTotals::Skipped::No &&
        (totals.files != 0 || totals.folders != 0 || newest != kUnknownTime))
        return false;
    if (totals.skipped == FolderTotals::Skipped::OtherMount &&
        (totals.size != 0 || totals.diskSize != 0))
        return false;
    FolderId parent = kNoFolder;
    std::string_view name = path;
    if (flags.starts_with('r')) {
        // A root is stored with its whole path as its name, so that path must fit the arena's
        // length limit. It starts a new tree, which closes all folders of the one before.
        if (path.size() > ByteArena::kMaxLength) return false;
        while (!mFolderStack.empty())
            if (!closeFolder()) return false;
        mFolderPath.clear();
    } else {
        // Folders must come in depth-first order, so open folders are closed until the top of the
        // stack is the direct parent. After "/a/b/c", the path "/a/d" closes "/a/b/c" and "/a/b",
        // then matches "/a" with start 3 and the name "d". Below "/" there is no further slash to
        // skip, so start is 1. An emptied stack means that no parent came before, and the record
        // is refused.
        while (!mFolderStack.empty()) {
            const std::size_t length = mFolderStack.back().pathLength;
            const std::string_view above = std::string_view(mFolderPath).substr(0, length);
            const std::size_t start = above.ends_with('/') ? length : length + 1;
            if (path.size() > start && path.starts_with(above) && path[start - 1] == '/' &&
                path.find('/', start) == std::string_view::npos) {
                name = path.substr(start);
                break;
            }
            if (!closeFolder()) return false;
        }
        if (mFolderStack.empty()) return false;
        parent = mFolderStack.back().id;
        // A folder holds all that its subfolder holds, and the subfolder itself.
        const FolderTotals above = mStore.folderTotals(parent);
        if (totals.size > above.size || totals.diskSize > above.diskSize ||
            totals.files > above.files || totals.folders >= above.folders)
            return false;
    }
    std::size_t slot = 0;
    // On a miss, `slot` is the place in the table that insert() needs below; a hit means the
    // folder was already listed.
    if (mTotalFolders.find(parent, name, slot) != kNoFolder) return false;
    const FolderId id = mStore.addFolder(parent, name);
    mTotalFolders.insert(slot, id);
    mStore.setFolderTotals(id, totals);
    mStore.setUnlistedNewest(id, newest);
    mSectionFolders.push_back(id);
    const FolderId rowFolder = mFolders.find(path);
    if (rowFolder != kNoFolder && rowFolder < mRowFolderTotals.size())
        mRowFolderTotals[rowFolder] = id;
    // The path of each open folder is a prefix of this one, so the stack needs to keep only
    // lengths.
    mFolderPath.assign(path);
    mFolderStack.push_back({id, path.size(), mLines.lineNumber(), 0});
    return true;
}

bool ResultsFileReader::cleanup() {
    std::uint64_t candidates = 0;
    if (!count("cleanup", candidates)) return false;
    std::vector<bool> marked(mStore.folderCount(), false);
    std::vector<std::int64_t> lines;
    std::uint64_t after = 0;  // the place after the last candidate's
    for (std::uint64_t i = 0; i < candidates; ++i) {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        std::string_view fields[2];
        std::uint64_t place = 0;
        // With `after` at 5 once place 4 is read, a second 4 or any smaller place is refused, so
        // no folder gets two rules.
        if (!splitFields(line, fields) || !parseNumber(fields[0], place) || place < after ||
            place >= mSectionFolders.size())
            return fail(ResultsFile::Error::Kind::Malformed);
        const std::optional<CleanupRule> rule = CleanupRules::fromKey(fields[1]);
        const FolderId folder = mSectionFolders[place];
        // The walk marks folders it entered: never one it only counted.
        if (!rule || mStore.folderTotals(folder).skipped != FolderTotals::Skipped::No)
            return fail(ResultsFile::Error::Kind::Malformed);
        mStore.setCleanupRule(folder, *rule);
        marked[folder] = true;
        lines.push_back(mLines.lineNumber());
        after = place + 1;
    }
    // A folder of the section has a smaller id than the folders below it: one pass from the top
    // finds every candidate below another, and the first such one names its line.
    std::vector<bool> below(mStore.folderCount(), false);
    for (FolderId folder = 0; folder < mStore.folderCount(); ++folder) {
        const FolderId parent = mStore.parentFolder(folder);
        // A folder is below a candidate when its parent is one or is itself below one: with "/a"
        // marked, "/a/b" gets it from the mark and "/a/b/c" from "/a/b".
        below[folder] = parent != kNoFolder && (marked[parent] || below[parent]);
    }
    const std::vector<CleanupCandidate>& read = mStore.cleanupCandidates();
    // This relies on the store keeping candidates in the order they were set: lines[i] is the line
    // of read[i].
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!below[read[i].folder]) continue;
        fail(ResultsFile::Error::Kind::Malformed);
        mError.line = lines[i];
        return false;
    }
    return true;
}

bool ResultsFileReader::closeFolder() {
    const OpenFolder closed = mFolderStack.back();
    mFolderStack.pop_back();
    // More folder lines below than the folder's own count contradict it; fewer are accepted.
    if (closed.linesBelow > mStore.folderTotals(closed.id).folders) {
        mFolderFault = closed.line;
        return false;
    }
    // A folder without subfolders passes 1 up, and one with 2 lines below it passes 3, so
    // linesBelow counts all descendants and not just the children.
    if (!mFolderStack.empty()) mFolderStack.back().linesBelow += closed.linesBelow + 1;
    return true;
}

bool ResultsFileReader::kinds() {
    std::string_view text;
    if (!keyed("kinds", text)) return false;
    // The section is told which ids the folder records got, how many there are, and the line of
    // the first record, which follows the section's head.
    ResultsKindsSection section(mStore, mFirstTotalFolder, mStore.folderCount() - mFirstTotalFolder,
                                mFoldersLine + 1);
    std::uint64_t lines = 0;
    if (!section.begin(text, mLines.lineNumber(), lines))
        return fail(ResultsFile::Error::Kind::Malformed);
    for (std::uint64_t i = 0; i < lines; ++i) {
        std::string_view line;
        if (!nextLine(line)) return failLine();
        if (!section.next(line)) return fail(ResultsFile::Error::Kind::Malformed);
    }
    if (section.end()) return true;
    fail(ResultsFile::Error::Kind::Malformed);
    mError.line = section.faultLine();
    return false;
}

bool ResultsFileReader::end() {
    std::string_view line;
    if (!nextLine(line)) return failLine();
    if (line != "end") return fail(ResultsFile::Error::Kind::Malformed);
    // mLines is asked directly, since nextLine() returns false for a line with a CR, which would
    // pass here as the end of the file. Nothing may follow "end", not even an unfinished or
    // overlong line.
    if (mLines.next(line) || mLines.incomplete() || mLines.tooLong())
        return fail(ResultsFile::Error::Kind::Malformed);
    // next() returns false on a read error too, so the end counts as reached only when there was
    // none.
    if (mLines.readFailed()) return failRead();
    return true;
}
}  // namespace lumbrix
