/*
 * Clears the focus flag in a copy of the cell's options and leaves the drawing to
 * QStyledItemDelegate.
 */
#include "RowFocusDelegate.h"

namespace lumbrix {

void RowFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
}

}  // namespace lumbrix
