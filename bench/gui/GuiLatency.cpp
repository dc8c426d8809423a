// Times the program's run, from the Run command to the sorted lists, and how long the GUI thread is
// kept from its event loop meanwhile: the longest gap between two shots of a 5 ms timer; then the
// time from the end of the run to the folder page shown, and the store's bytes per folder.
// Usage: gui-latency FOLDER [--all]   (prints the figures; not a test, no limit is asserted)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "FolderSizePage.h"
#include "ProgramForms.h"
#include "ResultListView.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: gui-latency FOLDER [--all]\n", stderr);
        return 2;
    }
    lumbrix::ProgramForms forms;
    lumbrix::TForm1& form1 = forms.form1;
    lumbrix::TForm5& form5 = forms.form5;
    form1.show();
    form1.selectSearchFolder(argv[1]);
    forms.form2.ChkBoxSkip->setChecked(argc > 2 && QByteArray(argv[2]) == "--all" ? false : true);

    // A precise 5 ms timer: the gaps between its shots beyond 5 ms are how long the loop was held
    // up. A zero-interval timer would see every turn but keep the GUI thread spinning, which slows
    // the run it measures.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 shots = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (shots++ > 0) longest = std::max(longest, now - last);
        last = now;
        if (form5.isVisible() && form5.ButtonOKCan->text() == QStringLiteral("&OK")) form5.accept();
    });
    // From the end of the run (its lists handed to the window) to the folder page shown: the tree
    // is built on a thread of its own meanwhile.
    qint64 endedAt = -1;
    qint64 shownAt = -1;
    bool runReturned = false;
    QObject::connect(&form1.searchJob(), &lumbrix::SearchJob::listsReady,
                     [&] { endedAt = clock.nsecsElapsed(); });
    QObject::connect(form1.FolderPage1, &lumbrix::FolderSizePage::treeShown, [&] {
        shownAt = clock.nsecsElapsed();
        const lumbrix::ResultStore& store = form1.resultStore();
        std::size_t names = 0;
        for (lumbrix::FolderId f = 0; f < store.folderCount(); ++f)
            names += store.folderName(f).size();
        const double folders = double(std::max<std::size_t>(1, store.folderCount()));
        std::printf("folder page: %.1f ms after the run's end, folders: %zu, store bytes per "
                    "folder: 40 + %.1f of name = %.1f\n",
                    double(shownAt - endedAt) / 1e6, store.folderCount(), double(names) / folders,
                    40.0 + double(names) / folders);
        if (runReturned) QApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        probe.start();
        form1.RunMrenuRun->trigger();
        probe.stop();
        std::printf("run: %.3f s, rows: %d, probe shots: %lld, longest gap: %.1f ms\n",
                    double(clock.nsecsElapsed()) / 1e9, form1.ListView1->rowCount(),
                    static_cast<long long>(shots), double(longest) / 1e6);
        runReturned = true;
        // The folder page may have been shown while the progress dialog waited for its OK.
        if (shownAt >= 0) QApplication::quit();
    });
    return QApplication::exec();
}
