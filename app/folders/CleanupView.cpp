/*
 * Puts a sortable list of cleanup candidates above a line with their sum, and reports the row the
 * user picks as a folder. New results go to the model first and to showSum() second, because the
 * sum line is read from the model's rows. mSelecting tells row changes made by selectFolder() from
 * the user's own.
 */
#include "CleanupView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "CleanupListModel.h"
#include "SortMarkHeader.h"

namespace lumbrix {

namespace {

// Designed widths of the columns, in pixels: the name and the rule first, readable at the
// window's designed size.
constexpr int kDesignedWidths[] = {120, 120, 90, 90, 60, 200};

}  // namespace

CleanupView::CleanupView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mList = new QTreeView(this);
    mList->setObjectName(QStringLiteral("CleanupList"));
    mList->setAccessibleName(QStringLiteral("ｸﾘｰﾝｱｯﾌﾟ候補"));
    mList->setHeader(new SortMarkHeader(mList));
    // The location, last, takes the room the window has to spare.
    mList->header()->setStretchLastSection(true);
    mModel = new CleanupListModel(this);
    // Comes before the column widths and the connection below: the header has no sections without
    // a model, and setModel() gives the view a new selection model.
    mList->setModel(mModel);
    mList->setRootIsDecorated(false);
    mList->setUniformRowHeights(true);
    mList->setAllColumnsShowFocus(true);
    mList->setTextElideMode(Qt::ElideMiddle);
    mList->setSortingEnabled(true);
    mList->sortByColumn(CleanupListModel::Size, Qt::DescendingOrder);
    for (int column = 0; column < int(std::size(kDesignedWidths)); ++column)
        mList->header()->resizeSection(column, kDesignedWidths[column]);
    layout->addWidget(mList);
    mSum = new QLabel(this);
    mSum->setObjectName(QStringLiteral("CleanupSum"));
    mSum->setMargin(4);
    layout->addWidget(mSum);
    connect(mList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index means that no row is current any more, as after a reset, and
                // there is no folder to report.
                if (!mSelecting && current.isValid())
                    Q_EMIT folderSelected(mModel->folderAt(current.row()));
            });
    showSum();
}

void CleanupView::showResults(std::shared_ptr<const ShownResults> shown) {
    mModel->setResults(std::move(shown));
    showSum();
}

void CleanupView::followResults(std::shared_ptr<const ShownResults> shown) {
    mModel->followResults(std::move(shown));
    showSum();
}

void CleanupView::showSum() {
    mSum->setText(CleanupRules::sumLine(std::uint64_t(mModel->rowCount()), mModel->sum()));
}

FolderId CleanupView::currentFolder() const {
    const QModelIndex current = mList->currentIndex();
    return current.isValid() ? mModel->folderAt(current.row()) : kNoFolder;
}

void CleanupView::selectFolder(FolderId folder) {
    const int row = mModel->rowOf(folder);
    // The selection model signals during the calls below, so the flag has to stand around all of
    // them.
    mSelecting = true;
    if (row < 0) {
        // clear() drops the current index along with the selection; clearSelection() would leave
        // it, and currentFolder() would go on answering with the old row.
        mList->selectionModel()->clear();
    } else {
        mList->setCurrentIndex(mModel->index(row, 0));
        mList->scrollTo(mModel->index(row, 0));
    }
    mSelecting = false;
}

}  // namespace lumbrix
