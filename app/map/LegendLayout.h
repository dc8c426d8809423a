#pragma once

#include <QLayout>
#include <QList>

namespace lumbrix {

// Lays its items out side by side in lines, left to right, starting a new line where the next
// item would not fit the width: a legend of many entries reads whole in a narrow window instead
// of being cut at its edge, and takes one line where there is room. Items keep their size hints
// (an entry is never squeezed); its height follows its width. The layout owns its items.
class LegendLayout : public QLayout {
public:
    explicit LegendLayout(QWidget* parent = nullptr, int spacing = 6);
    ~LegendLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(mItems.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One line of every item.
    QSize sizeHint() const override;
    // The widest item: narrower than that, an item would be cut.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` when `place`; returns the height the lines take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> mItems;
    int mSpacing;
};

}  // namespace lumbrix
