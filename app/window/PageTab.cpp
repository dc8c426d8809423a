/*
 * Draws one tab through the style. setPlace(), setFocusShown() and the button's checked state feed
 * styleOption(), and both sizeHint() and paintEvent() start from that option, so the tab is
 * measured and painted alike. The two setters repaint only on a real change, since the bar calls
 * them again at each refresh.
 */
#include "PageTab.h"

#include <QEvent>
#include <QStyle>
#include <QStylePainter>

namespace lumbrix {

PageTab::PageTab(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    // Has Qt repaint the tab as the mouse enters and leaves, so the style's hover look keeps up.
    setAttribute(Qt::WA_Hover);
}

void PageTab::setPlace(QStyleOptionTab::TabPosition position,
                       QStyleOptionTab::SelectedPosition selected) {
    if (position == mPosition && selected == mSelected) return;
    mPosition = position;
    mSelected = selected;
    update();
}

void PageTab::setFocusShown(bool shown) {
    if (shown == mFocusShown) return;
    mFocusShown = shown;
    update();
}

QStyleOptionTab PageTab::styleOption() const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = text();
    option.position = mPosition;
    option.selectedPosition = mSelected;
    // initFrom() sets this flag from the widget's own focus; here it comes from mFocusShown alone.
    option.state &= ~QStyle::State_HasFocus;
    if (isChecked()) option.state |= QStyle::State_Selected;
    if (mFocusShown) option.state |= QStyle::State_HasFocus;
    return option;
}

QSize PageTab::sizeHint() const {
    const QStyleOptionTab option = styleOption();
    const int across = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int down = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    // Measured with the mnemonic flag, so an "&" that marks a shortcut adds no width.
    if (!mTextSize) mTextSize = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option,
                                     QSize(mTextSize->width() + across, mTextSize->height() + down),
                                     this);
}

void PageTab::changeEvent(QEvent* event) {
    // Dropped before the base class handles the event, so a size asked for from then on uses the
    // new font.
    if (event->type() == QEvent::FontChange) mTextSize.reset();
    QAbstractButton::changeEvent(event);
}

void PageTab::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QStyleOptionTab option = styleOption();
    painter.drawControl(QStyle::CE_TabBarTab, option);
    if (!mFocusShown) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace lumbrix
