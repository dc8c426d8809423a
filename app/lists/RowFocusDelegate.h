#pragma once

#include <QStyledItemDelegate>

namespace lumbrix {

// Draws the cells of a list whose keyboard focus is a whole row, not one cell: a cell never draws
// a focus frame of its own, so the only frame is the one the view draws around the current row.
class RowFocusDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace lumbrix
