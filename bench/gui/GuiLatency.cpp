// Times the program's run, from the Run command to the sorted lists, and how long the GUI thread is
// kept from its event loop meanwhile: the longest gap between two shots of a 5 ms timer; the time
// from the end of the run to the folder page shown, and the store's bytes per folder. Then the
// map page: the time from the sorted lists to its first picture, and from the Run command; and
// while the window is resized 20 times, 40 ms apart, the longest gap and the time from the last
// resize to the picture of the last size.
// Usage: gui-latency FOLDER [--all]   (prints the figures; not a test, no limit is asserted)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "FolderSizePage.h"
#include "MapView.h"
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
    // The settings dialog hands over what its OK committed.
    forms.form2.ChkBoxSkip->setChecked(argc > 2 && QByteArray(argv[2]) == "--all" ? false : true);
    forms.form2.ButtonOK->click();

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
    QObject::connect(&form1.searchJob(), &lumbrix::SearchJob::outcomeReady,
                     [&] { endedAt = clock.nsecsElapsed(); });
    // The folder page is built right after the window's first frame.
    QObject::connect(&form1, &lumbrix::TForm1::latePagesBuilt, [&] {
        QObject::connect(form1.FolderPage1, &lumbrix::FolderSizePage::treeShown, [&] {
            shownAt = clock.nsecsElapsed();
            const lumbrix::ResultStore& store = form1.resultStore();
            std::size_t names = 0;
            for (lumbrix::FolderId f = 0; f < store.folderCount(); ++f)
                names += store.folderName(f).size();
            const double folders = double(std::max<std::size_t>(1, store.folderCount()));
            std::printf(
                "folder page: %.1f ms after the run's end, folders: %zu, store bytes per "
                "folder: 48 + %.1f of name = %.1f\n",
                double(shownAt - endedAt) / 1e6, store.folderCount(), double(names) / folders,
                48.0 + double(names) / folders);
        });
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        probe.start();
        form1.RunMrenuRun->trigger();
        const qint64 listed = clock.nsecsElapsed();
        std::printf("run: %.3f s, rows: %d, probe shots: %lld, longest gap: %.1f ms\n",
                    double(listed) / 1e9, form1.ListView1->rowCount(),
                    static_cast<long long>(shots), double(longest) / 1e6);
        std::fflush(stdout);
        longest = 0;
        lumbrix::MapView* map = form1.MapView1;
        int resizes = 0;
        qint64 lastResize = 0;
        QEventLoop mapShown;
        QTimer resizer;
        resizer.setInterval(40);
        QObject::connect(&resizer, &QTimer::timeout, [&] {
            form1.resize(900 + 23 * (resizes % 7), 640 - 17 * (resizes % 5));
            lastResize = clock.nsecsElapsed();
            if (++resizes == 20) resizer.stop();
        });
        QObject::connect(map, &lumbrix::MapView::pictureShown, [&] {
            if (resizes == 0 && !resizer.isActive()) {
                const qint64 now = clock.nsecsElapsed();
                std::printf(
                    "map: first picture %.3f s after the lists, %.3f s after Run, "
                    "longest gap: %.1f ms\n",
                    double(now - listed) / 1e9, double(now) / 1e9, double(longest) / 1e6);
                longest = 0;
                resizer.start();
            } else if (resizes == 20 && map->upToDate()) {
                std::printf(
                    "map resizing: 20 resizes, longest gap: %.1f ms, last picture %.3f s "
                    "after the last resize\n",
                    double(longest) / 1e6, double(clock.nsecsElapsed() - lastResize) / 1e9);
                probe.stop();
                mapShown.quit();
            }
        });
        form1.resize(900, 640);
        form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
        // The probe keeps running while this loop turns until the map is done.
        mapShown.exec();
        QApplication::quit();
    });
    return QApplication::exec();
}
