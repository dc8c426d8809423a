#include "MapPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "AgeFilterBar.h"
#include "FileKind.h"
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
    mFolder->setTextFormat(Qt::PlainText);
    mFolder->setText(QStringLiteral("検索したすべてのﾌｫﾙﾀﾞ"));
    mFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(mFolder, 1);
    layout->addLayout(top);

    mView = new MapView(this);
    mView->setObjectName(QStringLiteral("MapView1"));
    mView->setAccessibleName(QStringLiteral("ﾏｯﾌﾟ"));
    layout->addWidget(mView, 1);

    // The legend and the folder's path are cut at the page's edge rather than widening the
    // window: the page must fit the window's designed size like the others.
    auto* legendRow = new QWidget(this);
    legendRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* legend = new QHBoxLayout(legendRow);
    legend->setContentsMargins(2, 0, 2, 2);
    legend->setSpacing(6);
    const auto entry = [this, legend, legendRow](const QColor& colour, const QString& caption) {
        const int side = fontMetrics().ascent();
        QPixmap square(side, side);
        square.fill(colour);
        auto* box = new QLabel(legendRow);
        box->setPixmap(square);
        box->setAccessibleName(caption);
        auto* text = new QLabel(caption, legendRow);
        text->setTextFormat(Qt::PlainText);
        legend->addWidget(box);
        legend->addWidget(text);
        return std::pair<QWidget*, QWidget*>(box, text);
    };
    for (int kind = 0; kind < kFileKindCount; ++kind)
        entry(MapView::kindColour(FileKind(kind)), MapView::kindCaption(FileKind(kind)));
    entry(MapView::restColour(), QStringLiteral("小さなﾌｧｲﾙ"));
    std::tie(mHeldBackBox, mHeldBackCaption) =
        entry(MapView::heldBackColour(), QStringLiteral("絞り込みで除いたﾌｧｲﾙ"));
    mHeldBackBox->hide();
    mHeldBackCaption->hide();
    legend->addStretch(1);
    layout->addWidget(legendRow);

    connect(mUp, &QToolButton::clicked, mView, &MapView::zoomOut);
    connect(mView, &MapView::zoomChanged, this, &MapPage::showZoom);
}

void MapPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    applyAgeFilter();
    mView->setResults(shown);
}

void MapPage::applyAgeFilter() {
    const AgeFilter filter = mAgeFilter ? mAgeFilter->filter() : AgeFilter();
    mView->setAgeFilter(filter);
    mHeldBackBox->setVisible(filter.active());
    mHeldBackCaption->setVisible(filter.active());
}

void MapPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    mView->followResults(shown);
}

void MapPage::showZoom(FolderId folder) {
    mUp->setEnabled(folder != kNoFolder);
    mFolder->setText(folder == kNoFolder ? QStringLiteral("検索したすべてのﾌｫﾙﾀﾞ")
                                         : RowText::name(mView->store()->folderPath(folder)));
}

}  // namespace lumbrix
