/*
 * Lays a tab widget's tabs out in rows and keeps them in step with its current page. Presses and
 * keys only set the current index on mPages; its currentChanged signal then leads to
 * showCurrent(), which marks the tabs. A resize, font or style change goes through placeTabs(),
 * which stores a fresh layoutFor() result in mLayout before calling showCurrent(), because the
 * tabs' places are read from it. The height follows from the same layoutFor(), so the space asked
 * for and the rows drawn agree.
 */
#include "PageTabBar.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <numeric>

#include "PageTab.h"

namespace lumbrix {

PageTabBar::PageTabBar(QTabWidget* pages, QWidget* parent) : QWidget(parent), mPages(pages) {
    setFocusPolicy(Qt::TabFocus);
    // As tall as the rows need at the width given; the pages below take whatever is left.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int index = 0; index < pages->count(); ++index) {
        auto* tab = new PageTab(pages->tabText(index), this);
        tab->setObjectName(QStringLiteral("PageTab%1").arg(index + 1));
        // The index is captured once, so it stays right only while the tab widget keeps its pages
        // in this order.
        connect(tab, &PageTab::pressed, this, [this, index] { mPages->setCurrentIndex(index); });
        mTabs.push_back(tab);
    }
    pages->tabBar()->hide();
    connect(pages, &QTabWidget::currentChanged, this, &PageTabBar::showCurrent);
    showCurrent();
}

int PageTabBar::rowHeight() const {
    int height = 0;
    for (const PageTab* tab : mTabs) height = std::max(height, tab->sizeHint().height());
    return height;
}

PageTabBar::Layout PageTabBar::layoutFor(int width) const {
    std::vector<int> widths;
    for (const PageTab* tab : mTabs) widths.push_back(tab->sizeHint().width());
    const auto rowsOf = [&](int target, int rows) {
        // Starts a row when the next tab does not fit, or when the row has its share and rows
        // are left for the rest.
        std::vector<int> rowOf;
        int row = 0;
        int used = 0;
        for (const int tabWidth : widths) {
            // The check on used keeps a tab wider than the bar in a row of its own instead of
            // leaving an empty row before it.
            if (used > 0 && (used + tabWidth > width || (used >= target && row + 1 < rows))) {
                ++row;
                used = 0;
            }
            rowOf.push_back(row);
            used += tabWidth;
        }
        return rowOf;
    };
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    Layout layout;
    // With one row allowed the share test cannot pass, so this breaks on width alone and gives the
    // fewest rows.
    layout.rowOf = rowsOf(total, 1);
    layout.rows = layout.rowOf.empty() ? 0 : layout.rowOf.back() + 1;
    if (layout.rows > 1) {
        // The share is rounded up. Four tabs of 40 at width 131 first fit as three and one; the
        // share is 160 / 2 = 80, so the second pass breaks after two tabs and gives two and two.
        const std::vector<int> even = rowsOf((total + layout.rows - 1) / layout.rows, layout.rows);
        // Breaking early can cost a row: tabs of 67, 33, 68 and 33 at width 100 fit in three rows,
        // but a share of 67 spreads them over four. The first layout is kept then.
        if (even.back() + 1 == layout.rows) layout.rowOf = even;
    }
    const int height = rowHeight();
    for (std::size_t first = 0; first < widths.size();) {
        std::size_t end = first;
        int used = 0;
        while (end < widths.size() && layout.rowOf[end] == layout.rowOf[first])
            used += widths[end++];
        // One row keeps its tabs' own widths; several rows read as one block.
        const int spare = layout.rows > 1 ? std::max(0, width - used) : 0;
        const int count = int(end - first);
        int left = 0;
        for (std::size_t i = first; i < end; ++i) {
            const int place = int(i - first);
            // The difference of two running shares, so the rounded parts add up to exactly the
            // spare width: 51 over two tabs gives 25 and 26.
            const int extra = spare * (place + 1) / count - spare * place / count;
            layout.tabs.emplace_back(left, layout.rowOf[i] * height, widths[i] + extra, height);
            left += widths[i] + extra;
        }
        first = end;
    }
    return layout;
}

int PageTabBar::heightForWidth(int width) const {
    return std::max(1, layoutFor(width).rows) * rowHeight();
}

QSize PageTabBar::sizeHint() const {
    int width = 0;
    for (const PageTab* tab : mTabs) width += tab->sizeHint().width();
    return {width, rowHeight()};
}

QSize PageTabBar::minimumSizeHint() const {
    int width = 0;
    // The widest tab is the limit, as the bar can wrap down to one tab per row.
    for (const PageTab* tab : mTabs) width = std::max(width, tab->sizeHint().width());
    return {width, rowHeight()};
}

void PageTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTabs();
}

void PageTabBar::placeTabs() {
    mLayout = layoutFor(width());
    const int rows = std::max(1, mLayout.rows);
    for (std::size_t i = 0; i < mTabs.size(); ++i) mTabs[i]->setGeometry(mLayout.tabs[i]);
    showCurrent();
    // Only a new row count asks for another height; this also runs from resizeEvent(), where
    // asking each time would set off a new layout pass for every resize.
    if (rows != mRows) {
        mRows = rows;
        updateGeometry();
    }
}

void PageTabBar::showCurrent() {
    const int current = mPages->currentIndex();
    const bool focused = hasFocus();
    for (int i = 0; i < count(); ++i) {
        PageTab* tab = mTabs[std::size_t(i)];
        tab->setChecked(i == current);
        tab->setFocusShown(focused && i == current);
        // The constructor calls this before anything is laid out; the places are set once
        // placeTabs() has filled mLayout.
        if (mLayout.rowOf.size() != mTabs.size()) continue;
        const auto row = [this](int index) {
            // No row is -1, so the first and last tabs of the bar also count as ends of their
            // rows.
            return index >= 0 && index < count() ? mLayout.rowOf[std::size_t(index)] : -1;
        };
        const bool first = row(i - 1) != row(i);
        const bool last = row(i + 1) != row(i);
        tab->setPlace(first && last ? QStyleOptionTab::OnlyOneTab
                      : first       ? QStyleOptionTab::Beginning
                      : last        ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle,
                      !first && i - 1 == current  ? QStyleOptionTab::PreviousIsSelected
                      : !last && i + 1 == current ? QStyleOptionTab::NextIsSelected
                                                  : QStyleOptionTab::NotAdjacent);
    }
    // The keyboard focus is really on the bar, so assistive tools are told which tab stands for
    // it.
    if (focused && current >= 0) {
        QAccessibleEvent shown(mTabs[std::size_t(current)], QAccessible::Focus);
        QAccessible::updateAccessibility(&shown);
    }
}

void PageTabBar::keyPressEvent(QKeyEvent* event) {
    const int current = mPages->currentIndex();
    int next = current;
    switch (event->key()) {
        case Qt::Key_Left:
            next = std::max(0, current - 1);
            break;
        case Qt::Key_Right:
            next = std::min(count() - 1, current + 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count() - 1;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // At either end the index stays the same, and the tab widget then signals no change.
    mPages->setCurrentIndex(next);
}

void PageTabBar::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    showCurrent();
}

void PageTabBar::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    showCurrent();
}

void PageTabBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    // Asked for here as well, since tab heights can change while the row count, which placeTabs()
    // goes by, does not.
    updateGeometry();
    placeTabs();
}

}  // namespace lumbrix
