/*
 * Paints a translucent highlight bar as wide as the cell's share, then lets the standard delegate
 * draw over it.
 */
#include "ShareBarDelegate.h"

#include <QPainter>
#include <algorithm>

namespace lumbrix {

void ShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const double share = std::clamp(index.data(ShareRole).toDouble(), 0.0, 1.0);
    // A 104 pixel wide cell leaves 100 pixels here, so a share of 0.25 paints 25.
    QRect bar = option.rect.adjusted(2, 3, -2, -3);
    bar.setWidth(int(bar.width() * share));
    if (bar.width() > 0) {
        QColor colour = option.palette.color(QPalette::Highlight);
        colour.setAlpha(90);
        painter->fillRect(bar, colour);
    }
    QStyledItemDelegate::paint(painter, option, index);
}

}  // namespace lumbrix
