#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <string>

#include "DragBridge.h"
#include "ResultDragOut.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "StoreFixture.h"
#include "UnprivilegedRun.h"
#include "UriList.h"

namespace lumbrix::test {
namespace {

// What the program the rows are dropped on does: moves every file or the first only, copies them,
// refuses them, or takes them and shuts their folder to us.
enum class Target { Move, MoveFirstOnly, Copy, Refuse, ShutFolder };

// A result list of five files that exist in a temporary folder, with its drag-out, and a drag
// runner standing for a program the rows are dropped on.
struct DragOutFixture : testing::Test {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    StoreFixture fixture;
    std::unique_ptr<ResultListView> list;
    std::vector<std::string> dragged;
    Target target = Target::Move;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        for (int i = 0; i < 5; ++i) {
            const std::string name = "file" + std::to_string(i);
            QFile file(dir.filePath(QString::fromStdString(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            fixture.add(folder, name, 1, 1);
        }
        list = std::make_unique<ResultListView>(fixture.store, ResultList::Sizes);
        list->appendRows(fixture.rows);
        list->resize(400, 300);
        // The rows handed on as gone leave the list, as the window takes them out of every page.
        new ResultDragOut(list.get(), [this](const std::vector<RowId>& rows) {
            for (const RowId row : rows)
                for (int place = 0; place < list->rowCount(); ++place)
                    if (list->resultModel()->rowId(place) == row)
                        list->resultModel()->removeRows(place--, 1);
        });
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        setDragRunner([this](QMimeData* mime, Qt::DropActions, Qt::DropAction) {
            const QByteArray uris = mime->data(QStringLiteral("text/uri-list"));
            dragged = UriList::decode({uris.constData(), std::size_t(uris.size())}, "");
            if (target == Target::Refuse) return Qt::IgnoreAction;
            if (target == Target::Copy) return Qt::CopyAction;
            if (target == Target::ShutFolder) {
                EXPECT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0), 0);
                return Qt::MoveAction;
            }
            for (std::size_t i = 0; i < dragged.size(); ++i) {
                if (target == Target::MoveFirstOnly && i > 0) break;
                const QByteArray from = QByteArray::fromStdString(dragged[i]);
                const QByteArray to =
                    QFile::encodeName(elsewhere.path()) + "/" + QByteArray::number(qsizetype(i));
                EXPECT_EQ(std::rename(from.constData(), to.constData()), 0);
            }
            return Qt::MoveAction;
        });
    }
    void TearDown() override {
        setDragRunner({});
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }

    QPoint rowPoint(int row) const {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    // Presses the left button on `row`, one of the selected rows, and moves by one pixel.
    void pressAndMove(int row) {
        QWidget* viewport = list->viewport();
        const QPoint at = rowPoint(row);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(1, 0)),
                         viewport->mapToGlobal(QPointF(at + QPoint(1, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (int row = 0; row < list->rowCount(); ++row)
            names.push_back(
                list->resultModel()->filePath(row).substr(std::size_t(dir.path().size()) + 1));
        return names;
    }
};

TEST_F(DragOutFixture, MovedRowsLeaveTheList) {
    list->selectRow(1);
    list->selectRow(3);
    pressAndMove(3);
    ASSERT_EQ(dragged.size(), 2u) << "every selected row goes, not only the pressed one";
    EXPECT_EQ(rows(), (std::vector<std::string>{"file0", "file2", "file4"}));
}

TEST_F(DragOutFixture, WhatStaysInPlaceStaysInTheList) {
    struct Case {
        Target target;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {Target::Copy, {"file0", "file1", "file2", "file3", "file4"}},
        {Target::Refuse, {"file0", "file1", "file2", "file3", "file4"}},
        {Target::MoveFirstOnly, {"file0", "file2", "file3", "file4"}},
    };
    for (const Case& c : cases) {
        target = c.target;
        list->clearSelection();
        list->selectRow(1);
        list->selectRow(2);
        pressAndMove(2);
        EXPECT_EQ(dragged.size(), 2u);
        EXPECT_EQ(rows(), c.rows);
    }
}

// A dragged file that can no longer be examined may well be there still: its row stays.
TEST_F(DragOutFixture, AFileThatCannotBeExaminedKeepsItsRow) {
    target = Target::ShutFolder;
    list->selectRow(1);
    list->selectRow(2);
    pressAndMove(2);
    ASSERT_EQ(dragged.size(), 2u);
    struct stat status {};
    ASSERT_NE(::lstat(dragged[0].c_str(), &status), 0);
    ASSERT_EQ(errno, EACCES) << "the fixture must shut the folder to us";
    EXPECT_EQ(rows(), (std::vector<std::string>{"file0", "file1", "file2", "file3", "file4"}));
}

TEST_F(DragOutFixture, NoSelectionOrNoMoveStartsNothing) {
    QWidget* viewport = list->viewport();
    const QPoint empty(10, list->viewport()->height() - 2);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, empty);
    QMouseEvent move(QEvent::MouseMove, QPointF(empty + QPoint(0, -1)),
                     viewport->mapToGlobal(QPointF(empty + QPoint(0, -1))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(dragged.empty());
    list->selectRow(0);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, rowPoint(0));
    QMouseEvent still(QEvent::MouseMove, QPointF(rowPoint(0)),
                      viewport->mapToGlobal(QPointF(rowPoint(0))), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &still);
    EXPECT_TRUE(dragged.empty()) << "no movement since the press";
    EXPECT_EQ(list->rowCount(), 5);
}

}  // namespace
}  // namespace lumbrix::test

// A folder shut to its owner is still open to root, so a run as root goes on as the user "nobody".
int main(int argc, char** argv) {
    const lumbrix::test::UnprivilegedRun run;
    if (!run) return 2;
    // The list is a widget; without a display of its own a test run draws it offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
