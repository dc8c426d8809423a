/*
 * Feeds ncdu-style JSON exports to the reader and checks what comes back: totals per folder,
 * listed rows, run facts and errors. Most reads go through an in-memory buffer into a Read, whose
 * store, contents and error the reader fills by reference, so the assertions need only that one
 * object. One sample export serves plain, gzip and zstd input, and short hand-written ones cover
 * refusals. The last two tests go through real files: one saves an imported result and opens it
 * again, the other exports a search of a temporary tree and compares the totals read back with
 * those of the walk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "NcduExportReader.h"
#include "NcduExportWriter.h"
#include "ResultsFile.h"
#include "SearchHarness.h"
#include "TestTree.h"

namespace lumbrix {
namespace {

using ::testing::HasSubstr;

// What a read gave: each folder's path with its totals, and the rows.
struct Read {
    // Starts as false, so a Read that no reader has filled counts as failed; error has a use only
    // while this is false.
    bool ok = false;
    ResultStore store;
    ResultsFile::Contents contents;
    ResultsFile::Error error;

    // Keyed by path rather than by id, because a read and a walk may number the same folders in a
    // different order.
    std::map<std::string, FolderTotals> folders() const {
        std::map<std::string, FolderTotals> out;
        for (FolderId f = 0; f < store.folderCount(); ++f)
            out[store.folderPath(f)] = store.folderTotals(f);
        return out;
    }
};

// The limit matters only while skipSmall is on; without it every file becomes a row, whatever its
// size. The compressed flag asks for the second list as well as the size list.
SearchSettings listing(int limitMegabytes, bool skipSmall = true, bool compressed = false) {
    SearchSettings settings;
    settings.limitMegabytes = limitMegabytes;
    settings.skipSmall = skipSmall;
    settings.wantCompressed = compressed;
    return settings;
}

void readInto(Read& read, const QByteArray& bytes, const SearchSettings& settings = listing(1)) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Recognition is looser than the read itself: an array such as [] passes here and is refused
    // only by run(), with the kind NotResults. The reader then gets this same buffer, so looking
    // at the start must not spoil the read.
    EXPECT_TRUE(NcduExportReader::recognises(buffer));
    // The name given is only a label here, since the data comes from the buffer; it stays x.json
    // for compressed input too, so compression has to be told from the bytes.
    read.ok = NcduExportReader(buffer, QStringLiteral("x.json"), settings, read.store,
                               read.contents, read.error)
                  .run();
}

QByteArray gzipped(const QByteArray& bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for this stream, which is what lets a single deflate call
    // with Z_FINISH complete it without a loop.
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))), '\0');
    // zlib declares its input pointer as non-const by default but does not write through it, hence
    // the cast.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from the worst-case size to the bytes really produced; leftover zeros would
    // otherwise follow the gzip trailer.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray zstded(const QByteArray& bytes) {
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), '\0');
    // The inner call compresses into the full-size buffer first, and its return value, the
    // compressed length, then trims that buffer.
    out.resize(qsizetype(ZSTD_compress(out.data(), std::size_t(out.size()), bytes.data(),
                                       std::size_t(bytes.size()), 3)));
    return out;
}

// A tree as ncdu writes it, with what gdu and newer versions add: a hard link in two folders, a
// mount point, a folder that could not be read, escapes and a byte that is not UTF-8 in names,
// keys this reader does not know (with nested values) and a trailing element of the outer array.
const QByteArray kExport =
    "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1700000000,"
    "\"extra\":{\"a\":[1,2]}},\n"
    "[{\"name\":\"/srv\",\"asize\":4096,\"dsize\":4096,\"dev\":7},\n"
    "{\"name\":\"big\",\"asize\":3000000,\"dsize\":3002368,\"mtime\":5},\n"
    "{\"name\":\"small\",\"asize\":10,\"dsize\":4096},\n"
    "[{\"name\":\"a\",\"asize\":4096,\"dsize\":4096,\"uid\":0},\n"
    " {\"name\":\"link1\",\"asize\":2000000,\"dsize\":2002944,\"ino\":99,\"hlnkc\":true,"
    "\"nlink\":2},\n"
    " {\"name\":\"tab\\there\\u0001 \xff\",\"asize\":1,\"dsize\":0,\"notreg\":true}],\n"
    "[{\"name\":\"b\",\"asize\":4096,\"dsize\":4096},\n"
    " {\"name\":\"link2\",\"asize\":2000000,\"dsize\":2002944,\"ino\":99,\"hlnkc\":true,"
    "\"nlink\":2},\n"
    " [{\"name\":\"mnt\",\"dev\":8,\"excluded\":\"othfs\"}],\n"
    " [{\"name\":\"locked\",\"asize\":4096,\"dsize\":4096,\"read_error\":true}]]],\n"
    "\"later\"]\n";

TEST(NcduExportTest, FolderTotalsRowsAndNamesAsTheWalkWouldGiveThem) {
    // All three forms must meet the same expectations, so decompression may not change anything in
    // the result.
    for (const QByteArray& bytes : {kExport, gzipped(kExport), zstded(kExport)}) {
        Read read;
        readInto(read, bytes, listing(1, true, true));
        ASSERT_TRUE(read.ok) << read.error.message().toStdString();
        const auto folders = read.folders();
        // The hard link counts once, at its first name; the mount point counts nothing.
        const FolderTotals root = folders.at("/srv");
        // Four folders carry 4096 bytes of their own: /srv, a, b and locked. The mount point has
        // no size, and link2 adds nothing because link1 already brought in the 2000000 bytes.
        EXPECT_EQ(root.size, 4096u * 4 + 3000000 + 10 + 2000000 + 1);
        // The fifth 4096 is the disk size of the file small, which holds 10 bytes but occupies
        // 4096.
        EXPECT_EQ(root.diskSize, 4096u * 5 + 3002368 + 2002944);
        // The four are big, small, link1 and the oddly named file; link2 is the same file as
        // link1.
        EXPECT_EQ(root.files, 4u);
        // Counts a, b, mnt and locked: the folder itself is left out, while the mount point is
        // included.
        EXPECT_EQ(root.folders, 4u);
        // Only locked, two levels down, failed to read, so the mark has to travel up through the
        // parents. Its effect stays on that branch, as the check on /srv/a below shows.
        EXPECT_TRUE(root.incomplete);
        // The folder's own 4096 bytes plus those of locked; link2 lies here but was counted under
        // a.
        EXPECT_EQ(folders.at("/srv/b").size, 4096u * 2);
        EXPECT_EQ(folders.at("/srv/b").files, 0u);
        EXPECT_EQ(folders.at("/srv/b/mnt").skipped, FolderTotals::Skipped::OtherMount);
        EXPECT_TRUE(folders.at("/srv/b/locked").incomplete);
        EXPECT_EQ(folders.at("/srv/b/locked").skipped, FolderTotals::Skipped::Unreadable);
        // A skipped child does not make its parent skipped: b was itself read.
        EXPECT_EQ(folders.at("/srv/b").skipped, FolderTotals::Skipped::No);
        EXPECT_FALSE(folders.at("/srv/a").incomplete);

        // Rows above 1 MB, both names of the linked file, which knows its two names.
        ASSERT_EQ(read.contents.sizeList.size(), 3u);
        // Rows follow the order of the export, which makes these indexes fixed: big, link1, link2.
        EXPECT_EQ(read.store.filePath(read.contents.sizeList[1]), "/srv/a/link1");
        EXPECT_EQ(read.store.identity(read.contents.sizeList[2]).links, 2u);
        EXPECT_EQ(read.contents.secondList.size(), 3u);
        const ResultsFacts& facts = read.contents.facts;
        EXPECT_EQ(facts.exporter, "ncdu 1.18");
        EXPECT_TRUE(facts.computer.empty());
        // The search target is rebuilt from the name of the root entry; std::get would throw if it
        // were anything but a folder.
        EXPECT_EQ(std::get<SearchSettings::Folder>(facts.settings.target).path, "/srv");
        EXPECT_EQ(facts.ended.toSecsSinceEpoch(), 1700000000);
        EXPECT_THAT(read.contents.report.toStdString(), HasSubstr("検索ｴﾗｰ /srv/b/locked"));
        EXPECT_THAT(read.contents.report.toStdString(), HasSubstr("ｽｷｯﾌﾟ(別ﾎﾞﾘｭｰﾑ) /srv/b/mnt"));
    }
    // A folder read in part keeps what was read, and is not taken for one that could not be
    // opened.
    Read part;
    // What sets p apart from locked above is the entry that follows its own object. With f present
    // the folder was evidently opened, so it is incomplete but not Unreadable, and its size is
    // 4096 + 7 = 4103.
    readInto(part, "[1,0,{},[{\"name\":\"/x\"},[{\"name\":\"p\",\"asize\":4096,"
                   "\"read_error\":true},{\"name\":\"f\",\"asize\":7}]]]");
    ASSERT_TRUE(part.ok);
    EXPECT_EQ(part.folders().at("/x/p").skipped, FolderTotals::Skipped::No);
    EXPECT_EQ(part.folders().at("/x/p").size, 4096u + 7);
    EXPECT_TRUE(part.folders().at("/x/p").incomplete);

    // Every file is a row with "all files"; names keep their bytes.
    Read all;
    readInto(all, kExport, listing(1, false));
    ASSERT_TRUE(all.ok);
    // With the size filter off, small and the one-byte file join big and the two links.
    ASSERT_EQ(all.store.rowCount(), 5u);
    // The JSON escapes become the single bytes 0x09 and 0x01, while the raw 0xff passes through
    // unchanged although it is not valid UTF-8.
    EXPECT_EQ(all.store.name(3), std::string_view("tab\there\x01 \xff"));
}

TEST(NcduExportTest, RefusesWhatAHostileFileCouldUseNamingLineAndColumn) {
    const auto wrapped = [](const std::string& root) {
        return QByteArray::fromStdString("[1,0,{},\n" + root + "]");
    };
    // The number cases sit on the edge of 64 bits: 18446744073709551616 is one too large by
    // itself, while 18446744073709551615 fits and fails only when the next entry adds 1 to the
    // folder's total.
    const struct {
        std::string root;
        ResultsFile::Error::Kind kind;
    } cases[] = {
        {"[{\"name\":\"/x\"},{\"name\":\"..\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\".\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a/b\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\\u0000\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\"},[{\"name\":\"a\"}]]",
         ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"asize\":-1}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"asize\":1.5}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"dsize\":1e3}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"asize\":18446744073709551616}]",
         ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"asize\":18446744073709551615},"
         "{\"name\":\"b\",\"asize\":1}]",
         ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"name\":\"b\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"asize\":1}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\",\"hlnkc\":1}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"x\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x/../y\"}]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},[]]", ResultsFile::Error::Kind::Malformed},
        {"[{\"name\":\"/x\"},{\"name\":\"a\"}", ResultsFile::Error::Kind::Truncated},
        {"[{\"name\":\"/x\"},{\"name\":\"a\"}]]]", ResultsFile::Error::Kind::Malformed},
    };
    for (const auto& entry : cases) {
        Read read;
        readInto(read, wrapped(entry.root));
        EXPECT_FALSE(read.ok) << entry.root;
        EXPECT_EQ(read.error.kind, entry.kind) << entry.root;
        EXPECT_EQ(read.error.line, 2) << entry.root;
        EXPECT_GT(read.error.column, 0) << entry.root;
    }
    // The duplicate name is named where its entry begins.
    Read twice;
    readInto(twice, "[1,0,{},\n[{\"name\":\"/x\"},\n {\"name\":\"a\"},\n  {\"name\":\"a\"}]]");
    EXPECT_EQ(twice.error.line, 4);
    // Columns count from 1: two spaces come before the brace of the second entry.
    EXPECT_EQ(twice.error.column, 3);
    EXPECT_THAT(twice.error.message().toStdString(), HasSubstr("(4行目 3桁目)"));

    // Nesting past the limit, in the folders or in a value passed over.
    const std::size_t deep = NcduExportReader::kMaxDepth;
    // The same name at every level is no duplicate, since each d lies in a different folder. The
    // closing brackets end the deep folders, the root and the outer array, so the text is well
    // formed and depth alone can refuse it.
    std::string folders = "[1,0,{},[{\"name\":\"/x\"}";
    for (std::size_t i = 0; i < deep; ++i) folders += ",[{\"name\":\"d\"}";
    folders += std::string(deep + 2, ']');
    // Here the nesting sits under an unknown key of the header, which shows that values the reader
    // ignores are held to the limit too.
    std::string skipped = "[1,0,{\"k\":" + std::string(deep, '[') + std::string(deep, ']') +
                          "},[{\"name\":\"/x\"}]]";
    for (const std::string& text : {folders, skipped}) {
        Read read;
        readInto(read, QByteArray::fromStdString(text));
        EXPECT_FALSE(read.ok);
        EXPECT_THAT(read.error.detail.toStdString(), HasSubstr("入れ子"));
    }

    // Another major version, or JSON that is no export, is not taken for one.
    for (const char* text : {"[2,0,{},[{\"name\":\"/x\"}]]", "[\"a\"]", "[]"}) {
        Read read;
        readInto(read, text);
        EXPECT_FALSE(read.ok) << text;
        EXPECT_EQ(read.error.kind, ResultsFile::Error::Kind::NotResults) << text;
    }
    // A compressed export cut short.
    Read cut;
    // Forty bytes keep the whole gzip header, so the data is still recognised and the failure
    // comes from the read.
    readInto(cut, gzipped(kExport).left(40));
    EXPECT_FALSE(cut.ok);
}


// An export that gives no time is taken to be as old as its file, so that results saved from it
// hold a time and open again.
TEST(NcduExportTest, AnExportWithoutItsTimeSavesAsAFileThatOpensAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("no-time.json"));
    QByteArray bytes = kExport;
    // The key goes together with its comma, which keeps the header valid JSON.
    bytes.replace("\"timestamp\":1700000000,", "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QDateTime written = QDateTime::fromSecsSinceEpoch(1650000000, Qt::UTC);
    // The time is set through a second opening, after the written data has been flushed by
    // close(), because a later write would move the modification time again. ReadWrite does not
    // truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    Read read;
    // Goes through the path instead of a buffer, because only a real file has a modification time
    // to fall back on.
    read.ok = ResultsFile::readAny(path, listing(1), read.store, read.contents, read.error);
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    EXPECT_EQ(read.contents.facts.ended, written);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ResultsFile::write(saved, read.contents.facts, {}, read.store,
                                   read.contents.sizeList, read.contents.secondList));
    saved.close();
    // Opening the buffer again also puts the position back at the start, where the saved results
    // begin.
    saved.open(QIODevice::ReadOnly);
    Read again;
    again.ok = ResultsFile::read(saved, QStringLiteral("saved"), again.store, again.contents,
                                 again.error);
    EXPECT_TRUE(again.ok) << again.error.message().toStdString();
    EXPECT_EQ(again.contents.facts.ended, written);
}

// Our export of a real tree, read back, gives every folder the totals the walk gave it.
TEST(NcduExportTest, ExportOfARunReadsBackToTheRunsTotals) {
    test::TestTree tree;
    tree.file("big", 3 << 20);
    tree.file("a/small", 100);
    tree.file("a/b/c/deep", 2 << 20);
    tree.folder("empty");
    tree.symlink("a/link", "small");
    // Gives one file a name in two folders. Which name bears its size depends on the order of the
    // walk, so the totals below are compared with the walk instead of with fixed numbers.
    ASSERT_EQ(::link((tree / "a/b/c/deep").c_str(), (tree / "a/again").c_str()), 0);
    tree.file("a/quote\"back\\slash\nnewline", 5);

    // A separate tree keeps the export file out of the folder being searched, where it would count
    // towards the totals.
    const test::TestTree out;
    const std::string path = out / "export.json";
    test::SearchHarness harness;
    SearchSettings settings = test::SearchHarness::folderSettings(tree.path());
    auto writer = NcduExportWriter::toFile(path);
    // The writer receives the run as its observer, so it must be in the settings before the search
    // starts.
    settings.observer = writer;
    harness.search(settings);
    ASSERT_TRUE(writer->written()) << writer->failure();

    Read read;
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    read.ok = NcduExportReader(file, file.fileName(), listing(1), read.store, read.contents,
                               read.error)
                  .run();
    ::unlink(path.c_str());
    ASSERT_TRUE(read.ok) << read.error.message().toStdString();
    std::map<std::string, FolderTotals> walked;
    for (FolderId f = 0; f < harness.store.folderCount(); ++f)
        walked[harness.store.folderPath(f)] = harness.store.folderTotals(f);
    const auto folders = read.folders();
    // Equal counts, together with the lookup of each walked folder below, prove that both sides
    // hold exactly the same folders.
    ASSERT_EQ(folders.size(), walked.size());
    for (const auto& [folder, totals] : walked) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(folders.contains(folder));
        EXPECT_EQ(folders.at(folder).size, totals.size);
        EXPECT_EQ(folders.at(folder).diskSize, totals.diskSize);
        EXPECT_EQ(folders.at(folder).files, totals.files);
        EXPECT_EQ(folders.at(folder).folders, totals.folders);
    }
    // Rows depend on the settings of each side, so this holds while the 1 MB limit given to the
    // read picks the same files as the harness settings.
    EXPECT_EQ(read.store.rowCount(), harness.store.rowCount());
    // A run that did not end whole leaves nothing under the name.
    auto cancelled = NcduExportWriter::toFile(path);
    cancelled->folderEntered("/x", {}, false);
    cancelled->runEnded(false);
    EXPECT_FALSE(cancelled->written());
    // The earlier export under this path was unlinked after its read, so a file found here could
    // come only from the cancelled writer.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace lumbrix
