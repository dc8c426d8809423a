// How long the GUI thread waits for anything while the window's file calls meet a mount that
// stopped answering (the dead-fs FUSE file system of the tests): opening a listed file on it (its
// box cancelled as a person would), taking the dead folder as a dropped target, and the folder
// dialog opening it. The figure of each is the longest gap between two shots of a 5 ms timer on
// the GUI thread. The tests check what happens on a dead mount; this prints how long it takes.
// Usage: dead-mount-latency   (prints the figures; not a test, no limit is asserted)

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItem>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

#include "DeadMount.h"
#include "FileActions.h"
#include "FolderDialog.h"
#include "LeavableTask.h"
#include "ProgramForms.h"
#include "ResultListView.h"
#include "TestTree.h"

namespace {

// The longest gap between the shots of a precise 5 ms timer while it runs.
class Gaps {
public:
    Gaps() {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] {
            mLongest = std::max(mLongest, mClock.nsecsElapsed() - mLast);
            mLast = mClock.nsecsElapsed();
        });
        mClock.start();
        mTimer.start();
    }
    double longestMilliseconds() const {
        return double(std::max(mLongest, mClock.nsecsElapsed() - mLast)) / 1e6;
    }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    lumbrix::test::TestTree tree;
    tree.folder("remote");
    lumbrix::test::DeadMount dead(tree / "remote");
    if (!dead.mounted()) {
        std::fprintf(stderr, "dead-mount-latency: %s\n", dead.failure().c_str());
        return 1;
    }
    lumbrix::ProgramForms forms;
    lumbrix::TForm1& form = forms.form1;
    form.show();
    auto store = std::make_shared<lumbrix::ResultStore>();
    store->addRow(store->addFolder(lumbrix::kNoFolder, tree / "remote"), "file", 3 << 20, 3 << 20);
    form.showStore(store);
    form.rowsArrived(store->rowCount(), store->secondListCount());
    form.ListView1->selectRow(0);

    // Cancels the box of a blocked call as soon as it is up.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, &canceller, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* cancel =
                box ? box->findChild<QAbstractButton*>(QStringLiteral("BlockingCallCancel"))
                    : nullptr)
            cancel->click();
    });
    canceller.start(20);
    form.fileActions().setOpener([](const std::string& path, std::string&) {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    });
    {
        const Gaps gaps;
        form.fileActions().open(*form.ListView1);
        std::printf("open on the dead mount, cancelled: longest gap %.1f ms\n",
                    gaps.longestMilliseconds());
    }
    {
        const Gaps gaps;
        lumbrix::TForm1::namedFolders({tree / "remote"});
        std::printf("the dead folder named as a target: longest gap %.1f ms\n",
                    gaps.longestMilliseconds());
    }
    {
        const Gaps gaps;
        lumbrix::FolderDialog dialog(nullptr, {QByteArray::fromStdString(tree.path())});
        dialog.show();
        dialog.goTo(QByteArray::fromStdString(tree / "remote"));
        QElapsedTimer shown;
        shown.start();
        while (!dialog.itemOf(QByteArray::fromStdString(tree / "remote")) && shown.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        dialog.reject();
        std::printf("the folder dialog opening the dead mount: longest gap %.1f ms\n",
                    gaps.longestMilliseconds());
    }
    dead.release();
    return lumbrix::LeavableTask::endProgram(0);
}
