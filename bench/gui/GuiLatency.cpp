// Times the program's run, from the Run command to the sorted lists, and how long the GUI thread is
// kept from its event loop meanwhile: the longest gap between two shots of a 5 ms timer.
// Usage: gui-latency FOLDER [--all]   (prints the figures; not a test, no limit is asserted)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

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
    QTimer::singleShot(0, [&] {
        clock.start();
        probe.start();
        form1.RunMrenuRun->trigger();
        probe.stop();
        std::printf("run: %.3f s, rows: %d, probe shots: %lld, longest gap: %.1f ms\n",
                    double(clock.nsecsElapsed()) / 1e9, form1.ListView1->rowCount(),
                    static_cast<long long>(shots), double(longest) / 1e6);
        QApplication::quit();
    });
    return QApplication::exec();
}
