/*
 * Replaces the sort indicator in a section's style options, leaving the header's own sort section
 * and order untouched.
 */
#include "SortMarkHeader.h"

namespace lumbrix {

SortMarkHeader::SortMarkHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QStyleOptionHeader::SortIndicator SortMarkHeader::sortMark(int section) const {
    if (!isSortIndicatorShown() || section < 0 || section != sortIndicatorSection())
        return QStyleOptionHeader::None;
    return sortIndicatorOrder() == Qt::DescendingOrder ? QStyleOptionHeader::SortDown
                                                       : QStyleOptionHeader::SortUp;
}

void SortMarkHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Has to follow the base call, which fills in the indicator by Qt's own rule and would
    // overwrite this one.
    option->sortIndicator = sortMark(logicalIndex);
}

}  // namespace lumbrix
