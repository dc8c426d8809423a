// What a user sees of the program under a real X server (Xvfb): the titles as the window manager
// reads them, Qt's own texts in Japanese, and whole numbers in the result lists.

#include <xcb/xcb.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>
#include <map>
#include <memory>

#include "ApplicationSetup.h"
#include "FileActions.h"
#include "HelpWindow.h"
#include "Program.h"
#include "TForm2.h"
#include "TestTree.h"

namespace lumbrix::test {

class OnScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyWindowShowsItsDesignedTitle();
    void qtTextsReadJapanese();
    void numbersAndCaptionsShowWhole();
};

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The title of a window as the window manager reads it: its _NET_WM_NAME property on the server.
QString shownTitle(const QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return QStringLiteral("(no X server)");
    xcb_connection_t* connection = x11->connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, static_cast<xcb_window_t>(window->winId()), atom(connection, "_NET_WM_NAME"),
        atom(connection, "UTF8_STRING"), 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return {};
    const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
}

// Every window and dialog shown while it lives, keyed by its name (its class for Qt's own dialogs,
// which have none), with the title the window manager read and the one the program set. The title
// is read as the window is shown: it is on the server before the window is mapped. Modal dialogs
// other than the progress dialog are closed soon after.
class TitleWatcher : public QObject {
public:
    TitleWatcher() { qApp->installEventFilter(this); }
    ~TitleWatcher() override { qApp->removeEventFilter(this); }

    struct Seen {
        QString shown;
        QString set;
    };
    std::map<QString, Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow() ||
            (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
            return false;
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        seen.try_emplace(name, Seen{shownTitle(window), window->windowTitle()});
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isModal() && name != QStringLiteral("Form5"))
            QTimer::singleShot(50, dialog, &QDialog::reject);
        return false;
    }
};

bool hasLatinWords(QString text) {
    // An access key such as "(&C)" after a Japanese caption is not English, nor is a shortcut
    // such as "Ctrl+Z" after a tab, nor "OK", which Japanese desktops write so.
    text = text.section(u'\t', 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&|\\bOK\\b")));
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

}  // namespace

void OnScreenTest::everyWindowShowsItsDesignedTitle() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "needs an X server");
    TestTree tree;
    tree.sparse("big", 3 << 20);
    TitleWatcher watcher;
    Program program;
    TForm1& form = program.form1;
    form.selectSearchFolder(QByteArray::fromStdString(tree.path()));
    program.run();
    form.OptionMenuEnv->trigger();
    form.HelpMenuAbout->trigger();
    form.FileMenuBrowsFolder->trigger();
    form.FileMenuSaveResults->trigger();
    form.HelpMenuContents->trigger();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ListView1->selectRow(0);
    form.fileActions().remove(*form.ListView1, FileActions::Removal::Trash);
    form.fileActions().setOpener([](const std::string&, std::string& error) {
        error = "not here";
        return false;
    });
    form.fileActions().open(*form.ListView1);
    QTest::qWait(100);

    const std::map<QString, QString> designed = {
        {QStringLiteral("Form1"), QStringLiteral("Vintor Lumbrix - G")},
        {QStringLiteral("Form2"), QStringLiteral("環境")},
        {QStringLiteral("AboutDlg"), QStringLiteral("About Lumbrix")},
        {QStringLiteral("Form5"), QStringLiteral("Lumbrix")},
        {QStringLiteral("FolderDialog"), QStringLiteral("検索ﾌｫﾙﾀﾞを指定して下さい")},
        {QStringLiteral("FileDialog"), QStringLiteral("結果ﾌｧｲﾙに保存")},
        {QStringLiteral("RemovalQuestion"), QStringLiteral("ファイルの削除の確認")},
        {QStringLiteral("FailureList"), QStringLiteral("エラー")},
        {QStringLiteral("lumbrix::HelpWindow"), QStringLiteral("Lumbrix ﾍﾙﾌﾟ")},
    };
    for (const auto& [name, title] : designed) {
        QVERIFY2(watcher.seen.count(name), qPrintable(name + QStringLiteral(" was not shown")));
        QCOMPARE(watcher.seen[name].shown, title);
    }
    // Any other window the program showed is titled as the program titled it, with nothing added.
    for (const auto& [name, seen] : watcher.seen) QCOMPARE(seen.shown, seen.set);
}

void OnScreenTest::qtTextsReadJapanese() {
    Program program;
    QStringList texts;
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        dialog->reject();
    });
    program.form1.FileMenuBrowsFolder->trigger();
    QVERIFY(texts.size() >= 2);

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();

    QMessageBox box(QMessageBox::Warning, QStringLiteral("エラー"), QStringLiteral("x"),
                    QMessageBox::Ok);
    box.setDetailedText(QStringLiteral("y"));
    for (const QAbstractButton* button : box.findChildren<QAbstractButton*>())
        texts << button->text();

    for (const QString& text : texts) QVERIFY2(!hasLatinWords(text), qPrintable(text));
}

void OnScreenTest::numbersAndCaptionsShowWhole() {
    Program program;
    TForm1& form = program.form1;
    // Rows as a search lists them: sizes and sizes on disk of 8, 10 and 12 digits, ratios of
    // "100.0" and wider (a small file that takes whole blocks).
    auto store = std::make_shared<ResultStore>();
    const FolderId folder =
        store->addFolder(kNoFolder, "/srv/a rather long folder/with more in it");
    const std::pair<std::uint64_t, std::uint64_t> sizes[] = {
        {5368709120, 5368709120}, {123456789012, 4096}, {99999999, 88888888}, {100, 409600}};
    for (const auto& [size, onDisk] : sizes)
        store->addToSecondList(store->addRow(folder, "file", size, onDisk));
    form.showStore(store);
    form.rowsArrived(store->rowCount(), store->secondListCount());
    QCOMPARE(form.ListView2->rowCount(), 4);

    for (QWidget* page : {form.TabSheet1, form.TabSheet2}) {
        form.PageControl1->setCurrentWidget(page);
        ResultListView* list = page == form.TabSheet1 ? form.ListView1 : form.ListView2;
        QHeaderView* header = list->horizontalHeader();
        const QFontMetrics metrics(list->font());
        const int margin =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const ResultListModel* model = list->resultModel();
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSizeHint(column) <= header->sectionSize(column),
                     qPrintable(caption));
            if (!(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignRight))
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex cell = model->index(row, column);
                const QString text = cell.data().toString();
                QVERIFY2(metrics.horizontalAdvance(text) + margin <= header->sectionSize(column),
                         qPrintable(caption + u' ' + text));
            }
            // Dragged narrower, a column of numbers stops at its widest number.
            const int width = header->sectionSize(column);
            header->resizeSection(column, width / 2);
            QCOMPARE(header->sectionSize(column), width);
        }
    }
}

}  // namespace lumbrix::test

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);
    lumbrix::ApplicationSetup::applyIcon();
    lumbrix::test::OnScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OnScreenTest.moc"
