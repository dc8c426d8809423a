#pragma once

#include <QString>
#include <vector>

#include "ResultListView.h"

namespace lumbrix {

// The copies list: the rows of each group of copies under a header line of its own, which says
// what the group holds. A header line is no row: it is drawn in the top part of the group's
// first row, which is that much taller, and it never selects, opens or drags a file; a press on
// it leaves the selection as it is, and rowAt() finds no row there.
class DuplicateListView : public ResultListView {
    Q_OBJECT

public:
    // A header line above row `row`, saying `text`.
    struct Band {
        int row = 0;
        QString text;
    };

    DuplicateListView(const ResultStore& store, QWidget* parent = nullptr);

    // Shows `bands` (in rising order of their rows, each row once) from now on, in place of those
    // shown; the list's rows must be set first, as a new set of rows drops them.
    void setBands(std::vector<Band> bands);
    const std::vector<Band>& bands() const { return mBands; }
    // The band whose header line holds `point` of the viewport, or -1.
    int bandAt(const QPoint& point) const;
    // The viewport rectangle of band `band`'s header line.
    QRect bandRect(int band) const;
    int rowAt(const QPoint& point) const override;

protected:
    QRect rowRect(int row) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Makes each band's row taller by a header line, at the list's row height.
    void fitBands();
    // Gives the rows of `bands` the height `height`.
    void sizeRows(const std::vector<Band>& bands, int height);
    // The band of row `row`, or -1 where no band is above it.
    int bandOf(int row) const;

    std::vector<Band> mBands;
};

}  // namespace lumbrix
