// Opens each window and dialog of the program in turn, as a person would, and saves a picture of
// each into the folder given, so that the layout can be looked at and compared between versions.
// Usage: lumbrix-screenshots OUTPUT_FOLDER   (run under a display, e.g. xvfb-run)

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

#include "ApplicationSetup.h"
#include "ExclusionPage.h"
#include "FileActions.h"
#include "HelpWindow.h"
#include "KindTableModel.h"
#include "KindsPage.h"
#include "MapView.h"
#include "ProgramForms.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultOrder.h"
#include "ResultsFile.h"
#include "ResultsFileCommands.h"

namespace {

// A few folders with files worth listing: big sparse ones, and one that really takes its space.
void makeSampleTree(const QString& root) {
    const QDir dir(root);
    for (const char* folder :
         {"Videos/2024", "Backups", "Projects/lumbrix/build", "Pictures/2024", "Downloads", "VMs"})
        dir.mkpath(QString::fromLatin1(folder));
    const struct {
        const char* path;
        off_t size;
        bool dense;
    } files[] = {{"Videos/2024/holiday.mkv", off_t(3) << 30, false},
                 {"Videos/2024/concert.mp4", 734003200, false},
                 {"Backups/home-2024-11.tar.zst", 2147483648, false},
                 {"Projects/lumbrix/build/lumbrix", 9437184, true},
                 {"Projects/notes.txt", 2048, true},
                 {"Downloads/debian-12.9.0-amd64-DVD-1.iso", 3994091520, false},
                 {"Downloads/photos-2023.zip", 412090368, false},
                 {"VMs/win11.qcow2", off_t(5) << 30, false},
                 {"Pictures/2024/IMG_0412.jpg", 9961472, false},
                 {"Pictures/2024/IMG_0413.jpg", 8388608, false},
                 {"Pictures/2024/IMG_0415.png", 15728640, false},
                 {"Pictures/2024/panorama.tif", 146800640, false},
                 {"Projects/report.pdf", 31457280, false}};
    for (const auto& file : files) {
        const QByteArray path = QFile::encodeName(dir.filePath(QString::fromLatin1(file.path)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) continue;
        if (file.dense) {
            const QByteArray block(file.size > 65536 ? 65536 : int(file.size), 'x');
            for (off_t left = file.size; left > 0; left -= block.size())
                if (::write(fd, block.constData(), size_t(block.size())) < 0) break;
        } else if (::ftruncate(fd, file.size) != 0) {
            std::perror("ftruncate");
        }
        ::close(fd);
    }
}

void save(QWidget* widget, const QDir& out, const char* name) {
    QApplication::processEvents();
    widget->grab().save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    std::printf("%s\n", name);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);
    if (argc < 2) {
        std::fputs("usage: lumbrix-screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir sample;
    makeSampleTree(sample.path());

    lumbrix::ProgramForms forms;
    lumbrix::TForm1& form1 = forms.form1;
    lumbrix::TForm2& form2 = forms.form2;
    lumbrix::TForm5& form5 = forms.form5;
    lumbrix::HelpSystem& help = forms.help;
    form1.show();
    save(&form1, out, "main-window");

    form2.show();
    save(&form2, out, "settings-drives");
    form2.PageControl1->setCurrentIndex(1);
    save(&form2, out, "settings-conditions");
    form2.PageControl1->setCurrentIndex(2);
    form2.TabSheet3->showCommitted(
        {QStringLiteral("node_modules"), QStringLiteral("build/"), QStringLiteral("*.o"),
         QStringLiteral("/var/tmp"), QStringLiteral("!node_modules")},
        true);
    save(&form2, out, "settings-exclusions");
    form2.close();

    // The About box and the folder dialog, each pictured and closed once it is up.
    for (QAction* command : {form1.HelpMenuAbout, form1.FileMenuBrowsFolder}) {
        QTimer::singleShot(300, [&out, command, &form1] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            save(dialog, out, command == form1.HelpMenuAbout ? "about" : "folder-dialog");
            dialog->close();
        });
        command->trigger();
    }

    form1.selectSearchFolder(QFile::encodeName(sample.path()));
    form2.ChkBoxCompressed->setChecked(true);
    QTimer::singleShot(0, [&] {
        // The dialog while it runs, then at the end of the run, then closed with OK.
        save(&form5, out, "progress-running");
        QTimer* poll = new QTimer(&form5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (form5.ButtonOKCan->text() != QStringLiteral("&OK")) return;
            poll->stop();
            save(&form5, out, "progress-done");
            form5.ButtonOKCan->click();
        });
        poll->start(20);
    });
    form1.RunMrenuRun->trigger();
    save(&form1, out, "report-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    save(&form1, out, "file-size-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet2);
    save(&form1, out, "compressed-size-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    // The file dialog of results files, once it has read the folder it opens on.
    QTimer::singleShot(500, [&out] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        save(dialog, out, "save-dialog");
        dialog->close();
    });
    form1.FileMenuSaveResults->trigger();
    form1.PopupMenu1->popup(form1.ListView1->viewport()->mapToGlobal(QPoint(40, 30)));
    save(form1.PopupMenu1, out, "context-menu");
    form1.PopupMenu1->close();

    // A wide window: the name column takes its share beside the location.
    const QSize designed = form1.size();
    form1.resize(1270, 420);
    save(&form1, out, "file-size-page-wide");

    // The map, once its picture has been laid out and drawn, with the largest file selected.
    form1.resize(760, 520);
    form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
    QElapsedTimer waited;
    waited.start();
    while (!form1.MapView1->upToDate() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    form1.ListView1->setCurrentIndex(form1.ListView1->resultModel()->index(0, 0));
    save(&form1, out, "map-page");

    // The kinds of file with the largest chosen, and the map marking its files.
    form1.PageControl1->setCurrentWidget(form1.TabSheetKinds);
    form1.KindsPage1->tree()->setCurrentIndex(form1.KindsPage1->model()->index(0, 0));
    save(&form1, out, "kinds-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
    waited.restart();
    while (!form1.MapView1->upToDate() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    save(&form1, out, "map-page-kind");
    form1.KindsPage1->tree()->clearSelection();
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.resize(designed);

    // The same results as if made on another computer: the status bar says so, and an action on
    // a file is answered with a message.
    {
        lumbrix::ResultsFacts facts;
        facts.computer = "OTHERPC";
        facts.settings = form1.searchSettings();
        facts.started = facts.ended = QDateTime::currentDateTime();
        lumbrix::ResultsFile::Error error;
        const QString file = QDir(sample.path()).filePath(QStringLiteral("server.lumbrix"));
        const lumbrix::ResultStore& store = form1.resultStore();
        if (lumbrix::ResultsFile::write(file, facts, {}, store,
                                        lumbrix::ResultOrder::sizeListRows(store),
                                        lumbrix::ResultOrder::secondListRows(store), error) &&
            form1.resultsFile().openFile(file, true)) {
            form1.PageControl1->setCurrentWidget(form1.TabSheet1);
            form1.ListView1->selectRow(0);
            save(&form1, out, "other-computer-results");
            QTimer::singleShot(300, [&out] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box) return;
                save(box, out, "other-computer-refusal");
                box->close();
            });
            form1.fileActions().open(*form1.ListView1);
        }
    }

    help.showContents();
    save(help.window(), out, "help-contents");
    help.showTopic(140);
    save(help.window(), out, "help-settings-topic");
    if (auto* field = help.window()->findChild<QLineEdit*>()) {
        field->setText(QStringLiteral("xyzzy"));
        save(help.window(), out, "help-no-match");
    }
    return 0;
}
