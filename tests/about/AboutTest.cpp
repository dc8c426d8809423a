/*
 * Exercises the link label and the about box that carries two of them. Fixture puts one label on a
 * shown window, replaces its opener with a recorder so that a click starts no other program, and
 * feeds it enter and leave events by hand; the tests read the colour before, during and after the
 * opener runs. Two colours are told apart: fontColor(), the designed one, and the palette's
 * WindowText, the one drawn, which may differ on a dark window. The about box tests press keys and
 * read texts and positions.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ColourContrast.h"
#include "DarkPalette.h"
#include "TAboutDlg.h"
#include "TLinkLabel.h"

namespace lumbrix::test {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);
const QColor kRed(255, 0, 0);

// A link label on a shown window, whose opener records the colour the label had while it was at
// work, and hands back `result`.
struct Fixture {
    QWidget window;
    TLinkLabel* label = new TLinkLabel(&window);
    QStringList opened;
    QList<QColor> coloursWhileOpening;
    bool result = true;

    Fixture() {
        label->setText(QStringLiteral("link"));
        label->setGeometry(10, 10, 60, 16);
        // The opener runs inside the click or Execute(), before either returns, so the lists can
        // be read right after. It samples fontColor() at the moment when the working colour shows.
        label->setOpener([this](const QString& address) {
            opened << address;
            coloursWhileOpening << label->fontColor();
            return result;
        });
        window.resize(100, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Sends the event straight to the label, so the real pointer need not move and the colour has
    // changed by the time this returns.
    void enter() {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(label, &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(label, &event);
    }
};

}  // namespace

// QTest runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot it is named after, which then runs once per row.
class AboutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linkAddressIsTrimmed_data();
    void linkAddressIsTrimmed();
    void aLabelStartsAsABlueUnderlinedLink();
    void colourSequenceOfOneClick();
    void leavingRestoresTheColourFromBeforeTheMouseCame();
    void executeOnAHiddenLabelOpensWithoutColours();
    void everyColourReadsOnADarkDialog();
    void aClickOpensFirstThenSignalsAndExecuteReportsTheResult();
    void enterAndEscCloseTheAboutBox_data();
    void enterAndEscCloseTheAboutBox();
    void aboutBoxShowsTheProgramAndItsLinks();
};

void AboutTest::linkAddressIsTrimmed_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << QStringLiteral("https://a.example/")
                           << QStringLiteral("https://a.example/");
    QTest::newRow("blanks") << QStringLiteral("  mailto:x@y.example \t")
                            << QStringLiteral("mailto:x@y.example");
    // Control characters go from both ends as blanks do, and so does 0x7f, which lies above the
    // printable ASCII characters. The escape \x01 ends before the h, since h is no hex digit.
    QTest::newRow("control characters")
        << QStringLiteral("\r\n\x01https://a/\x7f\x1f") << QStringLiteral("https://a/");
    QTest::newRow("inner blanks stay") << QStringLiteral(" a b ") << QStringLiteral("a b");
    QTest::newRow("blanks only") << QStringLiteral(" \t\n ") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void AboutTest::linkAddressIsTrimmed() {
    QFETCH(QString, given);
    QFETCH(QString, stored);
    TLinkLabel label;
    label.SetLinkAddress(given);
    QCOMPARE(label.LinkAddress(), stored);
}

void AboutTest::aLabelStartsAsABlueUnderlinedLink() {
    TLinkLabel label;
    QCOMPARE(label.fontColor(), kBlue);
    QCOMPARE(label.palette().color(QPalette::WindowText), kBlue);
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label.ActionColor(), kRed);
    QCOMPARE(label.ActiveColor(), kAqua);
    QCOMPARE(label.LinkAddress(), QString());
}

// Blue; the mouse enters, aqua; a click, red while the desktop works; aqua again; the mouse
// leaves, blue.
void AboutTest::colourSequenceOfOneClick() {
    Fixture fixture;
    fixture.label->SetLinkAddress(QStringLiteral("https://lumbrix.example.org/"));
    QCOMPARE(fixture.label->fontColor(), kBlue);
    fixture.enter();
    QCOMPARE(fixture.label->fontColor(), kAqua);
    QTest::mouseClick(fixture.label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(fixture.opened, QStringList{QStringLiteral("https://lumbrix.example.org/")});
    // One entry, so the opener ran once, and it ran while the label was red. The next check finds
    // aqua, not blue, because the mouse has not left yet.
    QCOMPARE(fixture.coloursWhileOpening, QList<QColor>{kRed});
    QCOMPARE(fixture.label->fontColor(), kAqua);
    fixture.leave();
    QCOMPARE(fixture.label->fontColor(), kBlue);
}

// Green shows that the label goes back to the colour it had when the mouse came, not to its blue
// default.
void AboutTest::leavingRestoresTheColourFromBeforeTheMouseCame() {
    Fixture fixture;
    const QColor green(0, 128, 0);
    fixture.label->setFontColor(green);
    fixture.enter();
    QCOMPARE(fixture.label->fontColor(), kAqua);
    fixture.leave();
    QCOMPARE(fixture.label->fontColor(), green);
}

// Execute() opens the address without a click or a visible label. The opener sees blue, not red:
// the working colour is skipped while the label is hidden.
void AboutTest::executeOnAHiddenLabelOpensWithoutColours() {
    Fixture fixture;
    fixture.label->hide();
    fixture.label->SetLinkAddress(QStringLiteral("mailto:support@lumbrix.example.org"));
    QVERIFY(fixture.label->Execute());
    QCOMPARE(fixture.opened.size(), 1);
    QCOMPARE(fixture.coloursWhileOpening, QList<QColor>{kBlue});
    QCOMPARE(fixture.label->fontColor(), kBlue);
}

// Resting, pointed at and at work, the label is drawn in a colour that reads on the dark window,
// while it keeps its designed colours.
void AboutTest::everyColourReadsOnADarkDialog() {
    // The palette belongs to the whole application and must be put back for the tests that follow.
    // The guard does so on a failed check too, and being made before the fixture it acts after the
    // window is gone.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QApplication::setPalette(darkPalette());
    Fixture fixture;
    TLinkLabel* label = fixture.label;
    const auto drawn = [label] { return label->palette().color(QPalette::WindowText); };
    QList<QColor> seen{drawn()};
    fixture.enter();
    seen << drawn();
    // Replaces the fixture's opener to take a sample in the middle of the click. The samples are
    // then, in order, resting, pointed at and at work.
    label->setOpener([&](const QString&) {
        seen << drawn();
        return true;
    });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    // Without this count the loop below would pass even if the opener had not run.
    QCOMPARE(seen.size(), 3);
    const QColor window = label->palette().color(QPalette::Window);
    for (const QColor& colour : seen)
        QVERIFY2(ColourContrast::ratio(colour, window) >= ColourContrast::kReadable,
                 qPrintable(colour.name()));
    QCOMPARE(label->fontColor(), kAqua);
    fixture.leave();
    QCOMPARE(label->fontColor(), kBlue);
}

// The slot notes how many addresses were opened when the signal came: 1 means the opener had
// already run, 0 that the signal was first.
void AboutTest::aClickOpensFirstThenSignalsAndExecuteReportsTheResult() {
    Fixture fixture;
    QStringList order;
    QObject::connect(fixture.label, &TLinkLabel::clicked, fixture.label, [&] {
        order << QStringLiteral("clicked after %1").arg(fixture.opened.size());
    });
    QTest::mouseClick(fixture.label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(order, QStringList{QStringLiteral("clicked after 1")});
    // Another button, or a release away from the label, is no click.
    QTest::mouseClick(fixture.label, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(fixture.label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(fixture.label, Qt::LeftButton, {}, QPoint(500, 5));
    QCOMPARE(fixture.opened.size(), 1);
    fixture.result = false;
    QVERIFY(!fixture.label->Execute());
}

void AboutTest::enterAndEscCloseTheAboutBox_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void AboutTest::enterAndEscCloseTheAboutBox() {
    QFETCH(int, key);
    TAboutDlg dialog;
    for (int time = 0; time < 2; ++time) {
        bool closed = false;
        // exec() blocks until the dialog closes, so the key has to come from inside its event
        // loop; a timer of 0 ms set beforehand fires once that loop runs. The second round shows
        // that the same dialog can be opened again.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(dialog.isVisible());
            QTest::keyClick(&dialog, Qt::Key(key));
            closed = !dialog.isVisible();
        });
        dialog.exec();
        QVERIFY(closed);
    }
}

void AboutTest::aboutBoxShowsTheProgramAndItsLinks() {
    TAboutDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Lumbrix"));
    QCOMPARE(dialog.size(), QSize(289, 119));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Vintor Lumbrix - G v1.00 Formal Release 1"));
    QCOMPARE(dialog.Label3->text(), QStringLiteral("Web Site:"));
    QVERIFY(dialog.Label4->text().startsWith(QStringLiteral("MIT ﾗｲｾﾝｽ")));
    QCOMPARE(dialog.LinkLabel1->LinkAddress(),
             QStringLiteral("mailto:support@lumbrix.example.org"));
    QCOMPARE(dialog.LinkLabel2->LinkAddress(), QStringLiteral("https://lumbrix.example.org/"));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("&OK"));
    QVERIFY(dialog.Button1->isDefault());
    // Each text fits the panel, and the links stand right of the texts that lead to them.
    for (const QLabel* label :
         {dialog.Label1, dialog.Label2, static_cast<QLabel*>(dialog.LinkLabel1), dialog.Label3,
          static_cast<QLabel*>(dialog.LinkLabel2)})
        QVERIFY2(label->geometry().right() < dialog.Panel1->width(),
                 qPrintable(label->objectName()));
    // right() is the last column inside a rectangle, x + width - 1: a label at 10 that is 60 wide
    // ends at 69. The strict comparison keeps a text from sharing a column with its link.
    QVERIFY(dialog.Label2->geometry().right() < dialog.LinkLabel1->x());
    QVERIFY(dialog.Label3->geometry().right() < dialog.LinkLabel2->x());
    // The title is shown whole, beside the picture, whatever the face.
    QVERIFY(dialog.Label1->sizeHint().width() <= dialog.Label1->width());
    QVERIFY(dialog.Label1->x() > dialog.Image1->geometry().right());
}

}  // namespace lumbrix::test

// Makes the QApplication that widgets need and runs the slots. The .moc include is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(lumbrix::test::AboutTest)
#include "AboutTest.moc"
