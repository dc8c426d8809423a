#pragma once

#include <QWidget>

#include "ResultStore.h"
#include "ResultsPage.h"

class QLabel;
class QToolButton;

namespace lumbrix {

class AgeFilterBar;
class MapView;

// The map page: the map itself, above it a button that zooms out and the path of the folder shown
// whole, and below it the legend of the colours. The map selects rows of the size list, so the
// window's file commands act on that list's selection here; the size list's age filter greys the
// files it holds back, and the legend names their colour while it is on.
class MapPage : public QWidget, public ResultsPage {
    Q_OBJECT
public:
    // `sizeList` is the list whose rows the map selects; it must outlive the page.
    explicit MapPage(ResultListView& sizeList, QWidget* parent = nullptr);

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    ResultListView* commandList() const override { return &mSizeList; }

    // Greys what `filter` holds back from the size list from now on (null: nothing); it must
    // outlive the page.
    void setAgeFilter(const AgeFilterBar* filter) { mAgeFilter = filter; }
    // Draws the map again as the filter says now.
    void applyAgeFilter();

    MapView* view() const { return mView; }
    QToolButton* upButton() const { return mUp; }

private:
    void showZoom(FolderId folder);

    ResultListView& mSizeList;
    MapView* mView;
    QToolButton* mUp;
    QLabel* mFolder;
    const AgeFilterBar* mAgeFilter = nullptr;
    // The legend's entry of the files the filter holds back: its colour and its caption.
    QWidget* mHeldBackBox;
    QWidget* mHeldBackCaption;
};

}  // namespace lumbrix
