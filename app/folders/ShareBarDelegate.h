#pragma once

#include <QStyledItemDelegate>

namespace lumbrix {

// Draws a folder's share of its parent as a bar behind the percent text, so that the largest
// subfolders of a level stand out at a glance as they do in a chart.
class ShareBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace lumbrix
