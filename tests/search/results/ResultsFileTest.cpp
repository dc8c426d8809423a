/*
 * Checks that what ResultsFile writes comes back equal, and that a text it would not write is
 * refused with the right kind and line. Round trips build a store, write it to disk or to a
 * buffer, read it into a fresh store and compare by name and path, because row and folder ids are
 * handed out anew on reading. Hand-written texts go through one helper and cover formats one to
 * three, where later formats add columns and sections. The lists in the contents hold ids of the
 * store filled by the same read, so the two must be used together.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <tuple>
#include <vector>

#include "FolderTree.h"
#include "QtPrinting.h"
#include "ResultsFile.h"
#include "ShownResults.h"

namespace lumbrix::test {
namespace {

using Kind = ResultsFile::Error::Kind;
using RowTexts = std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t, std::string>>;

// Turns row ids into name, size, disk size and folder path, in list order, so that lists from two
// stores can be compared although their ids differ.
RowTexts texts(const ResultStore& store, const std::vector<RowId>& rows) {
    RowTexts out;
    for (const RowId row : rows)
        out.emplace_back(store.name(row), store.size(row), store.diskSize(row),
                         store.folderPath(store.folder(row)));
    return out;
}

// The values are picked to strain the format: a tab and a backslash in the computer's name, a byte
// that is not UTF-8 in the folder, and settings switched one by one so that a lost or swapped flag
// shows.
ResultsFacts sampleFacts() {
    ResultsFacts facts;
    facts.computer = "pc\t01\\";
    facts.settings.target = SearchSettings::Folder{"/srv/\xff data"};
    facts.settings.limitMegabytes = 7;
    facts.settings.skipSmall = false;
    facts.settings.wantCompressed = true;
    facts.settings.searchNetwork = true;
    // The start has milliseconds and an offset of nine hours, so it is 2026-12-15 22:31:15.250 in
    // UTC. QDateTime compares instants, so the round trip holds if the moment survives, whatever
    // offset it is read back with.
    facts.started =
        QDateTime(QDate(2026, 12, 16), QTime(7, 31, 15, 250), Qt::OffsetFromUTC, 9 * 3600);
    facts.ended = facts.started.addSecs(62);
    facts.version = "0.1.0";
    return facts;
}

// Compares files as raw bytes; if the file does not open, the test is marked failed and an empty
// string is returned.
std::string readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Reads a text as if it were the file old.lumbrix, a name that is used for messages. The string's
// length is kept, so NUL bytes in a case reach the reader. `store` and `contents` are not cleared
// here; callers pass fresh ones unless they mean to reuse them.
ResultsFile::Error readText(const std::string& text, ResultStore& store,
                            ResultsFile::Contents& contents, bool& ok) {
    QByteArray bytes = QByteArray::fromStdString(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ResultsFile::Error error;
    ok = ResultsFile::read(buffer, QStringLiteral("old.lumbrix"), store, contents, error);
    return error;
}

// Holds one store with six rows: rows 0 to 3 are in the size list, rows 1, 3 and 4 in the second
// list, and row 5 in neither. Googletest makes a new fixture for each test, so a test may write to
// mPath without disturbing another.
class ResultsFileTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests may rely on mPath
    // lying in a real folder.
    void SetUp() override {
        ASSERT_TRUE(mDir.isValid());
        mPath = mDir.filePath(QStringLiteral("run.lumbrix"));
        // Folders made as a walk makes them: a starting folder with its whole path, then parts.
        const FolderId start = mStore.addFolder(kNoFolder, "/srv/\xff data");
        // The name holds the three separators the format escapes, then a byte sequence that is not
        // valid UTF-8, so the path survives only if it is treated as bytes.
        const FolderId odd = mStore.addFolder(start, "tab\there\nnew\\line \xc3\x28");
        const FolderId other = mStore.addFolder(start, "b");
        mSizeList.push_back(mStore.addRow(start, "movie.mkv", 5368709120ull, 5368709120ull));
        mSizeList.push_back(mStore.addRow(odd, "\t\n\\\\n\r\x01\xfe\xff name", 3, 4096));
        mSizeList.push_back(mStore.addRow(other, "same", 0, 0));
        // The second file called "same" lies in another folder, which makes it a different file.
        // Its size is the largest a uint64 holds, and its disk size is far smaller, so a swap of
        // the two columns would show.
        mSizeList.push_back(mStore.addRow(start, "same", ~0ull, 1));
        mSizeList.push_back(mStore.addRow(odd, "only-in-second", 10, 4));
        // Must come before the erase below, because index 4 is still the row "only-in-second" here
        // and afterwards no longer exists in mSizeList.
        mSecondList = {mSizeList[1], mSizeList[3], mSizeList[4]};
        // A row taken out of the size list, kept in the second; one taken out of both.
        mSizeList.erase(mSizeList.begin() + 4);
        mStore.addRow(other, "deleted", 1, 1);
    }

    QTemporaryDir mDir;
    QString mPath;
    ResultStore mStore;
    std::vector<RowId> mSizeList;
    std::vector<RowId> mSecondList;
};

TEST_F(ResultsFileTest, RoundTripKeepsEveryByteOfBothListsAndTheFacts) {
    // The tab and the backslash have to be escaped, and the empty last line must not vanish:
    // joined, the report ends in a newline, and splitting it again gives three entries.
    const QStringList report = {QStringLiteral("------ 検索開始(2026/12/16 7:31:15) -----"),
                                QStringLiteral("a\tb\\n"), QString()};
    ResultsFile::Error error;
    ASSERT_TRUE(
        ResultsFile::write(mPath, sampleFacts(), report, mStore, mSizeList, mSecondList, error))
        << error.message().toStdString();

    // A fresh store, so that a row found in it can have come from the file alone.
    ResultStore store;
    ResultsFile::Contents contents;
    ASSERT_TRUE(ResultsFile::read(mPath, store, contents, error)) << error.message().toStdString();
    EXPECT_EQ(texts(store, contents.sizeList), texts(mStore, mSizeList));
    EXPECT_EQ(texts(store, contents.secondList), texts(mStore, mSecondList));
    // The two lists together name rows 0 to 4, five different ones, although they have seven
    // entries; a row in both is saved once.
    EXPECT_EQ(store.rowCount(), 5u) << "the row in neither list is not saved";
    EXPECT_EQ(store.secondListCount(), 3u);
    EXPECT_EQ(contents.report, report.join(u'\n'));
    const ResultsFacts expected = sampleFacts();
    EXPECT_EQ(contents.facts.computer, expected.computer);
    EXPECT_EQ(std::get<SearchSettings::Folder>(contents.facts.settings.target).path,
              std::get<SearchSettings::Folder>(expected.settings.target).path);
    EXPECT_EQ(contents.facts.settings.limitMegabytes, 7);
    EXPECT_FALSE(contents.facts.settings.skipSmall);
    EXPECT_TRUE(contents.facts.settings.wantCompressed && contents.facts.settings.searchNetwork);
    // These two settings were never set by sampleFacts(), so they must come back off rather than
    // be switched on with their neighbours.
    EXPECT_FALSE(contents.facts.settings.searchRemovable || contents.facts.settings.searchCdRom);
    EXPECT_EQ(contents.facts.started, expected.started);
    EXPECT_EQ(contents.facts.ended, expected.ended);
    EXPECT_EQ(contents.facts.version, "0.1.0");

    // Written again from what was read, the file is the same to the byte.
    const QString again = mDir.filePath(QStringLiteral("again.lumbrix"));
    // Uses the values that were read, not the originals, so a detail lost on reading would show up
    // as a difference between the two files.
    ASSERT_TRUE(ResultsFile::write(again, contents.facts, contents.report.split(u'\n'), store,
                                   contents.sizeList, contents.secondList, error));
    EXPECT_EQ(readAll(again), readAll(mPath));
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

TEST_F(ResultsFileTest, AFailedWriteLeavesTheEarlierFileAsItWas) {
    ResultsFile::Error error;
    ASSERT_TRUE(ResultsFile::write(mPath, sampleFacts(), {}, mStore, mSizeList, {}, error));
    const std::string before = readAll(mPath);
    // This folder is never made, so the write cannot create its file, and the error has to name
    // the path that was asked for.
    const QString inMissingFolder = mDir.filePath(QStringLiteral("missing/run.lumbrix"));
    EXPECT_FALSE(
        ResultsFile::write(inMissingFolder, sampleFacts(), {}, mStore, mSizeList, {}, error));
    EXPECT_EQ(error.kind, Kind::CannotWrite);
    EXPECT_TRUE(error.message().contains(inMissingFolder));
    EXPECT_EQ(readAll(mPath), before);
}

TEST(ResultsFileRead, EachKindOfBadFileIsNamedWithItsLine) {
    const std::string head =
        "Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t1\nline\n";
    const std::string good = head + "rows\t2\n1\ta\t5\t5\t/d\n12\tb\t6\t6\t/d/e\nend\n";
    // `line` counts from 1 and is the line where reading stopped; for a truncated file that is the
    // line that is missing or unfinished, so a bare first line gives 2.
    struct Case {
        std::string text;
        Kind kind;
        std::int64_t line;
    };
    // The reader stops at the first bad line. 18446744073709551616 is 2^64, one more than a size
    // can be. The huge row count is refused at its own line, before a row is looked for. A line of
    // 5 MiB without a newline is malformed rather than truncated, so a line has a greatest length.
    // A file cut inside "end" is truncated, while text after "end" is malformed.
    const std::vector<Case> cases = {
        {"", Kind::NotResults, 1},
        {"name\tsize\n", Kind::NotResults, 1},
        {"\x89PNG\r\n\x1a\n", Kind::NotResults, 1},
        {"Lumbrix results x\n", Kind::NotResults, 1},
        {"Lumbrix results 01\n", Kind::NotResults, 1},
        {head + "rows\t1\n1\ta\rb\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {"Lumbrix results 4\ncomputer\tpc\n", Kind::NewerVersion, 1},
        {"Lumbrix results 1\n", Kind::Truncated, 2},
        {"Lumbrix results 1\ncomp", Kind::Truncated, 2},
        {good.substr(0, good.size() - 4), Kind::Truncated, 14},
        {good.substr(0, good.size() - 1), Kind::Truncated, 14},
        {head + "rows\t3\n1\ta\t5\t5\t/d\n", Kind::Truncated, 13},
        {head + "rows\t1\n1\ta\t5\t5\t/d\nend\nmore\n", Kind::Malformed, 14},
        {head + "rows\t1\n3\ta\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t-5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t18446744073709551616\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d\textra\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\t../x/y\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\t\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\\q\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t\nend\n", Kind::Malformed, 12},
        {head + "rows\t99999999999999\n", Kind::Malformed, 11},
        {head + "rows\t1\n1\ta\t5\t5\t/d\nfin\n", Kind::Malformed, 13},
        {"Lumbrix results 1\ncomputer\tpc\ntarget\t2\t/d\n", Kind::Malformed, 3},
        {"Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t0\n", Kind::Malformed, 4},
        {"Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\tfast\n",
         Kind::Malformed, 5},
        {"Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\nstarted\tnoon\n",
         Kind::Malformed, 6},
        {"Lumbrix results 1\n" + std::string(5 << 20, 'x'), Kind::Malformed, 2},
        // Names that are not one entry of a folder, locations that name a folder in more than
        // one way or relative to where they are read.
        {head + "rows\t1\n1\t.\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\t..\t5\t5\t/d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\td\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t./d\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d/./e\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d/../e\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d/..\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d//e\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t/d/\nend\n", Kind::Malformed, 12},
        {head + "rows\t1\n1\ta\t5\t5\t//\nend\n", Kind::Malformed, 12},
        // CR LF endings, which the writer never makes (it escapes every CR).
        {head + "rows\t1\n1\ta\t5\t5\t/d\r\nend\n", Kind::Malformed, 12},
        {"Lumbrix results 1\ncomputer\tpc\r\n", Kind::Malformed, 2},
        {head + "rows\t1\n1\ta\t5\t5\t/d\nend\r\n", Kind::Malformed, 13},
        // NUL bytes, which no name, target or report line can hold.
        {"Lumbrix results 1\ncomputer\tp" + std::string(1, '\0') + "c\n", Kind::Malformed, 2},
        {"Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d" + std::string(1, '\0') + "\n",
         Kind::Malformed, 3},
        {head.substr(0, head.size() - 5) + "li" + std::string(1, '\0') + "ne\n", Kind::Malformed,
         10},
        // The same path twice, in any lists and whatever the sizes.
        {head + "rows\t2\n1\ta\t5\t5\t/d\n2\ta\t6\t6\t/d\nend\n", Kind::Malformed, 13},
        {head + "rows\t3\n1\ta\t5\t5\t/d/e\n1\tb\t5\t5\t/d\n1\ta\t5\t5\t/d/e\nend\n",
         Kind::Malformed, 14},
    };
    // Each case gets its own store and contents, so rows taken in before a refusal cannot affect
    // the next case.
    for (const Case& k : cases) {
        ResultStore store;
        ResultsFile::Contents contents;
        bool ok = true;
        const ResultsFile::Error error = readText(k.text, store, contents, ok);
        // Shortened because one case is more than five million characters long.
        const std::string shown = k.text.substr(0, 120);
        EXPECT_FALSE(ok) << shown;
        EXPECT_EQ(error.kind, k.kind) << shown;
        EXPECT_EQ(error.line, k.line) << shown;
        EXPECT_TRUE(error.message().contains(QStringLiteral("old.lumbrix"))) << shown;
    }
    // The text the bad rows are variations of must itself be readable; otherwise they could be
    // refused for a reason they share instead of the one they are meant to show.
    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    readText(good, store, contents, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(texts(store, contents.sizeList), (RowTexts{{"a", 5, 5, "/d"}, {"b", 6, 6, "/d/e"}}));
    // Only row "b" is marked "12", so it is in both lists while "a" is missing here.
    EXPECT_EQ(texts(store, contents.secondList), (RowTexts{{"b", 6, 6, "/d/e"}}));
}

// The second format: each row with its file's identity, then the copies found, by row.
TEST(ResultsFileRead, IdentitiesAndDuplicatesOfTheSecondFormat) {
    const std::string head =
        "Lumbrix results 2\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t1\nline\nrows\t2\n1\ta\t5\t5\t/d\t1\t10\t2\n1\tb\t5\t5\t/d\t1\t11\t1\n";
    const std::string hash = "0123456789abcdef0123456789abcdef";
    const std::string group = "folders\t0\nduplicates\t1\n5\t" + hash + "\t2\n";
    // Gives row "b" the inode and link count of row "a", so both rows become names of one file.
    // The replaced text and the new one are both five characters long, and the search runs from
    // the end to hit the last row.
    std::string sameFile = head;
    sameFile.replace(sameFile.rfind("\t11\t1"), 5, "\t10\t2");
    // A member line holds the row, the file's number, the storage's number and the modification
    // time. File numbers start at 0 in the group, and a further name of the same file repeats the
    // number.
    const std::string good = head + group + "0\t0\t0\t100\n1\t1\t1\t-5\nend\n";
    struct Case {
        std::string text;
        std::int64_t line;  // 0: read
    };
    const std::vector<Case> cases = {
        {good, 0},
        {head + "folders\t0\nduplicates\t-\nend\n", 0},
        {head + "end\n", 14},  // no duplicates line
        {head + "folders\t0\nduplicates\t1\nend\n", 16},
        {head.substr(0, head.rfind("\t1\t11\t1")) + "\n" + group, 13},  // a row of version 1
        {head + "folders\t0\nduplicates\t1\n5\t" + hash + "\t1\n0\t0\t0\t1\nend\n",
         16},  // one member
        {head + "folders\t0\nduplicates\t1\n6\t" + hash + "\t2\n0\t0\t0\t1\n1\t1\t1\t1\nend\n", 17},
        {head + "folders\t0\nduplicates\t1\n5\tABCDEF6789abcdef0123456789abcdef\t2\n", 16},
        {head + "folders\t0\nduplicates\t1\n5\t" + hash.substr(1) + "\t2\n", 16},
        {head + group + "0\t0\t0\t1\n2\t1\t1\t1\nend\n", 18},  // no such row
        {head + group + "0\t0\t0\t1\n0\t1\t1\t1\nend\n", 18},  // a row twice
        {head + group + "0\t1\t0\t1\n1\t1\t1\t1\nend\n", 17},  // a file below
        {head + group + "0\t0\t0\t1\n1\t0\t1\t1\nend\n", 18},  // one file, two storages
        {head + group + "0\t0\t0\t1\n1\t1\t1\tnoon\nend\n", 18},
        // Another file named as this member's file: it would show as a name of it, freeing nothing.
        {head + group + "0\t0\t0\t1\n1\t0\t0\t1\nend\n", 18},
        // Two names of one file, each its own file: a name would show as a copy.
        {sameFile + group + "0\t0\t0\t1\n1\t1\t1\t1\nend\n", 18},
        {sameFile + group + "0\t0\t0\t1\n1\t0\t0\t1\nend\n", 0},
    };
    for (const Case& k : cases) {
        ResultStore store;
        ResultsFile::Contents contents;
        bool ok = false;
        const ResultsFile::Error error = readText(k.text, store, contents, ok);
        // Starts at the rows, since the lines before them are the same in these cases.
        const std::string shown = k.text.substr(k.text.find("rows"));
        EXPECT_EQ(ok, k.line == 0) << shown;
        // For a text that should read, the line is compared with itself, so the check has effect
        // for refused texts only.
        EXPECT_EQ(error.line, k.line == 0 ? error.line : k.line) << shown;
    }
    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    readText(good, store, contents, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(store.identity(0).inode, 10u);
    EXPECT_EQ(store.identity(0).links, 2u);
    // The link counts differ, 2 against 1, and the files still match: the count is not part of
    // what makes two identities the same file.
    EXPECT_TRUE(store.identity(0).sameFile(FileIdentity{1, 10, 1}));
    ASSERT_TRUE(contents.duplicates.computed);
    ASSERT_EQ(contents.duplicates.groups.size(), 1u);
    const DuplicateGroups::Group& read = contents.duplicates.groups[0];
    // The high half is the first 16 of the 32 hex digits.
    EXPECT_EQ(read.hashHigh, 0x0123456789abcdefull);
    EXPECT_EQ(read.members[1].modified, -5);
}

// Groups name rows by their place in the file, which skips rows in neither list; a first-format
// file has no identities.
TEST(ResultsFileRead, DuplicatesComeBackOnTheirRows) {
    ResultStore store;
    const FolderId folder = store.addFolder(kNoFolder, "/d");
    // This row gets id 0 but is in neither list, so the writer leaves it out, and rows 1 and 2 of
    // this store become rows 0 and 1 of the file.
    store.addRow(folder, "gone", 7, 7, {1, 1, 1});
    const RowId a = store.addRow(folder, "a", 9, 9, {1, 2, 1});
    const RowId b = store.addRow(folder, "b", 9, 9, {1, 3, 3});
    DuplicateGroups groups;
    groups.computed = true;
    // The members carry this store's ids. Written unchanged, they would name the wrong row for "a"
    // and a missing one for "b".
    groups.groups.push_back({9, 1, 2, {{a, 0, 0, 11}, {b, 1, 1, 12}}});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ResultsFacts facts = sampleFacts();
    const std::vector<RowId> sizeList = {a, b};
    ASSERT_TRUE(ResultsFile::write(buffer, facts, {}, store, sizeList, {}, &groups));
    ResultStore read;
    ResultsFile::Contents contents;
    bool ok = false;
    readText(bytes.toStdString(), read, contents, ok);
    ASSERT_TRUE(ok) << bytes.toStdString();
    ASSERT_EQ(contents.duplicates.groups.size(), 1u);
    const DuplicateGroups::Group& group = contents.duplicates.groups[0];
    // Compared by name, because the ids in the group now belong to the new store.
    EXPECT_EQ(read.name(group.members[0].row), "a");
    EXPECT_EQ(read.name(group.members[1].row), "b");
    EXPECT_EQ(group.members[1].modified, 12);
    EXPECT_EQ(read.identity(group.members[1].row).links, 3u);

    // A first-format row ends at its location. The identity must then be unknown rather than a set
    // of zeros that could match another file.
    ResultStore old;
    readText(
        "Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\n"
        "version\t0.1.0\nreport\t0\nrows\t1\n1\ta\t5\t5\t/d\nend\n",
        old, contents, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(old.identity(0).known());
}

// A store's folders as "path flags size disk files folders", flags r (a root) and i (incomplete).
std::vector<std::string> folderTexts(const ResultStore& store) {
    std::vector<std::string> out;
    for (FolderId f = 0; f < store.folderCount(); ++f) {
        // A folder without totals may exist merely because a path runs through it, and it has no
        // numbers to print.
        if (!store.folderHasTotals(f)) continue;
        const FolderTotals t = store.folderTotals(f);
        const FolderId parent = store.parentFolder(f);
        // A folder is also a root when its parent has no totals. The test for kNoFolder comes
        // first, so folderHasTotals() is not asked about a parent that does not exist.
        const bool root = parent == kNoFolder || !store.folderHasTotals(parent);
        // With no flags set, two spaces follow the path, as in "/d/e  1 1 1 1"; the expected
        // strings below depend on that.
        out.push_back(store.folderPath(f) + ' ' + (root ? "r" : "") + (t.incomplete ? "i" : "") +
                      ' ' + std::to_string(t.size) + ' ' + std::to_string(t.diskSize) + ' ' +
                      std::to_string(t.files) + ' ' + std::to_string(t.folders) +
                      (t.skipped == FolderTotals::Skipped::OtherMount   ? " mount"
                       : t.skipped == FolderTotals::Skipped::Unreadable ? " unreadable"
                                                                        : ""));
    }
    return out;
}

// The folder section keeps every folder's totals, the roots of a whole-computer run apart (a
// volume mounted below another is a root of its own), and the rows' folders are not in it; a file
// of the first format still opens, without totals.
TEST(ResultsFileFolders, TotalsComeBackForEveryFolderAndVersionOneHasNone) {
    ResultStore written;
    // "/" and "/home" are both added without a parent, so they stay two roots although one path
    // lies below the other.
    const FolderId root = written.addFolder(kNoFolder, "/");
    const FolderId odd = written.addFolder(root, "tab\there \xff");
    const FolderId deep = written.addFolder(odd, "deep");
    const FolderId home = written.addFolder(kNoFolder, "/home");
    const FolderId user = written.addFolder(home, "u");
    const FolderId mount = written.addFolder(home, "mnt");
    const FolderId closed = written.addFolder(home, "closed");
    const RowId row = written.addRow(deep, "big", 9, 8);
    written.setFolderTotals(deep, {100, 80, 3, 0, false});
    written.setFolderTotals(odd, {100, 80, 3, 1, false});
    // Strains the number columns: the largest uint64 as size, 2^60 - 1 files, and more folders
    // than 32 signed bits hold. The count of folders is far above the folder lines below this
    // root, which the format allows.
    written.setFolderTotals(root, {~0ull, 4096, (1ull << 60) - 1, 4000000000ull, true});
    written.setFolderTotals(user, {7, 8, 1, 0, true});
    // Size, disk size, files and folders are all 0 here, and a line for a mount that was not
    // entered is refused if it says otherwise.
    written.setFolderTotals(mount, {0, 0, 0, 0, false, FolderTotals::Skipped::OtherMount});
    // An unreadable folder's totals are its own entry.
    written.setFolderTotals(closed, {4, 4, 0, 0, true, FolderTotals::Skipped::Unreadable});
    // Counts the three folders below it. The reader holds each subfolder against its parent and
    // does not add them up: 7 and 4 bytes below are accepted although home has 7.
    written.setFolderTotals(home, {7, 8, 1, 3, true});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v2.lumbrix"));
    ResultsFile::Error error;
    const std::vector<RowId> rows{row};
    ASSERT_TRUE(ResultsFile::write(path, sampleFacts(), {}, written, rows, {}, error));
    // The first line carries the number of the format written, which is 3 here whatever the file
    // is called.
    EXPECT_NE(readAll(path).find("Lumbrix results 3\n"), std::string::npos);

    ResultStore store;
    ResultsFile::Contents contents;
    ASSERT_TRUE(ResultsFile::read(path, store, contents, error)) << error.message().toStdString();
    EXPECT_TRUE(store.hasFolderTotals());
    // Folders come back parent before child, one root's tree after the other. The root flags are
    // worked out from the rebuilt parents, so "/home" shows "r" only if it was not hung below "/".
    EXPECT_EQ(
        folderTexts(store),
        (std::vector<std::string>{
            "/ ri 18446744073709551615 4096 1152921504606846975 4000000000",
            "/tab\there \xff  100 80 3 1", "/tab\there \xff/deep  100 80 3 0", "/home ri 7 8 1 3",
            "/home/u i 7 8 1 0", "/home/mnt  0 0 0 0 mount", "/home/closed i 4 4 0 0 unreadable"}));
    EXPECT_EQ(texts(store, contents.sizeList), texts(written, rows));
    // The row lives in the folder that holds its totals, as in a run's store.
    EXPECT_EQ(store.folderPath(store.folder(contents.sizeList[0])), "/tab\there \xff/deep");
    EXPECT_TRUE(store.folderHasTotals(store.folder(contents.sizeList[0])));
    const QString again = dir.filePath(QStringLiteral("again.lumbrix"));
    // A second save must give the same bytes, which also shows that the order of the folder lines
    // does not change by being read.
    ASSERT_TRUE(ResultsFile::write(again, contents.facts, {}, store, contents.sizeList, {}, error));
    EXPECT_EQ(readAll(again), readAll(path));

    ResultStore old;
    bool ok = false;
    readText(
        "Lumbrix results 1\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\n"
        "version\t0.1.0\nreport\t0\nrows\t1\n1\ta\t5\t5\t/d\nend\n",
        old, contents, ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(old.hasFolderTotals());
}

// A folder line that does not fit the walk's order, or does not read, is refused with its line.
TEST(ResultsFileFolders, BadFolderLinesAreNamed) {
    const std::string head =
        "Lumbrix results 2\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t0\nrows\t0\n";
    // Adds the count and a valid ending, so that the folder lines are the sole thing that can be
    // refused. The count is passed in separately because it has to match the lines.
    const auto folders = [&](const std::string& lines, int count) {
        return head + "folders\t" + std::to_string(count) + "\n" + lines + "duplicates\t-\nend\n";
    };
    // The fields are flags, size, disk size, files, folders below and path. `parent` differs from
    // `root` in counting one subfolder, which lets a case add a line below it without breaking
    // that count.
    const std::string root = "r\t5\t5\t1\t0\t/d\n";
    const std::string parent = "r\t5\t5\t1\t1\t/d\n";
    struct Case {
        std::string text;
        Kind kind;
        std::int64_t line;
    };
    // The first line has to be a root, and a later line needs its direct parent among the lines
    // before it: "/d/e/f" straight after "/d" is refused. 4611686018427387904 files is 2^62 and is
    // too many. A subfolder may not exceed its parent in size, disk size or files, and must count
    // fewer folders. Too many lines below a folder are reported at that folder's own line, 12, not
    // at the surplus line.
    const std::vector<Case> cases = {
        {head + "end\n", Kind::Malformed, 11},
        {head + "folders\t2\n" + root, Kind::Truncated, 13},
        {folders("x\t5\t5\t1\t0\t/d\n", 1), Kind::Malformed, 12},
        {folders("-\t5\t5\t1\t0\t/d\n", 1), Kind::Malformed, 12},
        {folders("r\t5\t5\t1\t0\td\n", 1), Kind::Malformed, 12},
        {folders("r\t5\t5\t1\t0\t/d/\n", 1), Kind::Malformed, 12},
        {folders("r\t5\t5\t4611686018427387904\t0\t/d\n", 1), Kind::Malformed, 12},
        {folders("r\t5\t5\t1\t0\n", 1), Kind::Malformed, 12},
        {folders(root + "-\t1\t1\t1\t0\t/e/f\n", 2), Kind::Malformed, 13},
        {folders(root + "-\t1\t1\t1\t0\t/d/e/f\n", 2), Kind::Malformed, 13},
        {folders("r\t5\t5\t1\t2\t/d\n-\t1\t1\t1\t0\t/d/e\n-\t1\t1\t1\t0\t/d/e\n", 3),
         Kind::Malformed, 14},
        {folders(root + root, 2), Kind::Malformed, 13},
        // A mount point holds nothing; no folder not entered has files or anything below it.
        {folders(parent + "m\t1\t0\t0\t0\t/d/e\n", 2), Kind::Malformed, 13},
        {folders(parent + "u\t0\t0\t1\t0\t/d/e\n", 2), Kind::Malformed, 13},
        {folders("r\t5\t5\t1\t2\t/d\nm\t0\t0\t0\t0\t/d/e\n-\t0\t0\t0\t0\t/d/e/f\n", 3),
         Kind::Malformed, 14},
        {folders("m\t0\t0\t0\t0\t/d\n", 1), Kind::Malformed, 12},
        // A raw CR in a name is no byte the writer leaves unescaped.
        {folders(parent + "-\t1\t1\t1\t0\t/d/e\rf\n", 2), Kind::Malformed, 13},
        // A subfolder holding more than its folder, or counting as many folders.
        {folders(parent + "-\t6\t1\t1\t0\t/d/e\n", 2), Kind::Malformed, 13},
        {folders(parent + "-\t1\t6\t1\t0\t/d/e\n", 2), Kind::Malformed, 13},
        {folders(parent + "-\t1\t1\t2\t0\t/d/e\n", 2), Kind::Malformed, 13},
        {folders(parent + "-\t1\t1\t1\t1\t/d/e\n", 2), Kind::Malformed, 13},
        // More folder lines below a folder than the subfolders it counts: its line is named.
        {folders(parent + "-\t1\t1\t1\t0\t/d/e\n-\t1\t1\t1\t0\t/d/g\n", 3), Kind::Malformed, 12},
        {folders(parent + "-\t1\t1\t1\t0\t/d/e\n-\t1\t1\t1\t0\t/d/g\n" + "r\t1\t1\t1\t0\t/x\n", 4),
         Kind::Malformed, 12},
    };
    for (const Case& k : cases) {
        ResultStore store;
        ResultsFile::Contents contents;
        bool ok = true;
        const ResultsFile::Error error = readText(k.text, store, contents, ok);
        const std::string shown = k.text.substr(head.size());
        EXPECT_FALSE(ok) << shown;
        EXPECT_EQ(error.kind, k.kind) << shown;
        EXPECT_EQ(error.line, k.line) << shown;
    }
    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    // "/d" counts four folders but has three lines below it, and that is accepted: fewer lines
    // than the count are allowed, more are not. "/d/g" follows "/d/e/f", so the reader has to
    // climb back two levels to find its parent.
    readText(folders("r\t5\t5\t1\t4\t/d\n-\t1\t1\t1\t1\t/d/e\n-\t1\t1\t1\t0\t/d/e/f\n"
                     "i\t1\t1\t1\t0\t/d/g\n",
                     4),
             store, contents, ok);
    EXPECT_TRUE(ok) << "a sibling after a deeper subtree, and a folder not given a line";
    EXPECT_EQ(folderTexts(store), (std::vector<std::string>{"/d r 5 5 1 4", "/d/e  1 1 1 1",
                                                            "/d/e/f  1 1 1 0", "/d/g i 1 1 1 0"}));
}

// The third format keeps each row's modification time and each folder's newest time of its files
// that are no rows, to the nanosecond, "-" for none known; saved after removals, the file opens to
// the same newest file below each folder as was shown.
TEST(ResultsFileTimes, TimesComeBackAndTheNewestAfterRemovalsWithThem) {
    // Shared, because ShownResults keeps the store through a shared pointer; `written` is the same
    // store under a shorter name.
    const auto store = std::make_shared<ResultStore>();
    ResultStore& written = *store;
    const FolderId root = written.addFolder(kNoFolder, "/d");
    const FolderId sub = written.addFolder(root, "s");
    const FolderId mount = written.addFolder(root, "m");
    const RowId fresh = written.addRow(root, "new.bin", 9, 9, {1, 1, 1}, 3000);
    written.addRow(root, "old.bin", 9, 9, {1, 2, 1}, -5);
    // No time is passed, so this row's time is unknown and has to come back unknown, not as 0,
    // which would be 1970.
    written.addRow(root, "nodate", 9, 9, {1, 3, 1});
    written.addRow(sub, "s.bin", 9, 9, {1, 4, 1}, 1'700'000'000'123'456'789);
    written.setFolderTotals(sub, {9, 9, 1, 0, false});
    written.setFolderTotals(mount, {0, 0, 0, 0, false, FolderTotals::Skipped::OtherMount});
    // Five files in total, four of them rows, which leaves one that is no row; its time is the
    // 1000 set on the next line.
    written.setFolderTotals(root, {40, 40, 5, 2, false});
    written.setUnlistedNewest(root, 1000);
    const ShownResults shown(store, ResultOrder::endOfRun(*store),
                             std::make_shared<const FolderTree>(*store), true, true);

    // Writes what is shown and reads it into the caller's store. The result points at `read`
    // without owning it, hence the deleter that does nothing, so the caller's store has to outlive
    // the returned value.
    const auto roundTrip = [](const ShownResults& value, ResultStore& read) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(ResultsFile::write(buffer, sampleFacts(), {}, value));
        ResultsFile::Contents contents;
        bool ok = false;
        const ResultsFile::Error error = readText(bytes.toStdString(), read, contents, ok);
        EXPECT_TRUE(ok) << error.message().toStdString() << bytes.toStdString();
        return ShownResults(std::shared_ptr<const ResultStore>(&read, [](const ResultStore*) {}),
                            ResultOrder::endOfRun(read), std::make_shared<const FolderTree>(read),
                            true, true);
    };
    const auto timesOf = [](const ResultStore& s) {
        std::map<std::string, FileTime> times;
        for (RowId row = 0; row < s.rowCount(); ++row) times[s.filePath(row)] = s.modified(row);
        // The added slash keeps a folder's entry apart from a file's entry with the same path in
        // the one map.
        for (FolderId f = 0; f < s.folderCount(); ++f)
            if (s.folderHasTotals(f)) times[s.folderPath(f) + "/"] = s.unlistedNewest(f);
        return times;
    };
    // The folder of the folder section at /d, where the rows live once read.
    const auto d = [](const ShownResults& value) {
        // Folder ids change on reading, so the folder is found through the row "old.bin". That row
        // must be present, because the loop has no other end; the removal below therefore leaves
        // it in.
        const ResultStore& s = *value.store();
        RowId row = 0;
        while (s.name(row) != "old.bin") ++row;
        return s.folder(row);
    };
    ResultStore first;
    const ShownResults reopened = roundTrip(shown, first);
    EXPECT_EQ(timesOf(first), timesOf(*store));
    // The newest time of a folder includes its subfolders: the file in "/d/s" beats the 3000 of
    // "new.bin".
    EXPECT_EQ(reopened.newest(d(reopened)), 1'700'000'000'123'456'789);

    // Takes out the row with 3000 and the folder with the newest file. What remains in "/d" is -5,
    // an unknown time and the unlisted 1000, so 1000 is the newest.
    const ShownResults after = shown.afterRemoval({{fresh}, {sub}});
    ResultStore second;
    const ShownResults again = roundTrip(after, second);
    // Fixes the value first, so that the next comparison cannot pass because both sides are wrong
    // in the same way.
    ASSERT_EQ(after.newest(root), 1000);
    EXPECT_EQ(again.newest(d(again)), after.newest(root));
}

// A time that does not read as the writer writes one is refused with its line; a file of the
// second format has none, and reads as before with every time unknown.
TEST(ResultsFileTimes, BadTimesAreNamedAndEarlierFormatsHaveNone) {
    const auto file = [](int version, const std::string& row, const std::string& folders) {
        return "Lumbrix results " + std::to_string(version) +
               "\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
               "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\n"
               "version\t0.1.0\nreport\t0\nrows\t1\n" +
               row + "\nfolders\t" +
               std::to_string(std::count(folders.begin(), folders.end(), '\n')) + "\n" + folders +
               (version >= 3 ? "kinds\t-\ncleanup\t0\n" : "") + "duplicates\t-\nend\n";
    };
    // Stops after the link count, so that a case can add a time, a bad time or none.
    const std::string row = "1\ta\t5\t5\t/d\t1\t10\t1";
    // Ends in a tab: a case appends either a time and the path, or the path alone as the second
    // format has it.
    const std::string root = "r\t5\t5\t1\t1\t";
    // The two times are looked at only in the cases that read, so the refused ones can leave them
    // at their defaults.
    const struct {
        std::string text;
        std::int64_t line;  // 0: read
        FileTime modified = kUnknownTime;
        FileTime newest = kUnknownTime;
    } cases[] = {
        {file(3, row + "\t1700000000000000000", root + "-\t/d\n"), 0, 1'700'000'000'000'000'000,
         kUnknownTime},
        {file(3, row + "\t-", root + "12\t/d\n"), 0, kUnknownTime, 12},
        {file(3, row + "\t9223372036854775807", root + "-9223372036854775807\t/d\n"), 0, INT64_MAX,
         INT64_MIN + 1},
        {file(3, row + "\t-9223372036854775808", root + "-\t/d\n"), 11},
        {file(3, row + "\t9223372036854775808", root + "-\t/d\n"), 11},
        {file(3, row + "\t+5", root + "-\t/d\n"), 11},
        {file(3, row + "\t1.5", root + "-\t/d\n"), 11},
        {file(3, row + "\t", root + "-\t/d\n"), 11},
        {file(3, row, root + "-\t/d\n"), 11},
        {file(3, row + "\t5\t5", root + "-\t/d\n"), 11},
        {file(3, row + "\t5", root + "noon\t/d\n"), 13},
        {file(3, row + "\t5", root + "/d\n"), 13},
        // A folder not entered holds no file the walk looked at.
        {file(3, row + "\t5", root + "-\t/d\nm\t0\t0\t0\t0\t5\t/d/m\n"), 14},
        {file(3, row + "\t5", root + "-\t/d\nm\t0\t0\t0\t0\t-\t/d/m\n"), 0, 5, kUnknownTime},
        {file(2, row, root + "/d\n"), 0, kUnknownTime, kUnknownTime},
        {file(2, row + "\t5", root + "/d\n"), 11},
        {file(2, row, root + "-\t/d\n"), 13},
    };
    // The row's folder is "/d", the folder of the first folder line, so its unlisted time can be
    // reached through the row.
    for (const auto& c : cases) {
        ResultStore store;
        ResultsFile::Contents contents;
        bool ok = false;
        const ResultsFile::Error error = readText(c.text, store, contents, ok);
        const std::string shown = c.text.substr(c.text.find("rows"));
        EXPECT_EQ(ok, c.line == 0) << shown;
        if (!ok) {
            EXPECT_EQ(error.kind, Kind::Malformed) << shown;
            EXPECT_EQ(error.line, c.line) << shown;
            // A refused file need not have left a row in the list, and the checks below take its
            // first element.
            continue;
        }
        EXPECT_EQ(store.modified(contents.sizeList[0]), c.modified) << shown;
        EXPECT_EQ(store.unlistedNewest(store.folder(contents.sizeList[0])), c.newest) << shown;
    }
}

// Gives the candidates in the store's own order as path and rule key, so a test checks order and
// folder together without using ids.
std::vector<std::string> candidateTexts(const ResultStore& store) {
    std::vector<std::string> out;
    for (const CleanupCandidate& candidate : store.cleanupCandidates())
        out.push_back(store.folderPath(candidate.folder) + ' ' +
                      std::string(CleanupRules::key(candidate.rule)));
    return out;
}

// Reclaimable folders are named by their place among the folder lines and come back on the same
// folders; what the pages show after a removal leaves the removed one out and renumbers the rest.
TEST(ResultsFileCleanup, CandidatesComeBackOnTheirFolders) {
    // The folder lines will be "/d", "node_modules", "pkg" and "blobs", numbered from 0, so the
    // two candidates are places 1 and 3.
    ResultStore written;
    const FolderId root = written.addFolder(kNoFolder, "/d");
    const FolderId web = written.addFolder(root, "node_modules");
    const FolderId inside = written.addFolder(web, "pkg");
    const FolderId tagged = written.addFolder(root, "blobs");
    written.setCleanupRule(web, CleanupRule::NodeModules);
    written.setCleanupRule(tagged, CleanupRule::CacheTag);
    written.setFolderTotals(inside, {10, 10, 1, 0, false});
    written.setFolderTotals(web, {20, 20, 1, 1, false});
    written.setFolderTotals(tagged, {5, 5, 1, 0, false});
    written.setFolderTotals(root, {40, 40, 2, 3, false});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ResultsFile::write(buffer, sampleFacts(), {}, written, {}, {}));
    // The newline in front and the duplicates line behind fix the count, the order and where the
    // section ends. With no groups passed to the writer, that line reads "-".
    EXPECT_NE(bytes.indexOf("\ncleanup\t2\n1\tnode-modules\n3\tcache-tag\nduplicates\t-\n"), -1)
        << bytes.toStdString();

    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    readText(bytes.toStdString(), store, contents, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(candidateTexts(store),
              (std::vector<std::string>{"/d/node_modules node-modules", "/d/blobs cache-tag"}));

    const auto tree = std::make_shared<const FolderTree>(written);
    // The store is on the stack, so the pointer is given a deleter that does nothing; `written`
    // must outlive `shown`. There are no rows, hence the empty order.
    const ShownResults shown =
        ShownResults(std::shared_ptr<const ResultStore>(&written, [](const ResultStore*) {}), {},
                     tree, true, true)
            .afterRemoval({{}, {web}});
    QByteArray after;
    QBuffer afterBuffer(&after);
    afterBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ResultsFile::write(afterBuffer, sampleFacts(), {}, shown));
    // Removing "node_modules" takes "pkg" with it, so "blobs" moves from place 3 to place 1.
    EXPECT_NE(after.indexOf("\ncleanup\t1\n1\tcache-tag\n"), -1) << after.toStdString();
}

// A cleanup line that names no folder of the section, a rule no program has, a folder twice or
// out of the section's order, a folder the walk did not enter or one inside another reclaimable
// folder is refused with its line; a file of the second format has no section and no candidates.
TEST(ResultsFileCleanup, BadCleanupLinesAreNamed) {
    const std::string head =
        "Lumbrix results 3\ncomputer\tpc\ntarget\t1\t/d\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t0\nrows\t0\nfolders\t4\nr\t9\t9\t3\t3\t-\t/d\n-\t5\t5\t2\t1\t-\t/d/e\n"
        "-\t1\t1\t1\t0\t-\t/d/e/f\nm\t0\t0\t0\t0\t-\t/d/g\n";
    const auto cleanup = [&](const std::string& lines, int count) {
        return head + "kinds\t-\ncleanup\t" + std::to_string(count) + "\n" + lines + "duplicates\t-\nend\n";
    };
    // Place 4 is one past the last folder. Places must rise, so 1 twice and 2 before 0 are refused
    // at the second line. Nesting is checked at any depth: 2 is inside 1 and also, two levels
    // down, inside 0. When the count promises one line too many, the duplicates line is read as a
    // candidate and refused at 19.
    const struct {
        std::string text;
        std::int64_t line;  // 0: read
    } cases[] = {
        {cleanup("1\tnode-modules\n", 1), 0},
        {cleanup("", 0), 0},
        {head + "duplicates\t-\nend\n", 16},
        {cleanup("4\tnode-modules\n", 1), 18},
        {cleanup("1\tsomething\n", 1), 18},
        {cleanup("1\t\n", 1), 18},
        {cleanup("1\tnode-modules\textra\n", 1), 18},
        {cleanup("x\tnode-modules\n", 1), 18},
        {cleanup("1\tnode-modules\n1\tcache-tag\n", 2), 19},
        {cleanup("2\tnode-modules\n0\tcache-tag\n", 2), 19},
        {cleanup("3\ttrash\n", 1), 18},
        {cleanup("1\tnode-modules\n2\tcache-tag\n", 2), 19},
        {cleanup("0\thome-cache\n2\tcache-tag\n", 2), 19},
        {cleanup("1\tnode-modules\n", 2), 19},
    };
    for (const auto& k : cases) {
        ResultStore store;
        ResultsFile::Contents contents;
        bool ok = false;
        const ResultsFile::Error error = readText(k.text, store, contents, ok);
        const std::string shown = k.text.substr(head.size());
        EXPECT_EQ(ok, k.line == 0) << shown;
        EXPECT_EQ(error.line, k.line == 0 ? error.line : k.line) << shown;
    }
    // Turns the head into a valid second-format text: the version changes, and the time column,
    // which that format lacks, is removed.
    std::string second = head + "duplicates\t-\nend\n";
    second.replace(second.find("results 3"), 9, "results 2");
    // Matches a "-" between a tab and a path, so the "-" flags at the start of folder lines and
    // the one after "duplicates" stay. It repeats until no folder line has the column.
    for (std::size_t at; (at = second.find("\t-\t/")) != std::string::npos;) second.erase(at, 2);
    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    readText(second, store, contents, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(store.cleanupCandidates().empty());
    // Position 16 is the version digit, right after "Lumbrix results ".
    readText(cleanup("1\tnode-modules\n", 1).replace(16, 1, "2"), store, contents, ok);
    EXPECT_FALSE(ok) << "no cleanup section in the second format";
}

// Every folder is made once whatever the rows' order, and the root and deep folders come back
// exactly; the same name in two folders is two files.
TEST(ResultsFileRead, LocationsComeBackExactlyInAnyOrder) {
    // Deep folders come before their parents on purpose, so "/a" and "/a/b" already exist as parts
    // of a path when a row names them.
    const std::vector<std::string> locations = {"/",    "/a/b/c", "/a/b", "/a/b/c/d",
                                                "/a/x", "/a",     "/b",   "/a/b/c/e"};
    // Target 0 is a whole computer, where 1 is a folder. The file holds four backslashes before
    // "pc", which unescape to the two checked below.
    std::string text =
        "Lumbrix results 1\ncomputer\tpc\ntarget\t0\t\\\\\\\\pc\nlimit\t2\noptions\n"
        "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0.1.0\n"
        "report\t0\nrows\t" +
        std::to_string(locations.size()) + "\n";
    // The rows share the name "f" and differ in location alone; the same location twice would be
    // refused as a repeated path.
    for (const std::string& location : locations) text += "1\tf\t1\t1\t" + location + "\n";
    text += "end\n";
    ResultStore store;
    ResultsFile::Contents contents;
    bool ok = false;
    const ResultsFile::Error error = readText(text, store, contents, ok);
    ASSERT_TRUE(ok) << error.message().toStdString();
    EXPECT_EQ(std::get<SearchSettings::Computer>(contents.facts.settings.target).name, "\\\\pc");
    ASSERT_EQ(contents.sizeList.size(), locations.size());
    for (std::size_t i = 0; i < locations.size(); ++i)
        EXPECT_EQ(store.folderPath(store.folder(contents.sizeList[i])), locations[i]);
    // The eight locations include every parent they run through, so a ninth folder would mean that
    // one was made twice.
    EXPECT_EQ(store.folderCount(), 8u);
}

}  // namespace
}  // namespace lumbrix::test
