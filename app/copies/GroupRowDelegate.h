#pragma once

#include "RowFocusDelegate.h"

namespace lumbrix {

// Draws the cells of the copies list, where a group's first row is taller than the others by the
// group's header line, which the view draws above it: a cell of a row taller than the list's row
// height is drawn in the row's lower part, at the height of every other row, so that its text and
// its selection stay off the header line.
class GroupRowDelegate : public RowFocusDelegate {
    Q_OBJECT

public:
    using RowFocusDelegate::RowFocusDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace lumbrix
