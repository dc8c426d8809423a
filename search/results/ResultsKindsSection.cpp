/*
 * Writes the kinds section and reads it back. write() passes over the folders twice: first to find
 * the kinds in use and the number of counts, which the head line states, then to write the counts.
 * For reading, the caller hands the head to begin(), each following line to next(), and then calls
 * end() for the checks that need the whole section. Kinds and counts enter the store as they are
 * read, so a refusal can leave it partly filled.
 */
#include "ResultsKindsSection.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "BlockWriter.h"
#include "LineEscape.h"
#include "ResultsFileFormat.h"
#include "ResultsFileWriter.h"
#include "ShownKinds.h"
#include "ShownResults.h"

namespace lumbrix {

namespace {

// Succeeds only when the whole text is digits: from_chars takes no blanks and, for an unsigned
// type, no sign. "12x" stops before the end, and a value past 2^64 - 1 sets the failure.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

// Splits `line` at tabs into exactly N fields.
template <std::size_t N>
bool splitFields(std::string_view line, std::string_view (&fields)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    // What is left after N - 1 tabs is the last field; one more tab in it means too many fields.
    fields[N - 1] = line;
    return line.find('\t') == std::string_view::npos;
}

}  // namespace

void ResultsKindsSection::write(BlockWriter& writer, const ResultStore& store,
                                const ShownResults* shown) {
    std::string& out = writer.text();
    // Holds the kinds made from the store when `shown` is null, so that `kinds` can refer to them
    // until the function ends.
    std::optional<ShownKinds> walked;
    const ShownKinds& kinds = shown ? shown->kinds() : walked.emplace(store);
    if (!kinds.known()) {
        out += "kinds\t-";
        writer.lineDone();
        return;
    }
    // Kinds without a file left are not written; the others keep their order.
    std::vector<std::uint32_t> place(kinds.kinds().size(), 0);
    std::vector<bool> used(kinds.kinds().size(), false);
    std::uint64_t counts = 0;
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!ResultsFileWriter::writesFolder(store, shown, f)) continue;
        for (const FolderKinds::Count& count : kinds.folderCounts(store, f)) {
            used[count.kind] = true;
            ++counts;
        }
    }
    // Closes the gaps left by unused kinds: with kinds 0 and 2 used out of three, kind 2 gets
    // place 1 and the head says 2.
    std::uint32_t written = 0;
    for (KindId kind = 0; kind < used.size(); ++kind)
        if (used[kind]) place[kind] = written++;
    out += "kinds\t";
    BlockWriter::appendNumber(out, written);
    out += '\t';
    BlockWriter::appendNumber(out, counts);
    writer.lineDone();
    for (KindId kind = 0; kind < used.size(); ++kind) {
        if (!used[kind]) continue;
        const FileExtension& extension = kinds.kinds()[kind].extension;
        if (extension.none()) {
            out += '-';
        } else {
            out += '.';
            LineEscape::append(out, extension.text());
        }
        writer.lineDone();
    }
    std::uint64_t folderLine = 0;
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        if (!ResultsFileWriter::writesFolder(store, shown, f)) continue;
        for (const FolderKinds::Count& count : kinds.folderCounts(store, f)) {
            BlockWriter::appendNumber(out, folderLine);
            out += '\t';
            BlockWriter::appendNumber(out, place[count.kind]);
            for (const std::uint64_t number :
                 {std::uint64_t(count.files), count.size, count.diskSize}) {
                out += '\t';
                BlockWriter::appendNumber(out, number);
            }
            out += '\t';
            ResultsFileFormat::appendTime(out, count.newest);
            writer.lineDone();
        }
        // Also counts a written folder that has no counts, and not one left out, to stay in step
        // with the folder section's lines.
        ++folderLine;
    }
}

bool ResultsKindsSection::begin(std::string_view value, std::int64_t line, std::uint64_t& lines) {
    mHeadLine = line;
    lines = 0;
    // No lines follow, the kinds are not marked as known, and mSums stays empty, so end() finds
    // nothing to check.
    if (value == "-") return true;
    std::string_view fields[2];
    std::uint64_t counts = 0;
    // Every kind is used by a count, so there are no more kinds than counts.
    if (!splitFields(value, fields) || !parseNumber(fields[0], mKinds) ||
        !parseNumber(fields[1], counts) || counts > FolderKinds::kMaxCounts || mKinds > counts)
        return false;
    lines = mKinds + counts;
    // mKinds is at most kMaxCounts by now, which bounds this allocation whatever the head line
    // claims.
    mUsed.assign(mKinds, false);
    mSums.assign(mFolders, {});
    mStore.kinds().setKnown();
    return true;
}

bool ResultsKindsSection::next(std::string_view line) {
    // With 2 kinds and 5 counts, mRead 0 and 1 are extension lines and 2 to 6 are count lines.
    return mRead++ < mKinds ? kindLine(line) : countLine(line);
}

bool ResultsKindsSection::kindLine(std::string_view line) {
    FileExtension extension;
    if (line != "-") {
        std::string text;
        if (!line.starts_with('.') || !LineEscape::appendUnescaped(text, line.substr(1)) ||
            text.empty())
            return false;
        const std::optional<FileExtension> read = FileExtension::fromText(text);
        if (!read) return false;
        extension = *read;
    }
    // Refuses a repeated extension, a second "-" included, since that line leaves `extension` at
    // its default.
    if (!mExtensions.insert(extension).second) return false;
    // countLine() uses a line's place as the KindId, so kinds must be added in the order of their
    // lines.
    mStore.kinds().add(extension);
    return true;
}

bool ResultsKindsSection::countLine(std::string_view line) {
    std::string_view fields[6];
    std::uint64_t folder = 0;
    std::uint64_t kind = 0;
    Sums count;
    FileTime newest = kUnknownTime;
    // The range checks on folder and kind come before either is used as an index or id. FILES must
    // fit the 32 bits a Count keeps for it.
    if (!splitFields(line, fields) || !parseNumber(fields[0], folder) ||
        !parseNumber(fields[1], kind) || !parseNumber(fields[2], count.files) ||
        !parseNumber(fields[3], count.size) || !parseNumber(fields[4], count.diskSize) ||
        !ResultsFileFormat::parseTime(fields[5], newest) || folder >= mFolders || kind >= mKinds ||
        count.files == 0 || count.files > std::numeric_limits<std::uint32_t>::max())
        return false;
    // The folder line's NEWEST is the newest of all the folder's own files that are no rows.
    if (newest > mStore.unlistedNewest(mFirstFolder + FolderId(folder))) return false;
    // The order is strict: after folder 3 kind 1, a second folder 3 kind 1 or any count of folder
    // 2 is refused, while folder 4 kind 0 passes. A folder's counts therefore stand together, and
    // mCounts can gather them.
    if (mAnyCount && (folder < mFolder || (folder == mFolder && kind <= mKind))) return false;
    // Must run before mFolder changes, as flushFolder() files the gathered counts under it.
    if (mAnyCount && folder != mFolder) flushFolder();
    mAnyCount = true;
    mFolder = folder;
    mKind = kind;
    mUsed[kind] = true;
    // Checks the folder's own counts as they arrive; end() later adds those of its subfolders to
    // the same sums.
    if (!add(mSums[folder], count, mStore.folderTotals(mFirstFolder + FolderId(folder))))
        return false;
    mCounts.push_back(
        {count.size, count.diskSize, std::uint32_t(count.files), KindId(kind), newest});
    return true;
}

void ResultsKindsSection::flushFolder() {
    mStore.kinds().setFolder(mFirstFolder + FolderId(mFolder), mCounts);
    mCounts.clear();
}

bool ResultsKindsSection::add(Sums& sums, const Sums& count, const FolderTotals& totals) {
    // Compares by subtraction because sum + more could wrap. With sum 6, more 5 and most 10, 6 >
    // 10 - 5 refuses; testing more > most first keeps most - more from going below zero.
    const auto plus = [](std::uint64_t& sum, std::uint64_t more, std::uint64_t most) {
        if (more > most || sum > most - more) return false;
        sum += more;
        return true;
    };
    // Stops at the first number that does not fit, so `sums` may be changed in part; both callers
    // give up reading then.
    return plus(sums.files, count.files, totals.files) &&
           plus(sums.size, count.size, totals.size) &&
           plus(sums.diskSize, count.diskSize, totals.diskSize);
}

bool ResultsKindsSection::end() {
    // No later count follows the last folder to trigger its flush.
    if (mAnyCount) flushFolder();
    for (std::uint64_t kind = 0; kind < mUsed.size(); ++kind) {
        if (mUsed[kind]) continue;
        mFaultLine = mHeadLine + 1 + std::int64_t(kind);
        return false;
    }
    // A subfolder comes after its parent, so each folder's subtree is whole when it is reached
    // from the last folder up.
    for (std::uint64_t i = mSums.size(); i-- > 0;) {
        const FolderId folder = mFirstFolder + FolderId(i);
        const FolderId parent = mStore.parentFolder(folder);
        // A folder without a parent in this section has no sums to add to. Otherwise, with 2 below
        // 1 below 0, 2 is added to 1 first, and 1 then carries both into 0.
        if (parent == kNoFolder || parent < mFirstFolder) continue;
        const std::uint64_t above = parent - mFirstFolder;
        if (!add(mSums[above], mSums[i], mStore.folderTotals(parent))) {
            mFaultLine = mFirstFolderLine + std::int64_t(above);
            return false;
        }
    }
    return true;
}

}  // namespace lumbrix
