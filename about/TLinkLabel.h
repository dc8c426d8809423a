#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

namespace lumbrix {

// A text label that is a link: blue and underlined with the hand cursor, ActiveColor while the
// mouse is over it, and on a click it hands its LinkAddress to the desktop, which opens it with
// the handler of its kind ("mailto:" a mail program, "https:" a browser). While the desktop is at
// work the label shows ActionColor, painted before the hand-over so that it is seen throughout.
// Failures are not shown: the colour flash is all a click on a dead address gives.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    // What hands an address to the desktop; returns true when a handler took it.
    using Opener = std::function<bool(const QString& address)>;

    explicit TLinkLabel(QWidget* parent = nullptr);

    QColor ActionColor() const { return FActionColor; }
    void SetActionColor(const QColor& color) { FActionColor = color; }
    QColor ActiveColor() const { return FActiveColor; }
    void SetActiveColor(const QColor& color) { FActiveColor = color; }
    QString LinkAddress() const { return FLinkAddress; }
    // Stores `address` without the blanks and control characters at either end; blanks only
    // become the empty address.
    void SetLinkAddress(const QString& address);

    // The colour the text is drawn in: as given on a light background, lightened until it reads
    // on a dark one (a dark palette's).
    QColor fontColor() const { return mFontColor; }
    void setFontColor(const QColor& color);
    // Puts `opener` in place of the desktop's default handler, for tests.
    void setOpener(Opener opener) { mOpener = std::move(opener); }

    // Opens LinkAddress as a click would, without the click. Returns true when the desktop took it.
    bool Execute();

Q_SIGNALS:
    // A click, once the address has been handed over.
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Click();
    // Hands `address` to the opener; a visible label shows ActionColor meanwhile and gets its
    // colour back afterwards, a hidden one changes nothing.
    bool ExecuteLinkLabel(const QString& address);
    void CMMouseEnter();
    void CMMouseLeave();

    QColor FActionColor{255, 0, 0};
    QColor FActiveColor{0, 255, 255};
    QString FLinkAddress;
    QColor FSavedColor{0, 0, 0};
    QColor mFontColor;
    Opener mOpener;
    bool mPressed = false;
};

}  // namespace lumbrix
