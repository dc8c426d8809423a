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

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstring>

#include "ApplicationSetup.h"
#include "DarkPalette.h"
#include "DuplicatesPage.h"
#include "ExclusionPage.h"
#include "FileActions.h"
#include "FolderSizePage.h"
#include "FolderTreeModel.h"
#include "HelpWindow.h"
#include "KindTableModel.h"
#include "KindsPage.h"
#include "MapPage.h"
#include "MapView.h"
#include "ProgramForms.h"
#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultOrder.h"
#include "ResultsFile.h"
#include "ResultsFileCommands.h"
#include "TLinkLabel.h"
#include "TextContrast.h"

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

// A text whose contrast against its background is measured on a picture: `rect` in `widget`'s
// coordinates, `what` naming it in the output.
struct Text {
    QString what;
    const QWidget* widget = nullptr;
    QRect rect;
};

// Takes the pictures: each widget drawn by Qt into a pixmap, with the contrast of the texts named
// measured on it, or the whole screen as the compositor shows it.
class Camera {
public:
    Camera(const QDir& out, bool compositor) : mOut(out), mCompositor(compositor) {}

    void shoot(QWidget* widget, const char* name, const std::vector<Text>& texts = {}) const {
        QApplication::processEvents();
        const QString file = mOut.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (mCompositor) {
            if (!screenshot(file)) {
                std::fprintf(stderr, "%s: weston-screenshooter took no picture\n", name);
                return;
            }
            std::printf("%s\n", name);
            return;
        }
        const QPixmap picture = widget->grab();
        picture.save(file);
        std::printf("%s\n", name);
        const QImage image = picture.toImage();
        const qreal ratio = picture.devicePixelRatio();
        for (const Text& text : texts) {
            if (!text.widget || text.rect.isEmpty()) continue;
            const QRect at(text.widget->mapTo(widget, text.rect.topLeft()), text.rect.size());
            const QRect pixels(QPoint(int(at.left() * ratio), int(at.top() * ratio)),
                               QSize(int(at.width() * ratio), int(at.height() * ratio)));
            const auto measured = lumbrix::test::TextContrast::of(image, pixels);
            std::printf("  contrast %5.2f  %s: %s on %s\n", measured.ratio, qPrintable(text.what),
                        qPrintable(measured.text.name()), qPrintable(measured.background.name()));
        }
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

// A row of a list or tree, in its viewport: one cell, or the whole row's visible width.
Text rowText(const QString& what, const QAbstractItemView* view, const QModelIndex& index) {
    return {what, view->viewport(), view->visualRect(index)};
}

// A label's text.
Text labelText(const QString& what, const QWidget* label) {
    return {what, label, label ? label->rect() : QRect()};
}

// The help page's blocks worth measuring: the first heading of each level, the navigation link,
// the first example and the first table heading, where they are in view.
std::vector<Text> helpTexts(const lumbrix::HelpWindow* window) {
    std::vector<Text> texts;
    const auto* browser = window->findChild<QTextBrowser*>();
    if (!browser) return texts;
    const QTextDocument* document = browser->document();
    const QPoint scrolled(browser->horizontalScrollBar()->value(),
                          browser->verticalScrollBar()->value());
    const auto add = [&](const QString& what, const QTextBlock& block) {
        for (const Text& text : texts)
            if (text.what == what) return;
        const QRect rect = document->documentLayout()
                               ->blockBoundingRect(block)
                               .toAlignedRect()
                               .translated(-scrolled)
                               .intersected(browser->viewport()->rect());
        if (!rect.isEmpty()) texts.push_back({what, browser->viewport(), rect});
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) add(QStringLiteral("help link"), block);
        if (format.headingLevel() > 0)
            add(QStringLiteral("help heading %1").arg(format.headingLevel()), block);
        if (format.nonBreakableLines()) add(QStringLiteral("help example"), block);
        if (const QTextTable* table = QTextCursor(block).currentTable();
            table && table->cellAt(block.position()).row() == 0)
            add(QStringLiteral("help table heading"), block);
    }
    return texts;
}

// The folder page's rows: each folder's name (in italics where its total is a lower bound), the
// selected one's, and the share cell of the first, its bar behind the percent.
std::vector<Text> folderTexts(lumbrix::TForm1& form1) {
    const QTreeView* tree = form1.FolderPage1->tree();
    const QAbstractItemModel* model = tree->model();
    std::vector<Text> texts;
    const QModelIndex root = model->index(0, 0);
    const QModelIndex share = root.siblingAtColumn(lumbrix::FolderTreeModel::Share);
    // The bar's band, where the percent stands on it.
    texts.push_back({QStringLiteral("share ") + share.data().toString(), tree->viewport(),
                     tree->visualRect(share).adjusted(2, 3, -2, -3)});
    for (QModelIndex index = root; index.isValid(); index = tree->indexBelow(index)) {
        const bool italic = index.data(Qt::FontRole).value<QFont>().italic();
        const bool selected = tree->selectionModel()->isSelected(index);
        texts.push_back(rowText(
            QStringLiteral("%1folder %2%3")
                .arg(selected ? QStringLiteral("selected ") : QString(), index.data().toString(),
                     italic ? QStringLiteral(" (italic)") : QString()),
            tree, index));
    }
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);
    lumbrix::ApplicationSetup::applyIcon();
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
    const QSize designed = form1.size();
    if (compositor) {
        // The compositor places a window once, where it fits at its first size: shown first at
        // the largest size the tour gives it, it stays on the screen in every picture.
        form1.resize(1270, 520);
        form1.show();
        settle(300);
        form1.resize(designed);
    }
    form1.show();
    camera.shoot(&form1, "main-window");

    form2.show();
    camera.shoot(&form2, "settings-drives");
    form2.PageControl1->setCurrentIndex(1);
    camera.shoot(&form2, "settings-conditions");
    form2.PageControl1->setCurrentIndex(2);
    form2.TabSheet3->showCommitted(
        {QStringLiteral("node_modules"), QStringLiteral("build/"), QStringLiteral("*.o"),
         QStringLiteral("/var/tmp"), QStringLiteral("!node_modules")},
        true);
    camera.shoot(&form2, "settings-exclusions");
    form2.close();

    // The About box and the folder dialog, each pictured and closed once it is up.
    for (QAction* command : {form1.HelpMenuAbout, form1.FileMenuBrowsFolder}) {
        QTimer::singleShot(300, [&camera, command, &form1] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            std::vector<Text> links;
            for (const auto* link : dialog->findChildren<lumbrix::TLinkLabel*>())
                links.push_back(labelText(QStringLiteral("link ") + link->text(), link));
            camera.shoot(dialog, command == form1.HelpMenuAbout ? "about" : "folder-dialog", links);
            dialog->close();
        });
        command->trigger();
    }

    form1.selectSearchFolder(QFile::encodeName(sample.path()));
    form2.ChkBoxCompressed->setChecked(true);
    QTimer::singleShot(0, [&] {
        // The dialog while it runs, then at the end of the run, then closed with OK. The run of
        // the small tree is over before a compositor shows the dialog's first frame: its picture
        // while it runs is Qt's alone.
        if (!compositor) camera.shoot(&form5, "progress-running");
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
    camera.shoot(&form1, "report-page",
                 {{QStringLiteral("report"), form1.Memo1->viewport(),
                   QRect(0, 0, form1.Memo1->viewport()->width(), 40)}});
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.ListView1->selectRow(1);
    const QAbstractItemModel* sizes = form1.ListView1->model();
    camera.shoot(&form1, "file-size-page",
                 {rowText(QStringLiteral("row"), form1.ListView1, sizes->index(0, 0)),
                  rowText(QStringLiteral("selected row"), form1.ListView1, sizes->index(1, 0))});
    form1.PageControl1->setCurrentWidget(form1.TabSheet2);
    camera.shoot(&form1, "compressed-size-page");
    showFolders(form1);
    camera.shoot(&form1, "folder-size-page", folderTexts(form1));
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
    std::vector<Text> legend{
        labelText(QStringLiteral("folder shown"),
                  form1.MapPage1->findChild<QLabel*>(QStringLiteral("MapFolderLabel")))};
    for (const auto* label : form1.MapPage1->findChildren<QLabel*>())
        if (label->pixmap().isNull() && label->objectName().isEmpty())
            legend.push_back(labelText(QStringLiteral("legend ") + label->text(), label));
    camera.shoot(&form1, "map-page", legend);

    // The kinds of file with the largest chosen, and the map marking its files.
    form1.PageControl1->setCurrentWidget(form1.TabSheetKinds);
    form1.KindsPage1->tree()->setCurrentIndex(form1.KindsPage1->model()->index(0, 0));
    camera.shoot(&form1, "kinds-page");
    form1.PageControl1->setCurrentWidget(form1.TabSheetMap);
    waited.restart();
    while (!form1.MapView1->upToDate() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    camera.shoot(&form1, "map-page-kind");
    form1.KindsPage1->tree()->clearSelection();
    form1.PageControl1->setCurrentWidget(form1.TabSheet1);
    form1.resize(designed);

    // The copies among the listed files, once they have been looked for.
    form1.RunMenuDuplicates->trigger();
    waited.restart();
    while (form1.DuplicatesPage1->list()->rowCount() == 0 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    form1.PageControl1->setCurrentWidget(form1.TabSheetDuplicates);
    form1.DuplicatesPage1->list()->selectRow(0);
    const QAbstractItemModel* copies = form1.DuplicatesPage1->list()->model();
    camera.shoot(
        &form1, "duplicates-page",
        {labelText(QStringLiteral("summary"),
                   form1.DuplicatesPage1->findChild<QLabel*>(QStringLiteral("DuplicatesSummary"))),
         rowText(QStringLiteral("selected row"), form1.DuplicatesPage1->list(),
                 copies->index(0, 1)),
         rowText(QStringLiteral("row"), form1.DuplicatesPage1->list(), copies->index(1, 1))});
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
            camera.shoot(&form1, "other-computer-results",
                         {labelText(QStringLiteral("status bar"), form1.StatusBar1)});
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
            std::vector<Text> texts = folderTexts(form1);
            texts.push_back(
                labelText(QStringLiteral("notice"),
                          form1.FolderPage1->findChild<QLabel*>(QStringLiteral("FolderNotice"))));
            camera.shoot(&form1, "folder-size-page-incomplete", texts);
            form1.resize(designed);
        }
    }

    help.showContents();
    camera.shoot(help.window(), "help-contents", helpTexts(help.window()));
    help.showTopic(140);
    camera.shoot(help.window(), "help-settings-topic", helpTexts(help.window()));
    if (auto* field = help.window()->findChild<QLineEdit*>()) {
        field->setText(QStringLiteral("xyzzy"));
        const auto* matches = help.window()->findChild<QListWidget*>();
        camera.shoot(help.window(), "help-no-match",
                     {rowText(QStringLiteral("no match"), matches, matches->model()->index(0, 0))});
        field->clear();
    }
    help.showTopic(130);
    camera.shoot(help.window(), "help-report-topic", helpTexts(help.window()));
    return 0;
}
