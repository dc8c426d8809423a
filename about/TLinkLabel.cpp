#include "TLinkLabel.h"

#include <QMouseEvent>

#include "ColourContrast.h"
#include "DesktopOpener.h"

namespace lumbrix {

namespace {

// The category test adds DEL and U+0080 to U+009F to the range up to the space; an ideographic
// space is kept.
bool isTrimmed(QChar c) { return c.unicode() <= u' ' || c.category() == QChar::Other_Control; }

bool openWithDesktop(const QString& address) {
    std::string error;
    return DesktopOpener::openAddress(address.toUtf8().toStdString(), error);
}

}  // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent), mOpener(openWithDesktop) {
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFontColor(QColor(0, 0, 255));
}

void TLinkLabel::SetLinkAddress(const QString& address) {
    // Both ends close in: "  ab " gives first 2 and last 4, so mid(2, 2). Blanks alone end with
    // first equal to last, an empty address.
    qsizetype first = 0;
    qsizetype last = address.size();
    while (first < last && isTrimmed(address.at(first))) ++first;
    while (last > first && isTrimmed(address.at(last - 1))) --last;
    FLinkAddress = address.mid(first, last - first);
}

void TLinkLabel::setFontColor(const QColor& color) {
    mFontColor = color;
    // The colours are designed for a light dialog, where they are drawn as they are; on a dark one
    // each is lightened as far as it takes to be read.
    const QColor background = palette().color(QPalette::Window);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText,
                    ColourContrast::isDark(background)
                        ? ColourContrast::readable(color, background, QColor(Qt::white))
                        : color);
    setPalette(colors);
}

bool TLinkLabel::Execute() { return ExecuteLinkLabel(FLinkAddress); }

void TLinkLabel::Click() {
    ExecuteLinkLabel(FLinkAddress);
    Q_EMIT clicked();
}

bool TLinkLabel::ExecuteLinkLabel(const QString& address) {
    const bool shown = isVisible();
    // On a click the mouse is over the label, so this is usually ActiveColor, not the resting
    // colour.
    const QColor before = fontColor();
    if (shown) {
        setFontColor(FActionColor);
        // Draws at once; update() would wait for the event loop, which gets no turn before mOpener
        // is called.
        repaint();
    }
    const bool opened = mOpener(address);
    if (shown) {
        setFontColor(before);
        repaint();
    }
    return opened;
}

void TLinkLabel::CMMouseEnter() {
    FSavedColor = fontColor();
    setFontColor(FActiveColor);
}

void TLinkLabel::CMMouseLeave() { setFontColor(FSavedColor); }

void TLinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    CMMouseEnter();
}

void TLinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    CMMouseLeave();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    mPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release of the left button on the label, as with a button.
    const bool click = mPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    mPressed = false;
    event->accept();
    if (click) Click();
}

}  // namespace lumbrix
