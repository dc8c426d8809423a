/*
 * Lays out and paints a cell's name with a framed mark after it, for indexes whose MarkRole gives
 * a text; the other cells go to the base class. markRect() alone decides where the frame stands,
 * and paint() fits the name into what is left before it. sizeHint() and widthFor() add the same
 * gap and padding to the plain width, so a change to the layout has to be made in all of them.
 */
#include "CleanupMarkDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "FolderTreeModel.h"

namespace lumbrix {

namespace {

// Pixels between the name and the mark, and inside the mark's frame on each side.
constexpr int kGap = 6;
constexpr int kPadding = 3;
// What a name keeps at least beside its mark, however narrow the column: enough to know it.
const QString kLeastName = QStringLiteral("node_…");

QString markOf(const QModelIndex& index) {
    return index.data(FolderTreeModel::MarkRole).toString();
}

// An option built without a widget falls back to the application's style.
const QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

QRect CleanupMarkDelegate::markRect(const QStyleOptionViewItem& given,
                                    const QModelIndex& index) const {
    const QString mark = markOf(index);
    if (mark.isEmpty()) return {};
    QStyleOptionViewItem option = given;
    initStyleOption(&option, index);
    const QRect text =
        styleOf(option)->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    const QFontMetrics metrics(option.font);
    const int width = metrics.horizontalAdvance(mark) + 2 * kPadding;
    // The name gets its full width or what the mark leaves over. In a text area 100 pixels wide
    // from 0, with a mark 34 wide, a name of 80 is held to 60 and the mark starts at 66; a name of
    // 20 puts it at 26.
    const int nameWidth =
        std::min(metrics.horizontalAdvance(option.text), std::max(0, text.width() - width - kGap));
    // The outer max() is for a cell narrower than its mark: the frame then starts at the left edge
    // and loses its right end to the clipping in paint().
    const int left =
        std::max(text.left(), std::min(text.left() + nameWidth + kGap, text.right() + 1 - width));
    return QRect(left, text.top() + 1, width, text.height() - 2);
}

void CleanupMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& given,
                                const QModelIndex& index) const {
    const QString mark = markOf(index);
    if (mark.isEmpty()) {
        QStyledItemDelegate::paint(painter, given, index);
        return;
    }
    QStyleOptionViewItem option = given;
    initStyleOption(&option, index);
    const QStyle* style = styleOf(option);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    const QRect frame = markRect(given, index);
    const QFontMetrics metrics(option.font);
    const QString name = metrics.elidedText(option.text, Qt::ElideMiddle,
                                            std::max(0, frame.left() - kGap - text.left()));
    // The background, the selection and the focus as for any cell, with the text drawn here.
    option.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Clip, font and pen belong to a painter shared with the other cells, so they are put back at
    // the end.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(ink);
    // QRect::right() is the last pixel inside, hence the + 1: the name's rectangle ends on the
    // pixel just before the frame.
    painter->drawText(text.adjusted(0, 0, -(text.right() + 1 - frame.left()), 0),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    QColor line = ink;
    line.setAlpha(140);
    painter->setPen(line);
    // Half a pixel inwards on each side keeps the one-pixel outline inside the frame's rectangle.
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->setPen(ink);
    painter->drawText(frame, Qt::AlignCenter, mark);
    painter->restore();
}

QSize CleanupMarkDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString mark = markOf(index);
    if (!mark.isEmpty())
        size.rwidth() += QFontMetrics(option.font).horizontalAdvance(mark) + 2 * kPadding + kGap;
    return size;
}

int CleanupMarkDelegate::leastWidth(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    return widthFor(option, index, true);
}

int CleanupMarkDelegate::wholeWidth(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    return widthFor(option, index, false);
}

int CleanupMarkDelegate::widthFor(const QStyleOptionViewItem& given, const QModelIndex& index,
                                  bool least) const {
    const QString mark = markOf(index);
    if (mark.isEmpty()) return 0;
    QStyleOptionViewItem option = given;
    initStyleOption(&option, index);
    const QFontMetrics metrics(option.font);
    // A name no longer than kLeastName is kept whole, since shortening it would gain nothing.
    const QString name =
        !least || option.text.size() <= kLeastName.size() ? option.text : kLeastName;
    // What the style puts around the text (the margins) comes with the plain width.
    const int around = QStyledItemDelegate::sizeHint(given, index).width() -
                       metrics.horizontalAdvance(option.text);
    // With 10 pixels around a name of 120 and a mark text of 28, this gives 10 + 120 + 6 + 28 + 6
    // = 170.
    return around + metrics.horizontalAdvance(name) + kGap + metrics.horizontalAdvance(mark) +
           2 * kPadding;
}

}  // namespace lumbrix
