#pragma once

#include <QStyledItemDelegate>

namespace lumbrix {

// Draws a share (a folder's of its parent, a kind's of all files) as a bar behind the percent
// text, so that the largest entries stand out at a glance as they do in a chart.
class ShareBarDelegate : public QStyledItemDelegate {
public:
    // The role under which a model gives the share, a fraction from 0 to 1.
    static constexpr int ShareRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace lumbrix
