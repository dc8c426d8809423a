#include "TAboutDlg.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ScreenCentre.h"
#include "TLinkLabel.h"
#include "UiFont.h"

namespace lumbrix {

namespace {

template <typename Label>
Label* label(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* made = new Label(parent);
    made->setObjectName(name);
    made->setText(text);
    made->setFont(UiFont::sansSerif(11));
    made->setGeometry(place);
    return made;
}

// All labels but the title take the width of their text. A text that leads to a link keeps its
// designed right edge, so that a face wider than the designed one never runs it into the link;
// the links keep their left edges.
enum class Edge { Left, Right };

template <typename Label>
Label* autoSized(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                 Edge kept) {
    Label* made = label<Label>(parent, name, text, place);
    const int width = made->sizeHint().width();
    made->setGeometry(kept == Edge::Left ? place.left() : place.right() + 1 - width, place.top(),
                      width, place.height());
    return made;
}

}  // namespace

TAboutDlg::TAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Lumbrix"));
    setFont(UiFont::gothic(12));
    setFixedSize(289, 119);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(9, 4, 272, 69);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 33, 33);
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/lumbrix.svg")).pixmap(32, 32));

    Label1 = label<QLabel>(Panel1, QStringLiteral("Label1"),
                           QStringLiteral("Vintor Lumbrix - G v1.00 Formal Release 1"),
                           QRect(48, 12, 217, 13));
    Label1->setAlignment(Qt::AlignCenter);
    // The title is centred on its designed place. Where the face is wider than the designed one it
    // grows to both sides, as far as the picture on the left and the panel's edge on the right, and
    // is drawn narrower if that is not room enough: it is never cut.
    const int room = Panel1->contentsRect().right() + 1 - 49;
    const int titleWidth = Label1->sizeHint().width();
    if (titleWidth > room) {
        QFont narrower = Label1->font();
        narrower.setStretch(
            std::max(int(QFont::ExtraCondensed), int(QFont::Unstretched) * room / titleWidth));
        Label1->setFont(narrower);
    }
    if (const int width = std::min(Label1->sizeHint().width(), room); width > Label1->width()) {
        const int left =
            std::clamp(Label1->geometry().center().x() - width / 2, 49, 49 + room - width);
        Label1->setGeometry(left, Label1->y(), width, Label1->height());
    }
    Label2 = autoSized<QLabel>(Panel1, QStringLiteral("Label2"), QStringLiteral("お問い合わせ:"),
                               QRect(76, 27, 80, 13), Edge::Right);
    LinkLabel1 = autoSized<TLinkLabel>(Panel1, QStringLiteral("LinkLabel1"),
                                       QStringLiteral("Lumbrix サポート"), QRect(160, 27, 72, 13),
                                       Edge::Left);
    LinkLabel1->SetLinkAddress(QStringLiteral("mailto:support@lumbrix.example.org"));
    Label3 = autoSized<QLabel>(Panel1, QStringLiteral("Label3"), QStringLiteral("Web Site:"),
                               QRect(65, 42, 47, 13), Edge::Right);
    LinkLabel2 = autoSized<TLinkLabel>(Panel1, QStringLiteral("LinkLabel2"),
                                       QStringLiteral("lumbrix.example.org"),
                                       QRect(117, 42, 128, 13), Edge::Left);
    LinkLabel2->SetLinkAddress(QStringLiteral("https://lumbrix.example.org/"));
    Label4 = label<QLabel>(Panel1, QStringLiteral("Label4"),
                           QStringLiteral("MIT ﾗｲｾﾝｽ  (c) 2027 Lumbrix developers"),
                           QRect(48, 54, 217, 13));
    Label4->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(111, 84, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TAboutDlg::Button1Click);
    setTabOrder(Panel1, Button1);
}

void TAboutDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(ScreenCentre::framePosition(frameGeometry(), screen()));
}

void TAboutDlg::Button1Click() { close(); }

}  // namespace lumbrix
