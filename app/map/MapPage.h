#pragma once

#include <QWidget>

#include "ResultStore.h"

class QLabel;
class QToolButton;

namespace lumbrix {

class MapView;

// The map page: the map itself, above it a button that zooms out and the path of the folder shown
// whole, and below it the legend of the colours.
class MapPage : public QWidget {
    Q_OBJECT
public:
    explicit MapPage(QWidget* parent = nullptr);

    MapView* view() const { return mView; }
    QToolButton* upButton() const { return mUp; }

private:
    void showZoom(FolderId folder);

    MapView* mView;
    QToolButton* mUp;
    QLabel* mFolder;
};

}  // namespace lumbrix
