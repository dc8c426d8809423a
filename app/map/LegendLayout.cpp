/*
 * Measures and places entries with one routine: heightForWidth() runs arrange() without moving
 * anything and setGeometry() runs it for real, so the height asked for and the lines shown come
 * from the same breaks. The two size hints don't wrap and go by the items' own hints. Hidden items
 * stay in the list but are passed over.
 */
#include "LegendLayout.h"

#include <algorithm>

namespace lumbrix {

LegendLayout::LegendLayout(QWidget* parent, int spacing) : QLayout(parent), mSpacing(spacing) {}

// The null that takeAt() returns once the list is empty ends the loop.
LegendLayout::~LegendLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void LegendLayout::addItem(QLayoutItem* item) { mItems.append(item); }

QLayoutItem* LegendLayout::itemAt(int index) const {
    return index >= 0 && index < mItems.size() ? mItems.at(index) : nullptr;
}

QLayoutItem* LegendLayout::takeAt(int index) {
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
}

int LegendLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize LegendLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : mItems) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? mSpacing : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize LegendLayout::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : mItems)
        if (!item->isEmpty()) least = least.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void LegendLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int LegendLayout::arrange(const QRect& rect, bool place) const {
    const QRect room = rect.marginsRemoved(contentsMargins());
    int x = room.x();
    int y = room.y();
    int lineHeight = 0;
    for (QLayoutItem* item : mItems) {
        // A hidden entry takes no room.
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // The first test keeps an item wider than the room from leaving an empty line above it.
        // right() is the last pixel inside, hence the + 1: with x from 2 to 97 and spacing 6,
        // items 40 wide start at 2 and 48; a third would end at 134, past 98, and wraps.
        if (x > room.x() && x + hint.width() > room.right() + 1) {
            x = room.x();
            y += lineHeight + mSpacing / 2;
            lineHeight = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + mSpacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // y started below the top margin, so only the bottom one is still to be added.
    return y + lineHeight - rect.y() + margins.bottom();
}

}  // namespace lumbrix
