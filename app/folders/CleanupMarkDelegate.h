#pragma once

#include <QStyledItemDelegate>

namespace lumbrix {

// Draws a folder's name with its mark beside it, a framed label (FolderTreeModel::MarkRole: the
// rule of a reclaimable folder, or that the folder could not be read); other names are drawn as
// usual. Where the cell is narrow, the name gives way: it is shortened in the middle, the mark
// never, so the mark stays readable.
class CleanupMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width a cell needs for the mark of `index` with a few characters of its name: what the
    // page keeps the column at; 0 for a folder without a mark.
    int leastWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The same with the whole name: where the page has room to spare.
    int wholeWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the mark of `index` is drawn in a cell of `option`'s rectangle; empty without one.
    QRect markRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    // The width a cell needs for the mark of `index` beside its name, the name shortened to its
    // least when `least` is true.
    int widthFor(const QStyleOptionViewItem& option, const QModelIndex& index, bool least) const;
};

}  // namespace lumbrix
