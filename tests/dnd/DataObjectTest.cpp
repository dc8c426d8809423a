/*
 * Checks the memory blocks and answers a file data object gives to a receiver. Most tests wrap a
 * TDataObject in Held, fetch a block with blockOf() and compare its bytes at fixed offsets: a
 * drop-files list, a shell ID list or plain text. The others cover the refusal codes, the format
 * enumerator and who owns what is handed out. Tests that need the ID list call idListFormat()
 * before they create the object, because that format's number is kept in a static member of
 * TDataObject.
 */
#include <gtest/gtest.h>

#include "Blocks.h"
#include "ComClipboardFormats.h"
#include "ComDropFiles.h"
#include "TDataObject.h"
#include "TPidl.h"

namespace lumbrix::test {
namespace {

CLIPFORMAT idListFormat() {
    TDataObject::ShellIdListFormat = RegisterClipboardFormat("Shell IDList Array");
    return TDataObject::ShellIdListFormat;
}

// Takes the bytes from `from` up to but not including `to`. Nothing checks the range, so both must
// lie within the block.
std::string textOf(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    return std::string(bytes.begin() + long(from), bytes.begin() + long(to));
}

TEST(DataObject, DropFilesBlocksByteForByte) {
    {
        Held data(new TDataObject({"/tmp/abc"}));
        const std::vector<std::uint8_t> block = blockOf(data.get(), CF_HDROP);
        ASSERT_EQ(block.size(), 41u);
        // The header is five 32-bit fields. The first gives the offset of the path list, which is
        // 20, right behind the header; the next two are the drop point, and the last two are
        // flags.
        EXPECT_EQ(at32(block, 0), 20u);
        EXPECT_EQ(at32(block, 4), 10u);
        EXPECT_EQ(at32(block, 8), 10u);
        EXPECT_EQ(at32(block, 12), 0u);
        EXPECT_EQ(at32(block, 16), 0u);
        EXPECT_EQ(textOf(block, 20, 28), "/tmp/abc");
        // The path ends at byte 28. One zero ends the path and a second ends the list; the rest of
        // the 41 bytes must be zero as well.
        for (std::size_t i = 28; i < 41; ++i) EXPECT_EQ(block[i], 0) << i;
    }
    {
        Held data(new TDataObject({"/tmp/abc", "/tmp/abcdef"}));
        const std::vector<std::uint8_t> block = blockOf(data.get(), CF_HDROP);
        // The first path takes bytes 20 to 27 and its zero is byte 28. The second has 11 bytes, 29
        // to 39, so everything from byte 40 on is zero.
        ASSERT_EQ(block.size(), 67u);
        EXPECT_EQ(textOf(block, 20, 28), "/tmp/abc");
        EXPECT_EQ(block[28], 0);
        EXPECT_EQ(textOf(block, 29, 40), "/tmp/abcdef");
        for (std::size_t i = 40; i < 67; ++i) EXPECT_EQ(block[i], 0) << i;
    }
}

TEST(DataObject, EmptyPathEndsTheListForReaders) {
    Held data(new TDataObject({"/a", "", "/b"}));
    const std::vector<std::uint8_t> block = blockOf(data.get(), CF_HDROP);
    // "/a" fills bytes 20 and 21, and byte 22 ends it. The empty path adds only its own zero at
    // byte 23, which a reader takes for the end of the list, so "/b" is never reached.
    EXPECT_EQ(block[22], 0);
    EXPECT_EQ(block[23], 0);
    EXPECT_EQ(ComDropFiles::parse(block), std::vector<std::string>{"/a"});
}

// The worked example: three files of a folder whose ID list takes 30 bytes (one item of 26 name
// bytes), each file's own list 20 bytes (one item of 16 name bytes).
TEST(DataObject, ShellIdListOfOneFolder) {
    const CLIPFORMAT format = idListFormat();
    const std::string folder = "/abcdefghijklmnopqrstuvwxyz/";
    Held data(new TDataObject(
        {folder + "file000000000001", folder + "file000000000002", folder + "file000000000003"}));
    const std::vector<std::uint8_t> block = blockOf(data.get(), format);
    // Room is made for the parent and three children at the parent's size: 20 + 4 * 30 = 140.
    ASSERT_EQ(block.size(), 140u);
    // A count, then one offset for the parent and one for each child: 4 + 4 * 4 = 20 bytes. The
    // parent's 30 bytes put the first child at 50, and steps of 20 give 70 and 90.
    EXPECT_EQ(at32(block, 0), 3u);
    EXPECT_EQ(at32(block, 4), 20u);
    EXPECT_EQ(at32(block, 8), 50u);
    EXPECT_EQ(at32(block, 12), 70u);
    EXPECT_EQ(at32(block, 16), 90u);
    // An item's length counts its own two bytes, so 26 name bytes give 28. A two-byte terminator
    // makes the list 30 bytes long.
    EXPECT_EQ(block[20], 28);
    EXPECT_EQ(textOf(block, 22, 48), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(block[50], 18);
    EXPECT_EQ(textOf(block, 92, 108), "file000000000003");
    // The last child ends at 90 + 20 = 110; the unused room behind it must be zero.
    for (std::size_t i = 110; i < 140; ++i) EXPECT_EQ(block[i], 0) << i;
}

// Children larger than the parent: the block grows while it is built, and every child is at the
// offset its entry names.
TEST(DataObject, ShellIdListGrows) {
    const CLIPFORMAT format = idListFormat();
    const std::vector<std::string> paths = {"/a/a-rather-long-file-name",
                                            "/a/another-long-file-name.txt"};
    Held data(new TDataObject(paths));
    const std::vector<std::uint8_t> block = blockOf(data.get(), format);
    const std::size_t P = 5;  // item "a" (3 bytes) and the terminator
    // Drops the 3 bytes of "/a/", then adds 2 for the item length and 2 for the terminator: c0 is
    // 23 + 4 = 27 and c1 is 26 + 4 = 30. The children start at 21 and 48, and the data ends at 78,
    // within a block of 85 bytes.
    const std::size_t c0 = paths[0].size() - 3 + 2 + 2, c1 = paths[1].size() - 3 + 2 + 2;
    ASSERT_EQ(at32(block, 4), 16u);
    EXPECT_EQ(at32(block, 8), 16u + P);
    EXPECT_EQ(at32(block, 12), 16u + P + c0);
    EXPECT_GE(block.size(), 16u + P + c0 + c1);
    // Grown once at the first child: 16 + 3 * 5, then room for both children at the first's size.
    EXPECT_EQ(block.size(), 16u + 3 * P + 2 * c0);
    EXPECT_EQ(textOf(block, 16 + P + 2, 16 + P + c0 - 2), "a-rather-long-file-name");
    EXPECT_EQ(textOf(block, 16 + P + c0 + 2, 16 + P + c0 + c1 - 2), "another-long-file-name.txt");
}

// Files of several folders: the parent is the folder that holds them all, each child the rest of
// its path, so that parent and child together name the file.
TEST(DataObject, ShellIdListOfSeveralFolders) {
    const CLIPFORMAT format = idListFormat();
    Held data(new TDataObject({"/data/x/one", "/data/y/z/two", "/data/three"}));
    const std::vector<std::uint8_t> block = blockOf(data.get(), format);
    const std::size_t parent = at32(block, 4);
    EXPECT_EQ(textOf(block, parent + 2, parent + 6), "data");
    EXPECT_EQ(TPidl::GetSize(block.data() + parent), 8u);
    const std::size_t second = at32(block, 12);
    // The path below the parent is y/z/two, one item for each part: 3 + 3 + 5 bytes and the 2-byte
    // terminator.
    EXPECT_EQ(TPidl::GetSize(block.data() + second), 2u + 3 + 3 + 5);
    EXPECT_EQ(textOf(block, second + 2, second + 3), "y");
    EXPECT_EQ(textOf(block, second + 5, second + 6), "z");
    EXPECT_EQ(textOf(block, second + 8, second + 11), "two");
}

TEST(DataObject, AnswersRequests) {
    const CLIPFORMAT format = idListFormat();
    Held data(new TDataObject({"/tmp/one"}));
    struct Case {
        CLIPFORMAT format;
        DWORD aspect;
        DWORD tymed;
        HRESULT answer;
    };
    // The aspect is tested as a bit, so content combined with icon is still served while icon
    // alone is refused. A known format in the wrong medium gets its own code, DV_E_TYMED.
    const Case cases[] = {
        {CF_HDROP, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {format, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {CF_DIB, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_HDROP, DVASPECT_ICON, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_HDROP, DVASPECT_CONTENT | DVASPECT_ICON, TYMED_HGLOBAL, S_OK},
        {CF_HDROP, DVASPECT_CONTENT, TYMED_ISTREAM, DV_E_TYMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " aspect " << c.aspect << " tymed " << c.tymed);
        const FORMATETC request{c.format, nullptr, c.aspect, -1, c.tymed};
        EXPECT_EQ(data->QueryGetData(&request), c.answer);
        STGMEDIUM medium{};
        EXPECT_EQ(data->GetData(&request, &medium), c.answer);
        if (c.answer == S_OK) {
            EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
            // A null pUnkForRelease leaves the block to the receiver, who frees it through
            // ReleaseStgMedium.
            EXPECT_EQ(medium.pUnkForRelease, nullptr);
        } else {
            EXPECT_EQ(medium.hGlobal, nullptr);
        }
        ReleaseStgMedium(&medium);
    }
}

TEST(DataObject, EveryRequestGetsItsOwnBlock) {
    Held data(new TDataObject({"/tmp/one", "/tmp/two"}));
    const FORMATETC request = contentFormat(CF_HDROP);
    STGMEDIUM first{}, second{};
    ASSERT_EQ(data->GetData(&request, &first), S_OK);
    ASSERT_EQ(data->GetData(&request, &second), S_OK);
    EXPECT_NE(first.hGlobal, second.hGlobal);
    // takeBytes() frees what it reads, so a block shared by both requests would be freed twice
    // here.
    EXPECT_EQ(takeBytes(first.hGlobal), takeBytes(second.hGlobal));
    // The vector from blockOf() lives until the end of this statement, long enough for the string
    // to be copied. The copy stops at the first zero byte, so the text must be zero-terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blockOf(data.get(), CF_TEXT).data())),
              "/tmp/one\n/tmp/two\n");
}

TEST(DataObject, EnumeratesFormatsAfresh) {
    const CLIPFORMAT format = idListFormat();
    Held data(new TDataObject({"/tmp/one"}));
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), OLE_S_USEREG);
    EXPECT_EQ(formats, nullptr);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
        FORMATETC got[4]{};
        ULONG fetched = 0;
        // Four are asked for and three exist, hence S_FALSE with a count of 3.
        EXPECT_EQ(formats->Next(4, got, &fetched), S_FALSE);
        ASSERT_EQ(fetched, 3u) << "each caller starts at the beginning";
        EXPECT_EQ(got[0].cfFormat, format);
        EXPECT_EQ(got[1].cfFormat, CF_HDROP);
        EXPECT_EQ(got[2].cfFormat, CF_TEXT);
        EXPECT_EQ(got[1].lindex, -1);
        formats->Release();
    }
    FORMATETC in = contentFormat(CF_HDROP), out = contentFormat(CF_TEXT);
    // Just a pointer that is not null, to show that the call clears ptd and leaves the format in
    // `out` alone.
    out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&in);
    EXPECT_EQ(data->GetCanonicalFormatEtc(&in, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(out.ptd, nullptr);
    EXPECT_EQ(out.cfFormat, CF_TEXT);
    const FORMATETC request = contentFormat(CF_HDROP);
    STGMEDIUM medium{};
    EXPECT_EQ(data->SetData(&request, &medium, true), E_NOTIMPL);
    EXPECT_EQ(data->GetDataHere(&request, &medium), E_NOTIMPL);
}

// An enumerator handed out keeps its data object alive after the data object's holder let go
// (the leak and use-after-free checks of the sanitizer build watch the rest).
TEST(DataObject, EnumeratorKeepsItsOwnerAlive) {
    auto* data = new TDataObject({"/tmp/one"});
    // A new object does not count its creator, so the test takes a reference itself before it can
    // release one.
    data->AddRef();
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    data->Release();
    FORMATETC got{};
    // The count may be null when a single format is asked for.
    EXPECT_EQ(formats->Next(1, &got, nullptr), S_OK);
    formats->Release();
}

}  // namespace
}  // namespace lumbrix::test
