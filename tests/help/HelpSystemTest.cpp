/*
 * Drives the help through HelpSystem, as the program asks for it by context number, and checks the
 * pages it shows against the HTML in the Qt resources. HelpTopics maps a number to a page and
 * back, so tests compare numbers rather than file names. Link checks parse the pages without a
 * window, while the search, modality and palette tests work on real widgets. Rows come from the
 * _data slot that Qt Test runs before the slot of the same name. Tests that need a window build
 * their own, so no page or search text carries over from one to the next.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

#include "ColourContrast.h"
#include "DarkPalette.h"
#include "HelpSystem.h"
#include "HelpTopics.h"
#include "HelpWindow.h"

using namespace lumbrix;

namespace {

// Turns a page address into the name QFile opens: qrc:/a/b.html becomes :/a/b.html. Only the path
// is taken, so a query or a #fragment plays no part.
QString resourcePath(const QUrl& page) { return QStringLiteral(":") + page.path(); }

// Every link of a help page, resolved against the page as the help window resolves it.
QList<QUrl> linksOf(const QUrl& page) {
    // An unreadable page gives an empty list, which everyLinkResolves reports as a failure.
    QFile file(resourcePath(page));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    QList<QUrl> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // One link can span several fragments when its text changes format midway, so the same
        // address may turn up repeatedly; the list keeps the first.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && !links.contains(page.resolved(QUrl(href)))) {
                links.append(page.resolved(QUrl(href)));
            }
        }
    }
    return links;
}

// Keeps the order of the topics, so comparing the result checks the order in which they were found
// as well as which ones.
QList<int> contextsOf(const QList<HelpTopics::Topic>& topics) {
    QList<int> contexts;
    for (const HelpTopics::Topic& topic : topics) contexts.append(topic.context);
    return contexts;
}

// The contexts whose pages are checked for links and for contrast. A new topic has to be added
// here, and to the lists spelled out in the tests below.
const QList<int> kContexts{10, 100, 110, 120, 130, 140, 150, 151, 152, 153, 160, 170, 180, 190};

// The text of a page shown in `browser` that stands out least against what it stands on: each
// fragment's colour (the browser's text colour where the page gives none) against its own
// background, its block's, its table cell's or the browser's, whichever is nearest. Empty when
// every fragment reads (contrast 4.5 or more).
QString leastReadable(const QTextBrowser& browser) {
    const QPalette& palette = browser.palette();
    // A format that sets no colour holds a brush of style NoBrush, whose color() is still black.
    // Without this test, unset text would count as black on every palette.
    const auto colourOf = [](const QBrush& brush, const QColor& otherwise) {
        return brush.style() == Qt::NoBrush ? otherwise : brush.color();
    };
    // Starting at the limit means that only a contrast below it is recorded; after that, only a
    // still lower one replaces it.
    double lowest = ColourContrast::kReadable;
    QString worst;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        // Built from the outside in, each step falling back on the one before: a plain block in a
        // coloured cell gets the cell's colour, a coloured block hides the cell, and a fragment's
        // own background hides both.
        QColor under = palette.color(QPalette::Base);
        if (const QTextTable* table = QTextCursor(block).currentTable())
            under = colourOf(table->cellAt(block.position()).format().background(), under);
        under = colourOf(block.blockFormat().background(), under);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // An image has no text colour to judge, and white space draws nothing.
            if (format.isImageFormat() || fragment.text().trimmed().isEmpty()) continue;
            const QColor text = colourOf(format.foreground(), palette.color(QPalette::Text));
            const QColor back = colourOf(format.background(), under);
            const double contrast = ColourContrast::ratio(text, back);
            if (contrast < lowest) {
                lowest = contrast;
                worst = QStringLiteral("「%1」 %2 on %3: %4")
                            .arg(fragment.text(), text.name(), back.name())
                            .arg(contrast, 0, 'f', 2);
            }
        }
    }
    return worst;
}

}  // namespace

class HelpSystemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheTopicOfEachContext_data();
    void showsTheTopicOfEachContext();
    void unknownContextShowsContents_data();
    void unknownContextShowsContents();
    void oneWindowServesEveryRequest();
    void contentsLinksEveryTopic();
    void everyLinkResolves_data();
    void everyLinkResolves();
    void searchFindsTopics_data();
    void searchFindsTopics();
    void searchFieldOpensTheChosenTopic();
    void everyControlHasAnAccessibleName();
    void helpStaysUsableBesideAModalDialog();
    void theHelpReadsOnLightAndDarkPalettes_data();
    void theHelpReadsOnLightAndDarkPalettes();
};

// Titles are compared exactly, so half-width and full-width kana must be typed here just as the
// pages have them.
void HelpSystemTest::showsTheTopicOfEachContext_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << 10 << QStringLiteral("メインウィンドウ");
    QTest::newRow("search targets") << 100 << QStringLiteral("検索対象の一覧");
    QTest::newRow("size list") << 110 << QStringLiteral("「ﾌｧｲﾙｻｲｽﾞ」ページ");
    QTest::newRow("disk size list") << 120 << QStringLiteral("「圧縮ｻｲｽﾞ」ページ");
    QTest::newRow("report") << 130 << QStringLiteral("「検索ﾚﾎﾟｰﾄ」ページ");
    QTest::newRow("settings") << 140 << QStringLiteral("「環境」ダイアログ");
}

void HelpSystemTest::showsTheTopicOfEachContext() {
    QFETCH(int, context);
    QFETCH(QString, title);
    HelpSystem help;
    help.showTopic(context);
    QCOMPARE(help.window()->currentTitle(), title);
    // The way back from page to number must give the number asked for, which shows that the page
    // belongs to this topic and not to another of the same title.
    QCOMPARE(HelpTopics::contextOf(help.shownPage()), context);
    QVERIFY(QFile::exists(resourcePath(help.shownPage())));
    // The topic list marks the topic shown, not the first one.
    const auto* matches = help.window()->findChild<QListWidget*>();
    // QVERIFY leaves the slot when it fails, so the lines below never use a null item.
    QVERIFY(matches->currentItem());
    QCOMPARE(matches->currentItem()->text(), title);
    QVERIFY(matches->currentItem()->isSelected());
}

// The rows sit where a careless lookup would find a topic: -10 is a valid number with its sign
// changed, and 105 lies between 100 and 110, so rounding to a neighbour would show.
void HelpSystemTest::unknownContextShowsContents_data() {
    QTest::addColumn<int>("context");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -10;
    QTest::newRow("between topics") << 105;
    QTest::newRow("above topics") << 1000;
}

void HelpSystemTest::unknownContextShowsContents() {
    QFETCH(int, context);
    HelpSystem help;
    help.showTopic(context);
    QCOMPARE(help.shownPage(), HelpTopics::contentsPage());
    QCOMPARE(help.window()->currentTitle(), QStringLiteral("Lumbrix ヘルプ 目次"));
}

void HelpSystemTest::oneWindowServesEveryRequest() {
    QWidget owner;
    HelpSystem help(&owner);
    // The window is made by the first request, not by the constructor.
    QVERIFY(!help.window());
    help.showContents();
    HelpWindow* window = help.window();
    // Although it has an owner, the help must be a window of its own, not a child drawn inside the
    // owner.
    QVERIFY(window && window->isVisible() && window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("Lumbrix ﾍﾙﾌﾟ"));

    // Closing must only hide the window: the next request has to bring back the same object.
    window->close();
    help.showTopic(140);
    QCOMPARE(help.window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(HelpTopics::contextOf(help.shownPage()), 140);

    // Asking for the search keeps the page being read; the contents page appears only when nothing
    // was shown before, as searchFieldOpensTheChosenTopic checks.
    help.showSearch();
    QCOMPARE(help.window(), window);
    QCOMPARE(HelpTopics::contextOf(help.shownPage()), 140);
}

void HelpSystemTest::contentsLinksEveryTopic() {
    HelpTopics topics;
    QSet<int> linked;
    // A link to anything but a topic would add a number outside the expected set, so this fails
    // for a stray link as well as for a missing one.
    for (const QUrl& link : linksOf(HelpTopics::contentsPage())) {
        linked.insert(HelpTopics::contextOf(link));
    }
    QCOMPARE(linked,
             (QSet<int>{10, 100, 110, 120, 130, 140, 150, 151, 152, 153, 160, 170, 180, 190}));
    // Catches a topic added to HelpTopics but not to the contents page, which the set alone would
    // not reveal.
    QCOMPARE(topics.topics().size(), 14);
}

void HelpSystemTest::everyLinkResolves_data() {
    QTest::addColumn<QUrl>("page");
    QTest::newRow("contents") << HelpTopics::contentsPage();
    for (const int context : kContexts) {
        QTest::newRow(qPrintable(QString::number(context))) << HelpTopics::pageFor(context);
    }
}

void HelpSystemTest::everyLinkResolves() {
    QFETCH(QUrl, page);
    const QList<QUrl> links = linksOf(page);
    // Without this, a page that could not be read would pass, as the loop would have nothing to
    // check.
    QVERIFY(!links.isEmpty());
    for (const QUrl& link : links) {
        // The scheme test refuses links that leave the program's resources; the file test catches
        // a relative link that resolves to no page.
        QVERIFY2(link.scheme() == u"qrc" && QFile::exists(resourcePath(link)),
                 qPrintable(link.toString()));
    }
}

void HelpSystemTest::searchFindsTopics_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("word of the main window") << QStringLiteral("Done!") << QList<int>{10};
    QTest::newRow("word of the target list") << QStringLiteral("/opt") << QList<int>{100};
    QTest::newRow("word of the size list") << QStringLiteral("関連付け") << QList<int>{110};
    QTest::newRow("word of the disk size list") << QStringLiteral("スパース") << QList<int>{120};
    QTest::newRow("word of the report") << QStringLiteral("vfat") << QList<int>{130};
    QTest::newRow("word of the settings") << QStringLiteral("NETWORK") << QList<int>{140};
    QTest::newRow("letter case ignored") << QStringLiteral("Network") << QList<int>{140};
    QTest::newRow("full-width kana typed in half width")
        << QStringLiteral("ｽﾊﾟｰｽ") << QList<int>{120};
    QTest::newRow("half-width kana typed in full width")
        << QStringLiteral("検索フォルダを指定して下さい") << QList<int>{100};
    // Alone, these words find 120 and 110; together they find nothing, so matches are intersected,
    // not joined.
    QTest::newRow("every word must be there")
        << QStringLiteral("スパース 関連付け") << QList<int>{};
    // The double space must not count as an empty word. Of the seven topics that ゴミ箱 alone finds
    // below, 151 drops out because it lacks the second word.
    QTest::newRow("words shared by several")
        << QStringLiteral("ゴミ箱  Shift+Del") << QList<int>{10, 110, 120, 150, 160, 180};
    QTest::newRow("katakana typed in hiragana")
        << QStringLiteral("ごみ箱") << QList<int>{10, 110, 120, 150, 151, 160, 180};
    QTest::newRow("in katakana")
        << QStringLiteral("ゴミ箱") << QList<int>{10, 110, 120, 150, 151, 160, 180};
    // In half width the voiced ｺﾞ is two characters, a letter and its mark, which must match the
    // single ゴ.
    QTest::newRow("in half-width katakana")
        << QStringLiteral("ｺﾞﾐ箱") << QList<int>{10, 110, 120, 150, 151, 160, 180};
    // Spaces alone count as no condition, so all topics are listed.
    QTest::newRow("nothing typed")
        << QStringLiteral("  ")
        << QList<int>{10, 100, 110, 120, 130, 140, 150, 151, 152, 153, 160, 170, 180, 190};
    QTest::newRow("word of the folder page") << QStringLiteral("ハードリンク") << QList<int>{160, 180};
    QTest::newRow("word of the map") << QStringLiteral("凡例") << QList<int>{170};
    QTest::newRow("word of the kinds page") << QStringLiteral("拡張子なし") << QList<int>{190};
    QTest::newRow("word of the comparison") << QStringLiteral("消えたﾌｧｲﾙ") << QList<int>{152};
    QTest::newRow("word of no topic") << QStringLiteral("xyzzy") << QList<int>{};
}

void HelpSystemTest::searchFindsTopics() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    QCOMPARE(contextsOf(HelpTopics().find(typed)), found);
}

void HelpSystemTest::searchFieldOpensTheChosenTopic() {
    HelpSystem help;
    help.showSearch();
    QCOMPARE(help.shownPage(), HelpTopics::contentsPage());
    auto* field = help.window()->findChild<QLineEdit*>();
    auto* matches = help.window()->findChild<QListWidget*>();
    // QApplication::focusWidget() gives a widget only while one of the program's windows is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(help.window()));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(matches->count(), 14);

    QTest::keyClicks(field, QStringLiteral("removable"));
    QCOMPARE(matches->count(), 1);
    QCOMPARE(matches->item(0)->text(), QStringLiteral("「環境」ダイアログ"));
    // Return in the field opens the match without a move to the list.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(HelpTopics::contextOf(help.shownPage()), 140);

    help.showSearch();
    // The old text must be selected so that typing replaces it. The count below would not show a
    // failure, since removablexyzzy matches nothing either.
    QCOMPARE(field->selectedText(), QStringLiteral("removable"));
    QTest::keyClicks(field, QStringLiteral("xyzzy"));
    QCOMPARE(matches->count(), 1);
    QCOMPARE(matches->item(0)->text(), QStringLiteral("該当するﾄﾋﾟｯｸはありません"));
    // The message is an item like any other, so it is its lack of flags that keeps it from being
    // chosen; Return must then leave page 140 in place.
    QCOMPARE(matches->item(0)->flags(), Qt::NoItemFlags);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(HelpTopics::contextOf(help.shownPage()), 140);
}

void HelpSystemTest::everyControlHasAnAccessibleName() {
    HelpSystem help;
    help.showContents();
    QList<QWidget*> controls;
    for (QWidget* child : help.window()->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(child) || qobject_cast<QLineEdit*>(child) ||
            qobject_cast<QListWidget*>(child) || qobject_cast<QTextBrowser*>(child)) {
            controls.append(child);
        }
    }
    // The fixed count makes a control added to the window, or one no longer found, fail here until
    // this test is looked at again.
    QCOMPARE(controls.size(), 6);
    for (const QWidget* control : controls) {
        QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
}

// An application-modal dialog blocks input to every window outside it. A click that goes through
// the window system, as a user's does, must still reach the help opened from the dialog.
void HelpSystemTest::helpStaysUsableBesideAModalDialog() {
    QWidget owner;
    owner.show();
    HelpSystem help(&owner);
    // Opens the window before the dialog exists, so the request below has to free a window that
    // the dialog would block.
    help.showTopic(10);

    QDialog dialog(&owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    help.showTopic(140);
    HelpWindow* window = help.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QPushButton* contents = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->accessibleName() == u"目次") contents = button;
    }
    QVERIFY(contents);
    // The click goes to the native window, so the button's centre is needed in window coordinates.
    const QPoint center = contents->mapTo(window, contents->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, center);
    // The page was 140 until now, so only a click that arrived can have changed it.
    QCOMPARE(help.shownPage(), HelpTopics::contentsPage());
}

void HelpSystemTest::theHelpReadsOnLightAndDarkPalettes_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::palette();
    QTest::newRow("dark") << test::darkPalette();
}

void HelpSystemTest::theHelpReadsOnLightAndDarkPalettes() {
    QFETCH(QPalette, palette);
    const QPalette before = QApplication::palette();
    // Restores the palette on every way out, including a failed QVERIFY, so later tests do not
    // inherit the dark one.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    // Set before the window is built, so that everything it derives from the palette while being
    // built uses the right colours.
    QApplication::setPalette(palette);
    HelpWindow window;
    const auto* browser = window.findChild<QTextBrowser*>();
    QList<QUrl> pages{HelpTopics::contentsPage()};
    for (const int context : kContexts) pages.append(HelpTopics::pageFor(context));
    for (const QUrl& page : pages) {
        window.showPage(page);
        const QString worst = leastReadable(*browser);
        QVERIFY2(worst.isEmpty(), qPrintable(page.fileName() + u' ' + worst));
    }

    // The list's message that no topic matches, drawn as the list draws an item it cannot choose.
    window.findChild<QLineEdit*>()->setText(QStringLiteral("xyzzy"));
    const auto* matches = window.findChild<QListWidget*>();
    const QModelIndex none = matches->model()->index(0, 0);
    QVERIFY(!(none.flags() & Qt::ItemIsEnabled));
    // A colour the item carries wins over the palette; without one, a disabled item is drawn in
    // the palette's disabled text colour.
    const QVariant given = none.data(Qt::ForegroundRole);
    const QColor drawn = given.isValid()
                             ? given.value<QBrush>().color()
                             : matches->palette().color(QPalette::Disabled, QPalette::Text);
    QVERIFY2(ColourContrast::ratio(drawn, matches->palette().color(QPalette::Base)) >=
                 ColourContrast::kReadable,
             qPrintable(drawn.name()));
}

QTEST_MAIN(HelpSystemTest)
#include "HelpSystemTest.moc"
