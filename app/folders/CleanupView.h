#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "ResultStore.h"
#include "ShownResults.h"

class QLabel;
class QTreeView;

namespace lumbrix {

class CleanupListModel;

// The folder page's list of reclaimable folders: every outermost candidate of the shown results
// with its rule and its totals, largest first, sortable by any column, and below it their sum,
// "ｸﾘｰﾝｱｯﾌﾟ候補: N ﾌｫﾙﾀﾞ, N ﾊﾞｲﾄ". The folder page acts on its current row as on the tree's.
class CleanupView : public QWidget {
    Q_OBJECT
public:
    explicit CleanupView(QWidget* parent = nullptr);

    // Lists the candidates of `shown`, or none for nullptr (results without totals).
    void showResults(std::shared_ptr<const ShownResults> shown);
    // Follows the shown value after a removal: removed candidates leave, the sum is counted again.
    void followResults(std::shared_ptr<const ShownResults> shown);

    QTreeView* list() const { return mList; }
    CleanupListModel* model() const { return mModel; }
    QLabel* sumLine() const { return mSum; }

    // The folder of the current row; kNoFolder for none.
    FolderId currentFolder() const;
    // Makes the row of `folder` the current one, without sending folderSelected(); a folder not
    // listed leaves no row current.
    void selectFolder(FolderId folder);

Q_SIGNALS:
    // The user made `folder` the current one.
    void folderSelected(FolderId folder);

private:
    void showSum();

    QTreeView* mList;
    CleanupListModel* mModel;
    QLabel* mSum;
    bool mSelecting = false;
};

}  // namespace lumbrix
