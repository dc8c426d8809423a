/*
 * Checks the source side of a drag: what the two drag components offer, how the outcome of the
 * drag becomes a result code and an effect, and when a drop source continues, drops or cancels.
 * FakeDrag takes the place of the real drag loop, so StartDrag() returns at once with the action
 * the test has chosen.
 */
#include <gtest/gtest.h>

#include <QMimeData>

#include "DragBridge.h"
#include "TBitmapDrop.h"
#include "TDropSource.h"
#include "TFileDnDrop.h"

namespace lumbrix::test {
namespace {

// Stands for the drag loop and a target that takes the given action, keeping what it was offered.
struct FakeDrag {
    Qt::DropAction answer = Qt::MoveAction;
    QStringList formats;
    QByteArray uriList;
    QByteArray text;
    int runs = 0;
    FakeDrag() {
        // The data is copied into members so that a test can look at it after StartDrag() has
        // returned.
        setDragRunner([this](QMimeData* mime, Qt::DropActions allowed, Qt::DropAction preferred) {
            ++runs;
            EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction);
            EXPECT_EQ(preferred, Qt::MoveAction);
            formats = mime->formats();
            uriList = mime->data(QStringLiteral("text/uri-list"));
            text = mime->data(QStringLiteral("text/plain"));
            return answer;
        });
    }
    // The runner holds `this`, so it must be removed before the object goes; a later drag would
    // otherwise call into a dead FakeDrag.
    ~FakeDrag() { setDragRunner({}); }
};

TEST(DnDrop, StartDragWithNothingToDragFails) {
    FakeDrag drag;
    TFileDnDrop files;
    TBitmapDrop bitmaps;
    // An arbitrary value, to show that a failed start leaves the caller's effect untouched.
    DWORD effect = 77;
    EXPECT_EQ(files.StartDrag(effect), E_FAIL);
    EXPECT_EQ(bitmaps.StartDrag(effect), E_FAIL);
    EXPECT_EQ(effect, 77u);
    EXPECT_EQ(drag.runs, 0);
}

TEST(DnDrop, DropCancelAndTheOfferedData) {
    FakeDrag drag;
    TFileDnDrop files;
    files.GetList() = {"/tmp/a b", "/tmp/\xFF"};
    DWORD effect = 0;
    EXPECT_EQ(files.StartDrag(effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    // The URI list escapes the space and the byte that is not UTF-8, and ends lines with CR LF.
    // The plain text carries the raw bytes and ends each line with LF.
    EXPECT_EQ(drag.uriList, QByteArray("file:///tmp/a%20b\r\nfile:///tmp/%FF\r\n"));
    EXPECT_EQ(drag.text, QByteArray("/tmp/a b\n/tmp/\xFF\n"));
    EXPECT_TRUE(drag.formats.contains(QStringLiteral("application/x-lumbrix-shell-idlist-array")));

    drag.answer = Qt::CopyAction;
    EXPECT_EQ(files.StartDrag(effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    drag.answer = Qt::IgnoreAction;
    EXPECT_EQ(files.StartDrag(effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
}

TEST(DnDrop, ScrollWidthIsCappedAt60) {
    TFileDnDrop files;
    EXPECT_EQ(files.ScrollWidth(), 24u);
    files.SetScrollWidth(75);
    EXPECT_EQ(files.ScrollWidth(), 60u);
    files.SetScrollWidth(60);
    EXPECT_EQ(files.ScrollWidth(), 60u);
}

TEST(DnDrop, DragMachineryLivesFromFirstToLastComponent) {
    // Holds only if no drag component from an earlier test is still alive.
    ASSERT_FALSE(isOleInitialized());
    auto* first = new TFileDnDrop;
    auto* second = new TBitmapDrop;
    EXPECT_TRUE(isOleInitialized());
    delete first;
    EXPECT_TRUE(isOleInitialized());
    delete second;
    EXPECT_FALSE(isOleInitialized());
}

TEST(DropSource, ContinueDropOrCancel) {
    struct Case {
        bool escape;
        DWORD keys;
        HRESULT answer;
    };
    // Escape cancels even while the left button is down, and so does a right button pressed with
    // it. Without the left button it is a drop, whatever modifier key is held.
    const Case cases[] = {
        {false, MK_LBUTTON, S_OK},
        {true, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {false, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {false, 0, DRAGDROP_S_DROP},
        {false, MK_SHIFT, DRAGDROP_S_DROP},
    };
    QPixmap picture(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.escape << " keys " << c.keys);
        auto* source = new TDropSource;
        source->AddRef();
        // Started anew for each case, since a drop or cancel ends it.
        ImageList_BeginDrag(picture, QPoint(2, 2));
        source->SetDragImage(&picture);
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer);
        EXPECT_EQ(dragImageActive(), c.answer == S_OK) << "a drop or cancel ends the image drag";
        EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
        ImageList_EndDrag();
        void* answer = nullptr;
        EXPECT_EQ(source->QueryInterface(IID_IDropTarget, &answer), E_NOINTERFACE);
        EXPECT_EQ(source->QueryInterface(IID_IDropSource, &answer), S_OK);
        // The successful query added a reference, which has to be given back.
        static_cast<IDropSource*>(answer)->Release();
        source->Release();
    }
}

}  // namespace
}  // namespace lumbrix::test
