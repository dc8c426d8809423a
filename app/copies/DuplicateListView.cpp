/*
 * Shows a header line above each group of a result list without adding rows to it. A band's row is
 * made twice the default height: the upper half is painted as the header line, the lower half
 * stays the row proper. Row lookup, mouse presses and tooltips all ask bandAt() which half a point
 * falls in, so row numbers remain those of the model. The bands must be sorted by ascending row,
 * because lookups and painting search them by halving.
 */
#include "DuplicateListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "GroupRowDelegate.h"

namespace lumbrix {

namespace {

// The header line's text stands this far from its edges.
constexpr int kTextMargin = 4;

}  // namespace

DuplicateListView::DuplicateListView(const ResultStore& store, QWidget* parent)
    : ResultListView(store, ResultList::Duplicates, parent) {
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    setItemDelegate(new GroupRowDelegate(this));
}

// The old bands' rows go back to the default height before the list is replaced; afterwards
// nothing would remember which rows had been enlarged.
void DuplicateListView::setBands(std::vector<Band> bands) {
    sizeRows(mBands, verticalHeader()->defaultSectionSize());
    mBands = std::move(bands);
    fitBands();
    viewport()->update();
}

void DuplicateListView::fitBands() { sizeRows(mBands, 2 * verticalHeader()->defaultSectionSize()); }

void DuplicateListView::sizeRows(const std::vector<Band>& bands, int height) {
    QHeaderView* rows = verticalHeader();
    // A header whose updates are on works out the place of a resized row at once, a pass over
    // every row: thousands of groups would cost the square of their number.
    rows->setUpdatesEnabled(false);
    // A band may point past the end when the list has become shorter since it was set; such a band
    // is skipped.
    for (const Band& band : bands)
        if (band.row < rowCount()) rows->resizeSection(band.row, height);
    rows->setUpdatesEnabled(true);
}

// With bands at rows 0, 3 and 7, row 3 gives band 1, while row 4 lands on the band at 7, does not
// match and gives -1.
int DuplicateListView::bandOf(int row) const {
    const auto band = std::lower_bound(mBands.begin(), mBands.end(), row,
                                       [](const Band& b, int r) { return b.row < r; });
    return band != mBands.end() && band->row == row ? int(band - mBands.begin()) : -1;
}

// The band is whatever the row has beyond one default height. With a default of 20, a row 40 high
// at y 100 has its band at 100 to 119. A row not enlarged gives an empty rectangle, which contains
// no point.
QRect DuplicateListView::bandRect(int band) const {
    const int row = mBands[std::size_t(band)].row;
    const int height = rowHeight(row) - verticalHeader()->defaultSectionSize();
    return QRect(0, rowViewportPosition(row), viewport()->width(), std::max(0, height));
}

int DuplicateListView::bandAt(const QPoint& point) const {
    const int row = QTableView::rowAt(point.y());
    if (row < 0) return -1;
    const int band = bandOf(row);
    return band >= 0 && bandRect(band).contains(0, point.y()) ? band : -1;
}

int DuplicateListView::rowAt(const QPoint& point) const {
    return bandAt(point) >= 0 ? -1 : ResultListView::rowAt(point);
}

QRect DuplicateListView::rowRect(int row) const {
    QRect rect = ResultListView::rowRect(row);
    // Keeps only the lowest default height of the row: with a bottom of 139 and a default of 20,
    // the top becomes 120, just under the band.
    if (bandOf(row) >= 0) rect.setTop(rect.bottom() + 1 - verticalHeader()->defaultSectionSize());
    return rect;
}

void DuplicateListView::paintEvent(QPaintEvent* event) {
    ResultListView::paintEvent(event);
    if (mBands.empty()) return;
    const int first = std::max(0, QTableView::rowAt(event->rect().top()));
    // No row at the bottom edge means the exposed area reaches below the last row, so painting
    // runs to the end of the list.
    const int below = QTableView::rowAt(event->rect().bottom());
    const int last = below < 0 ? rowCount() - 1 : below;
    QPainter painter(viewport());
    const QFontMetrics metrics(font());
    // Starts at the first band in the exposed area, so a repaint costs by the bands in view, not
    // by all groups.
    auto band = std::lower_bound(mBands.begin(), mBands.end(), first,
                                 [](const Band& b, int r) { return b.row < r; });
    for (; band != mBands.end() && band->row <= last; ++band) {
        const QRect line = bandRect(int(band - mBands.begin()));
        if (line.isEmpty()) continue;
        // The colours of a button face: a header line reads as one on light and dark desktops.
        painter.fillRect(line, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(line.topLeft(), line.topRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        const QRect text = line.adjusted(kTextMargin, 0, -kTextMargin, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(band->text, Qt::ElideRight, text.width()));
    }
}

// A press on a header line never reaches the list's own handling, so the selection stays as it is;
// the list still takes the focus.
void DuplicateListView::mousePressEvent(QMouseEvent* event) {
    if (bandAt(event->position().toPoint()) >= 0) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    ResultListView::mousePressEvent(event);
}

bool DuplicateListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const int band = bandAt(help->pos()); band >= 0) {
            // The tip gives the full text, which the painted line may have cut short, and goes
            // away once the mouse leaves the band.
            QToolTip::showText(help->globalPos(), mBands[std::size_t(band)].text, viewport(),
                               bandRect(band));
            return true;
        }
    }
    return ResultListView::viewportEvent(event);
}

void DuplicateListView::changeEvent(QEvent* event) {
    ResultListView::changeEvent(event);
    // Band heights derive from the default row height, so they are set again after the base class
    // has handled the change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitBands();
}

}  // namespace lumbrix
