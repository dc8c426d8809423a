/*
 * Builds the page around a MapView and keeps the widgets beside it in step with what the view
 * shows. Results and the age filter go down to the view; its zoom comes back through zoomChanged,
 * which sets the path and the up button, so a zoom by mouse, key, menu or button ends in the same
 * update. The legend takes its colours from the functions the view draws with.
 */
#include "MapPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "AgeFilterBar.h"
#include "FileKind.h"
#include "LegendLayout.h"
#include "MapView.h"
#include "RowText.h"

namespace lumbrix {

MapPage::MapPage(ResultListView& sizeList, QWidget* parent) : QWidget(parent), mSizeList(sizeList) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    mUp = new QToolButton(this);
    mUp->setObjectName(QStringLiteral("MapUpButton"));
    mUp->setText(QStringLiteral("上へ"));
    mUp->setToolTip(QStringLiteral("上のﾌｫﾙﾀﾞを表示 (Backspace)"));
    mUp->setAccessibleName(QStringLiteral("上のﾌｫﾙﾀﾞを表示"));
    mUp->setArrowType(Qt::UpArrow);
    mUp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mUp->setAutoRaise(true);
    mUp->setEnabled(false);
    top->addWidget(mUp);
    mFolder = new QLabel(this);
    mFolder->setObjectName(QStringLiteral("MapFolderLabel"));
    mFolder->setAccessibleName(QStringLiteral("表示中のﾌｫﾙﾀﾞ"));
    // Folder names may hold characters that would otherwise be read as markup.
    mFolder->setTextFormat(Qt::PlainText);
    mFolder->setText(QStringLiteral("検索したすべてのﾌｫﾙﾀﾞ"));
    // Ignored leaves the path's length out of the width the page asks for; the stretch below gives
    // the label what the button leaves.
    mFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(mFolder, 1);
    layout->addLayout(top);

    mView = new MapView(this);
    mView->setObjectName(QStringLiteral("MapView1"));
    mView->setAccessibleName(QStringLiteral("ﾏｯﾌﾟ"));
    layout->addWidget(mView, 1);

    // The folder's path is cut at the page's edge rather than widening the window: the page must
    // fit the window's designed size like the others. The legend wraps instead, so that each of
    // its entries reads whole there.
    mLegend = new QWidget(this);
    mLegend->setObjectName(QStringLiteral("MapLegend"));
    mLegend->setAccessibleName(QStringLiteral("凡例"));
    auto* legend = new LegendLayout(mLegend);
    legend->setContentsMargins(2, 0, 2, 2);
    // A colour and its caption, kept together on one line.
    const auto entry = [this, legend](const QColor& colour, const QString& caption,
                                      const QString& tip = QString()) {
        auto* item = new QWidget(mLegend);
        item->setAccessibleName(caption);
        item->setToolTip(tip);
        auto* pair = new QHBoxLayout(item);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(3);
        // The square is as high as the font's ascent, so it scales with the caption beside it.
        const int side = fontMetrics().ascent();
        QPixmap square(side, side);
        square.fill(colour);
        auto* box = new QLabel(item);
        box->setObjectName(QStringLiteral("MapLegendColour"));
        box->setPixmap(square);
        box->setAccessibleName(caption);
        auto* text = new QLabel(caption, item);
        text->setTextFormat(Qt::PlainText);
        pair->addWidget(box);
        pair->addWidget(text);
        legend->addWidget(item);
        return item;
    };
    // The cast relies on the kinds being numbered from 0 to kFileKindCount - 1 without gaps.
    for (int kind = 0; kind < kFileKindCount; ++kind)
        entry(MapView::kindColour(FileKind(kind)), MapView::kindCaption(FileKind(kind)));
    entry(MapView::restColour(), QStringLiteral("小さなﾌｧｲﾙ"),
          QStringLiteral("一覧に載らないﾌｧｲﾙと、小さすぎて描けないもの"));
    // Folders draw in greys darker the deeper they lie; the legend shows the grey of the folders
    // directly inside the outermost one shown.
    entry(MapView::folderColour(2), QStringLiteral("ﾌｫﾙﾀﾞ"),
          QStringLiteral("ﾌｫﾙﾀﾞの枠と、中を描くには小さすぎるﾌｫﾙﾀﾞ (深いほど濃い灰色)"));
    // This entry is kept in a member because applyAgeFilter() shows and hides it; while hidden,
    // LegendLayout gives it no room.
    mHeldBack = entry(MapView::heldBackColour(), QStringLiteral("絞り込みで除いたﾌｧｲﾙ"));
    mHeldBack->hide();
    layout->addWidget(mLegend);

    mMenu = new QMenu(this);
    mMenu->setObjectName(QStringLiteral("MapPopupMenu"));
    mMenu->setAccessibleName(QStringLiteral("ﾏｯﾌﾟのｺﾝﾃｷｽﾄﾒﾆｭｰ"));
    // These are the view's own actions, which it enables and disables as its mark and zoom change,
    // so the menu needs no updating here.
    mMenu->addAction(mView->zoomInAction());
    mMenu->addAction(mView->zoomOutAction());

    connect(mUp, &QToolButton::clicked, mView, &MapView::zoomOut);
    connect(mView, &MapView::zoomChanged, this, &MapPage::showZoom);
}

// Adds to the end of the menu, so each further call would put in another separator.
void MapPage::setWindowCommands(const QList<QAction*>& commands) {
    mMenu->addSeparator();
    mMenu->addActions(commands);
}

void MapPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    // The filter goes first so that the picture setResults() starts is already drawn with it; set
    // afterwards, a changed filter would stop that picture and start another.
    applyAgeFilter();
    mView->setResults(shown);
}

void MapPage::applyAgeFilter() {
    // Without a filter bar, a default AgeFilter stands in, and the same path clears the greying
    // and the legend's entry.
    const AgeFilter filter = mAgeFilter ? mAgeFilter->filter() : AgeFilter();
    mView->setAgeFilter(filter);
    mHeldBack->setVisible(filter.active());
}

void MapPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    // Unlike setResults(), this keeps the zoom and the mark where it can, and does nothing unless
    // the same store comes with other removed rows.
    mView->followResults(shown);
}

void MapPage::showZoom(FolderId folder) {
    // kNoFolder stands for all searched folders together: there is nothing above it to go to and
    // no path to look up, so it is tested before the store is asked. The view sends another folder
    // only while it has a store.
    mUp->setEnabled(folder != kNoFolder);
    mFolder->setText(folder == kNoFolder ? QStringLiteral("検索したすべてのﾌｫﾙﾀﾞ")
                                         : RowText::name(mView->store()->folderPath(folder)));
}

}  // namespace lumbrix
