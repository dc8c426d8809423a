#pragma once

#include <QWidget>

#include "ResultStore.h"
#include "ResultsPage.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace lumbrix {

class AgeFilterBar;
class MapView;

// The map page: the map itself, above it a button that zooms out and the path of the folder shown
// whole, and below it the legend of every colour the map draws, in as many lines as the page's
// width needs. The map selects rows of the size list, so the window's file commands act on that
// list's selection here; the size list's age filter greys the files it holds back, and the legend
// names their colour while it is on. The map's context menu holds its zoom commands above the
// window's commands.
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
    // The widget holding the legend's entries, one child widget an entry.
    QWidget* legend() const { return mLegend; }

    // Makes the map's context menu its zoom commands, then `commands`: the window's commands on
    // the size list's selection, which stay the window's.
    void setWindowCommands(const QList<QAction*>& commands);
    QMenu* menu() const { return mMenu; }

private:
    void showZoom(FolderId folder);

    ResultListView& mSizeList;
    MapView* mView;
    QToolButton* mUp;
    QLabel* mFolder;
    QWidget* mLegend;
    QMenu* mMenu;
    const AgeFilterBar* mAgeFilter = nullptr;
    // The legend's entry of the files the filter holds back.
    QWidget* mHeldBack;
};

}  // namespace lumbrix
