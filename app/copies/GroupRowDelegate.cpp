/*
 * Paints a cell of a row taller than the default section size in its lower part, and others
 * unchanged.
 */
#include "GroupRowDelegate.h"

#include <QHeaderView>
#include <QTableView>

namespace lumbrix {

void GroupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    const int height = view ? view->verticalHeader()->defaultSectionSize() : option.rect.height();
    if (option.rect.height() <= height) {
        RowFocusDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    // QRect::bottom() is the last pixel inside: a cell from 100 to 139 with height 20 starts at
    // 120.
    cell.rect.setTop(option.rect.bottom() + 1 - height);
    RowFocusDelegate::paint(painter, cell, index);
}

}  // namespace lumbrix
