/*
 * Checks the reference counting and cursor rules of the COM format enumerator, and the count
 * TUnknown keeps. The enumerator tests build one over a three-entry list and a CountingOwner,
 * drive it through its interface and compare the returned formats and result codes. The
 * enumerator's references also show up in the owner's count, so a leaked or doubled release
 * appears there as a wrong number. An enumerator starts with no references, so freshEnumerator
 * takes one and the test must give it back with Release.
 */
#include <gtest/gtest.h>

#include "TEnumFormatEtc.h"
#include "TUnknown.h"

namespace lumbrix::test {
namespace {

// An owner that counts what the enumerator passes on to it and is never destroyed by it.
struct CountingOwner : IUnknown {
    int count = 0;
    HRESULT QueryInterface(const IID&, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 0, so it holds just what the enumerators have taken: 1 after one is
    // created, 2 after it is cloned. Release deletes nothing, so the owner can live on the stack
    // and be read after the last release.
    ULONG AddRef() override { return ULONG(++count); }
    ULONG Release() override { return ULONG(--count); }
};

// The three formats differ, so cfFormat alone tells which entry came back.
const FORMATETC Three[] = {contentFormat(0xC001), contentFormat(CF_HDROP), contentFormat(CF_TEXT)};

TEnumFormatEtc* freshEnumerator(CountingOwner& owner) {
    // The 3 must match the length of Three.
    auto* enumerator = new TEnumFormatEtc(&owner, 3, Three);
    enumerator->AddRef();
    return enumerator;
}

// The three lists run in parallel and must be equally long: results and fetched are indexed by the
// position in calls.
struct NextCase {
    const char* name;
    std::vector<ULONG> calls;      // celt of each Next, in order
    std::vector<HRESULT> results;  // what each returns
    std::vector<ULONG> fetched;    // how many each fetches
};

TEST(EnumFormatEtc, NextSequences) {
    // S_OK means the full number asked for was delivered, so asking for 0 succeeds. With two then
    // two, the second call finds one entry left and returns S_FALSE with 1 fetched.
    const NextCase cases[] = {
        {"one at a time", {1, 1, 1, 1}, {S_OK, S_OK, S_OK, S_FALSE}, {1, 1, 1, 0}},
        {"more than there are", {10}, {S_FALSE}, {3}},
        {"none asked", {0, 3}, {S_OK, S_OK}, {0, 3}},
        {"two then two", {2, 2}, {S_OK, S_FALSE}, {2, 1}},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountingOwner owner;
        TEnumFormatEtc* enumerator = freshEnumerator(owner);
        ULONG handedOut = 0;
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            // Must hold the largest celt in the table, which is 10.
            FORMATETC got[10]{};
            // No case expects 99, so a Next that leaves the count unwritten fails below.
            ULONG fetched = 99;
            EXPECT_EQ(enumerator->Next(c.calls[i], got, &fetched), c.results[i]);
            // An ASSERT, because the loop below uses fetched as its bound on got.
            ASSERT_EQ(fetched, c.fetched[i]);
            for (ULONG k = 0; k < fetched; ++k)
                EXPECT_EQ(got[k].cfFormat, Three[handedOut + k].cfFormat) << "in list order";
            handedOut += fetched;
        }
        enumerator->Release();
        EXPECT_EQ(owner.count, 0);
    }
}

TEST(EnumFormatEtc, SkipWithinAndPastTheEnd) {
    CountingOwner owner;
    TEnumFormatEtc* enumerator = freshEnumerator(owner);
    FORMATETC got{};
    ULONG fetched = 0;
    // Four is one more than the list holds, while the Skip(3) below lands exactly on the end and
    // succeeds.
    EXPECT_EQ(enumerator->Skip(4), S_FALSE);
    EXPECT_EQ(enumerator->Next(1, &got, &fetched), S_OK) << "a refused Skip stays at the start";
    EXPECT_EQ(got.cfFormat, Three[0].cfFormat);
    enumerator->Reset();
    EXPECT_EQ(enumerator->Skip(3), S_OK);
    EXPECT_EQ(enumerator->Next(1, &got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // At the end there is nothing to write, so even a null array is accepted.
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), S_FALSE);
    enumerator->Release();
}

TEST(EnumFormatEtc, CloneKeepsPlaceAndMovesAlone) {
    CountingOwner owner;
    TEnumFormatEtc* enumerator = freshEnumerator(owner);
    FORMATETC got{};
    // The count pointer may be null when a single entry is asked for.
    enumerator->Next(1, &got, nullptr);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    EXPECT_EQ(owner.count, 2) << "the clone's reference counts on the owner";
    ASSERT_EQ(clone->Next(1, &got, nullptr), S_OK);
    EXPECT_EQ(got.cfFormat, CF_HDROP);
    // Moves the clone on to the third entry while the original still has the second to give.
    clone->Next(1, &got, nullptr);
    ASSERT_EQ(enumerator->Next(1, &got, nullptr), S_OK);
    EXPECT_EQ(got.cfFormat, CF_HDROP) << "advancing the clone left the original where it was";
    clone->Release();
    EXPECT_EQ(owner.count, 1);
    enumerator->Release();
    EXPECT_EQ(owner.count, 0) << "the last release takes its reference off the owner";
}

TEST(EnumFormatEtc, AnswersItsOwnInterfacesOnly) {
    CountingOwner owner;
    TEnumFormatEtc* enumerator = freshEnumerator(owner);
    // Starts non-null so that the check below proves a refusal clears it.
    void* answer = &owner;
    EXPECT_EQ(enumerator->QueryInterface(IID_IDataObject, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    ASSERT_EQ(enumerator->QueryInterface(IID_IEnumFORMATETC, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IEnumFORMATETC*>(enumerator));
    // One reference from freshEnumerator and one from QueryInterface, hence the two releases.
    EXPECT_EQ(enumerator->refCount(), 2);
    enumerator->Release();
    enumerator->Release();
    EXPECT_EQ(owner.count, 0);
}

TEST(Unknown, CountsFromZeroAndAnswersIUnknown) {
    struct Plain : TUnknown {};
    auto* object = new Plain;
    EXPECT_EQ(object->refCount(), 0);
    void* answer = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &answer), S_OK);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(object->QueryInterface(IID_IDropSource, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    // The refused query above added no reference, so this goes from 1 to 2. The second Release
    // brings the count to 0, and nothing may use the object after that.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

}  // namespace
}  // namespace lumbrix::test
