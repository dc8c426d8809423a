// Another program to drop files on, for the drag tests: a window that moves what is dropped on
// it and one that copies it.
//
//   drop-target MOVE_FOLDER COPY_FOLDER X Y
//
// The windows are 200 x 150 pixels, the moving one at (X, Y), the copying one 170 pixels below
// it. "ready" is printed once both are shown, then one line per drop.

#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>

#include "UriDropWindow.h"

using lumbrix::test::UriDropWindow;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("usage: drop-target MOVE_FOLDER COPY_FOLDER X Y\n", stderr);
        return 2;
    }
    const int x = QByteArray(argv[3]).toInt();
    const int y = QByteArray(argv[4]).toInt();
    UriDropWindow move(UriDropWindow::Mode::Move, QFile::decodeName(argv[1]));
    UriDropWindow copy(UriDropWindow::Mode::Copy, QFile::decodeName(argv[2]));
    move.setGeometry(x, y, 200, 150);
    copy.setGeometry(x, y + 170, 200, 150);
    move.show();
    copy.show();
    if (!QTest::qWaitForWindowExposed(&move) || !QTest::qWaitForWindowExposed(&copy)) return 1;
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
