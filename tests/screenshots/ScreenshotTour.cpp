// Opens each window and dialog of the program in turn, as a person would, and saves a picture of
// each into the folder given, so that the layout can be looked at and compared between versions.
// Usage: lumbrix-screenshots [--dark] [--compositor] OUTPUT_FOLDER   (under a display: xvfb-run,
// a Wayland compositor, or QT_QPA_PLATFORM=offscreen)
//   --dark        every window under a dark palette, as a desktop's dark theme gives it
//   --compositor  each picture is the whole screen as the compositor shows it, taken with
//                 weston-screenshooter (weston started with --debug), instead of the window
//                 drawn by Qt alone

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstring>

#include "ApplicationSetup.h"
#include "DarkPalette.h"
#include "DuplicatesPage.h"
#include "FileActions.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "HelpWindow.h"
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
                 {"Pictures/2024/IMG_0412 (1).jpg", 9961472, false},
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

// A scan of a server made elsewhere, with a folder it could not read: the folders above it are
// shown in italics, their totals a lower bound.
void writeExportWithAReadError(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1735689600},
[{"name":"/srv","asize":4096,"dsize":4096,"dev":2049,"ino":2},
 [{"name":"backup","asize":4096,"dsize":4096,"ino":3},
  {"name":"db-2024.dump","asize":734003200,"dsize":734003200,"ino":4},
  [{"name":"locked","asize":4096,"dsize":4096,"ino":5,"read_error":true}]],
 [{"name":"www","asize":4096,"dsize":4096,"ino":6},
  {"name":"video.mp4","asize":52428800,"dsize":52428800,"ino":7},
  [{"name":"cache","asize":4096,"dsize":4096,"ino":8},
   {"name":"thumbs.db","asize":3145728,"dsize":3145728,"ino":9}]]]]
)");
}

// The folder page wide enough for every column, with every folder open and the second one
// selected.
void showFolders(lumbrix::TForm1& form1) {
    form1.resize(820, 420);
    form1.PageControl1->setCurrentWidget(form1.TabSheet4);
    QTreeView* tree = form1.FolderPage1->tree();
    tree->expandAll();
    tree->setCurrentIndex(tree->model()->index(1, 0, tree->model()->index(0, 0)));
}

// Lets the window be drawn and shown for `ms` milliseconds.
void settle(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Takes the pictures: each widget drawn by Qt into a pixmap, or the whole screen as the
// compositor shows it.
class Camera {
public:
    Camera(const QDir& out, bool compositor) : mOut(out), mCompositor(compositor) {}

    void shoot(QWidget* widget, const char* name) const {
        QApplication::processEvents();
        const QString file = mOut.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!mCompositor) {
            widget->grab().save(file);
        } else if (!screenshot(file)) {
            std::fprintf(stderr, "%s: weston-screenshooter took no picture\n", name);
            return;
        }
        std::printf("%s\n", name);
    }

private:
    // weston-screenshooter writes the screen into a file of its own naming in its working folder.
    static bool screenshot(const QString& file) {
        settle(400);
        const QTemporaryDir folder;
        QProcess shooter;
        shooter.setWorkingDirectory(folder.path());
        shooter.setProcessChannelMode(QProcess::ForwardedChannels);
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        // The window keeps answering the compositor while the picture is taken.
        QElapsedTimer waited;
        waited.start();
        while (shooter.state() != QProcess::NotRunning && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (shooter.state() != QProcess::NotRunning) shooter.kill();
        shooter.waitForFinished();
        const QStringList taken =
            QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        if (taken.isEmpty()) return false;
        QFile::remove(file);
        return QFile::rename(QDir(folder.path()).filePath(taken.first()), file);
    }

    QDir mOut;
    bool mCompositor;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);
    bool dark = false;
    bool compositor = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dark") == 0)
            dark = true;
        else if (std::strcmp(argv[i], "--compositor") == 0)
            compositor = true;
        else
            folder = argv[i];
    }
    if (!folder) {
        std::fputs("usage: lumbrix-screenshots [--dark] [--compositor] OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    if (dark) {
        // Fusion draws every control from the palette.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(lumbrix::test::darkPalette());
    }
    const QDir out(QString::fromLocal8Bit(folder));
    out.mkpath(QStringLiteral("."));
    const Camera camera(out, compositor);
    QTemporaryDir sample;
    makeSampleTree(sample.path());

    lumbrix::ProgramForms forms;
    lumbrix::TForm1& form1 = forms.form1;
    lumbrix::TForm2& form2 = forms.form2;
    lumbrix::TForm5& form5 = forms.form5;
    lumbrix::HelpSystem& help = forms.help;
    form1.show();
    const QSize designed = form1.size();
    camera.shoot(&form1, "main-window");

    form2.show();
    camera.shoot(&form2, "settings-drives");
    form2.PageControl1->setCurrentIndex(1);
    camera.shoot(&form2, "settings-conditions");
    form2.close();

    // The About box and the folder dialog, each pictured and closed once it is up.
    for (QAction* command : {form1.HelpMenuAbout, form1.FileMenuBrowsFolder}) {
        QTimer::singleShot(300, [&camera, command, &form1] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            camera.shoot(dialog, command == form1.HelpMenuAbout ? "about" : "folder-dialog");
            dialog->close();
        });
        command->trigger();
    }

    form1.selectSearchFolder(QFile::encodeName(sample.path()));
    form2.ChkBoxCompressed->setChecked(true);
    QTimer::singleShot(0, [&] {
        // The dialog while it runs, then at the end of the run, then closed with OK.
        camera.shoot(&form5, "progress-running");
        QTimer* poll = new QTimer(&form5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (form5.ButtonOKCan->text() != QStringLiteral("&OK")) return;
            poll->stop();
            camera.shoot(&form5, "progress-done");
            form5.ButtonOKCan->click();
        });
        poll->start(20);
    });
    form1.RunMrenuRun->trigger();
    camera.shoot(&form1, "report-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.ListView1->selectRow(1);
    camera.shoot(&form1, "file-size-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet2);
    camera.shoot(&form1, "compressed-size-page");
    showFolders(form1);
    camera.shoot(&form1, "folder-size-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.resize(designed);
    // The file dialog of results files, once it has read the folder it opens on.
    QTimer::singleShot(500, [&camera] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        camera.shoot(dialog, "save-dialog");
        dialog->close();
    });
    form1.FileMenuSaveResults->trigger();
    form1.PopupMenu1->popup(form1.ListView1->viewport()->mapToGlobal(QPoint(40, 30)));
    camera.shoot(form1.PopupMenu1, "context-menu");
    form1.PopupMenu1->close();

    // A wide window: the name column takes its share beside the location.
    form1.resize(1270, 420);
    camera.shoot(&form1, "file-size-page-wide");

    // The map, once its picture has been laid out and drawn, with the largest file selected.
    form1.resize(760, 520);
    form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
    QElapsedTimer waited;
    waited.start();
    while (!form1.MapView1->upToDate() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    form1.ListView1->setCurrentIndex(form1.ListView1->resultModel()->index(0, 0));
    camera.shoot(&form1, "map-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.resize(designed);

    // The copies among the listed files, once they have been looked for.
    form1.RunMenuDuplicates->trigger();
    waited.restart();
    while (form1.DuplicatesPage1->list()->rowCount() == 0 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    form1.PageControl1->setCurrentWidget(form1.TabSheetDuplicates);
    form1.DuplicatesPage1->list()->selectRow(0);
    camera.shoot(&form1, "duplicates-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);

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
            camera.shoot(&form1, "other-computer-results");
            QTimer::singleShot(300, [&camera] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box) return;
                camera.shoot(box, "other-computer-refusal");
                box->close();
            });
            form1.fileActions().open(*form1.ListView1);
        }
    }

    // Folders whose totals are a lower bound, in italics, from a scan with a folder it could not
    // read.
    {
        const QString file = QDir(sample.path()).filePath(QStringLiteral("server.json"));
        writeExportWithAReadError(file);
        if (form1.resultsFile().openFile(file, true)) {
            showFolders(form1);
            camera.shoot(&form1, "folder-size-page-incomplete");
            form1.resize(designed);
        }
    }

    help.showContents();
    camera.shoot(help.window(), "help-contents");
    help.showTopic(140);
    camera.shoot(help.window(), "help-settings-topic");
    if (auto* field = help.window()->findChild<QLineEdit*>()) {
        field->setText(QStringLiteral("xyzzy"));
        camera.shoot(help.window(), "help-no-match");
        field->clear();
    }
    help.window()->showPage(QUrl(QStringLiteral("qrc:/help/map.html")));
    camera.shoot(help.window(), "help-map-topic");
    return 0;
}
