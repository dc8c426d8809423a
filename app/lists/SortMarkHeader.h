#pragma once

#include <QHeaderView>
#include <QStyleOptionHeader>

namespace lumbrix {

// The column header of a result list. Qt's styles draw a column sorted in descending order with a
// mark pointing up, the reverse of what desktop users read: here ▼ marks a list sorted from the
// largest (or last) down, ▲ one sorted from the smallest (or first) up. The header's sort order
// itself keeps its meaning; only the mark drawn for it is turned round.
class SortMarkHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SortMarkHeader(QWidget* parent = nullptr);

    // The mark drawn on `section`: SortDown for a descending sort, SortUp for an ascending one,
    // None on a section that is not the sort key.
    QStyleOptionHeader::SortIndicator sortMark(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

}  // namespace lumbrix
