#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

class QTabWidget;

namespace lumbrix {

class PageTab;

// The tabs of a tab widget's pages, in as many rows as the width needs, so that every page's tab
// is in sight with its whole text: never behind scroll arrows, never shortened. Tabs keep their
// order, left to right and row after row; rows of several tabs share the tabs evenly between them
// and are stretched to the full width, as multi-row tab bars are. A press on a tab shows its page;
// with the keyboard focus on the bar, Left, Right, Home and End move between pages. The bar
// follows the pages' current page whoever changes it. It takes the place of the tab widget's own
// bar, which it hides; the tab widget keeps its pages, and the bar shows the tabs it had when the
// bar was made.
class PageTabBar : public QWidget {
    Q_OBJECT
public:
    explicit PageTabBar(QTabWidget* pages, QWidget* parent = nullptr);

    int count() const { return int(mTabs.size()); }
    PageTab* tab(int index) const { return mTabs.at(std::size_t(index)); }
    // The number of rows the tabs take at the bar's present width.
    int rowCount() const { return mRows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        std::vector<QRect> tabs;
        std::vector<int> rowOf;
        int rows = 0;
    };
    // Where every tab goes at `width`: the fewest rows that hold them, the tabs shared evenly
    // between the rows.
    Layout layoutFor(int width) const;
    int rowHeight() const;
    // Lays the tabs out for the bar's width, and asks for another height when the rows changed.
    void placeTabs();
    // Marks the current page's tab, and tells each tab where it stands for the style.
    void showCurrent();

    QTabWidget* mPages;
    std::vector<PageTab*> mTabs;
    Layout mLayout;
    int mRows = 1;
};

}  // namespace lumbrix
