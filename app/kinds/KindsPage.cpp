/*
 * Shows the kinds of file in a sortable tree and turns the selected row into a filter for the rest
 * of the window. showResults and updateResults bring a new or changed value into the model; both
 * then call selectionChanged, the one place that sets mFilter and emits kindSelected. eventFilter
 * answers the context menu and Esc by changing the view's selection, which reaches the same method
 * through the selection model's signal. keepNumbersWhole widens the columns of numbers after new
 * results, a new size format, an added column or a resize.
 */
#include "KindsPage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "KindTableModel.h"
#include "ResultsCsv.h"
#include "ShareBarDelegate.h"
#include "SortMarkHeader.h"

namespace lumbrix {

namespace {

// Goes with a complete run whose kinds are not known; a run that is not complete gets the next
// text.
const QString kNoKinds = QStringLiteral(
    "この結果ﾌｧｲﾙにはﾌｧｲﾙの種類が含まれていません。"
    "ﾌｧｲﾙの種類を見るには、もう一度検索して下さい。");
const QString kCancelled = QStringLiteral("検索が中断されたため、ﾌｧｲﾙの種類はありません。");
const QString kIncompleteNote = QStringLiteral(
    "読み込めなかったﾌｫﾙﾀﾞがあるため、ﾌｧｲﾙ数とｻｲｽﾞは実際より小さい可能性があります。");
// Designed widths of the columns, in pixels; columns of numbers grow to their widest number.
constexpr int kDesignedWidths[] = {90, 60, 90, 90, 70, 110, 80};

}  // namespace

KindsPage::KindsPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mNotice = new QLabel(this);
    mNotice->setObjectName(QStringLiteral("KindsNotice"));
    mNotice->setWordWrap(true);
    mNotice->setMargin(4);
    mNotice->hide();
    layout->addWidget(mNotice);

    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("KindsView1"));
    mTree->setAccessibleName(QStringLiteral("ﾌｧｲﾙの種類"));
    mTree->setHeader(new SortMarkHeader(mTree));
    mModel = new KindTableModel(this);
    mTree->setModel(mModel);
    mTree->setItemDelegateForColumn(KindTableModel::Share, new ShareBarDelegate(mTree));
    mTree->setRootIsDecorated(false);
    mTree->setItemsExpandable(false);
    mTree->setUniformRowHeights(true);
    mTree->setAllColumnsShowFocus(true);
    mTree->setSelectionMode(QAbstractItemView::SingleSelection);
    mTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTree->setSortingEnabled(true);
    mTree->sortByColumn(KindTableModel::Size, Qt::DescendingOrder);
    mTree->installEventFilter(this);
    mTree->viewport()->installEventFilter(this);
    layout->addWidget(mTree);
    // Done before sectionResized is connected, so that setting the first widths does not run
    // keepNumbersWhole for each column.
    for (int column = 0; column < int(std::size(kDesignedWidths)); ++column)
        mTree->header()->resizeSection(column, kDesignedWidths[column]);
    // keepNumbersWhole resizes sections itself and so comes back here, but it only widens: a
    // column dragged to 40 pixels that needs 62 is set to 62, and the nested calls end once no
    // column is too narrow.
    connect(mTree->header(), &QHeaderView::sectionResized, this,
            [this](int, int, int) { keepNumbersWhole(); });
    connect(mModel, &QAbstractItemModel::columnsInserted, this, &KindsPage::keepNumbersWhole);
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(mTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KindsPage::selectionChanged);

    mMenu = new QMenu(this);
    mMenu->setObjectName(QStringLiteral("KindsPopupMenu"));
    mMenu->setAccessibleName(QStringLiteral("ﾌｧｲﾙの種類のｺﾝﾃｷｽﾄﾒﾆｭｰ"));
    const auto item = [this](const QString& name, const QString& caption, auto slot) {
        QAction* action = mMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(QStringLiteral("KindsMenuList"), QStringLiteral("ﾌｧｲﾙｻｲｽﾞで表示(&L)"),
         [this] { Q_EMIT listAsked(); });
    item(QStringLiteral("KindsMenuMap"), QStringLiteral("ﾏｯﾌﾟで表示(&M)"),
         [this] { Q_EMIT mapAsked(); });
    mMenu->addSeparator();
    // The text after the tab is only displayed beside the caption; the key itself is handled in
    // eventFilter.
    item(QStringLiteral("KindsMenuClear"), QStringLiteral("選択を解除(&C)\tEsc"),
         [this] { mTree->clearSelection(); });
}

void KindsPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    // With no comparison remembered, the next updateResults takes the one it is handed as new and
    // sorts by growth again.
    mComparison = nullptr;
    mNotice->hide();
    const bool kinds = shown->tree() && shown->kinds().known();
    mModel->setResults(kinds ? shown : nullptr);
    // The growth column went with the comparison.
    if (mTree->header()->sortIndicatorSection() == KindTableModel::GrowthColumn)
        mTree->sortByColumn(KindTableModel::Size, Qt::DescendingOrder);
    // Called directly because a selection model whose model is reset drops its selection without
    // emitting selectionChanged; a filter left from the earlier results would otherwise stay in
    // force.
    selectionChanged();
    if (!shown->tree()) return;
    if (!kinds) {
        mNotice->setText(shown->complete() ? kNoKinds : kCancelled);
        mNotice->show();
        return;
    }
    const ResultStore& store = *shown->store();
    bool incomplete = false;
    // Only the topmost folders with totals are asked: one whose parent has totals too is passed
    // over in favour of the parent. If folder 0 has totals, its child 1 is skipped; if folder 0
    // has none, 1 is asked. The test for kNoFolder comes first so that no totals are looked up for
    // a parent that does not exist.
    for (FolderId f = 0; f < store.folderCount() && !incomplete; ++f) {
        const FolderId parent = store.parentFolder(f);
        incomplete = store.folderHasTotals(f) &&
                     (parent == kNoFolder || !store.folderHasTotals(parent)) &&
                     store.folderTotals(f).incomplete;
    }
    if (incomplete) {
        mNotice->setText(kIncompleteNote);
        mNotice->show();
    }
    keepNumbersWhole();
}

void KindsPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    // Rows that go or move can change the selection several times over; the flag keeps those steps
    // from reaching the window. It must be down again before the call below, which returns at once
    // while it is set.
    mFollowing = true;
    mModel->followResults(shown);
    mFollowing = false;
    // The kind selected may have lost its last file.
    selectionChanged();
    // Sorting by growth happens once per comparison, so later removals leave the order the user
    // has chosen since.
    if (shown->kindComparison() == mComparison) return;
    mComparison = shown->kindComparison();
    mModel->setComparison(mComparison);
    if (mModel->comparison())
        mTree->sortByColumn(KindTableModel::GrowthColumn, Qt::DescendingOrder);
}

bool KindsPage::offers(Command command) const {
    return command == Command::ExportCsv && mModel->rowCount() > 0;
}

KindsPage::Csv KindsPage::csv(const std::shared_ptr<const ShownResults>& shown) const {
    if (!offers(Command::ExportCsv) || !shown) return {};
    Csv csv;
    // The function holds its own reference to the results, so they stay alive until it is
    // destroyed, even if the page has moved on to others.
    csv.write = [shown, kinds = mModel->kindIds()](const std::function<bool(std::string_view)>& out,
                                                   std::uint64_t& replaced) {
        return ResultsCsv::writeKinds(out, shown->kinds(), kinds, shown->kindComparison(),
                                      replaced);
    };
    csv.replacedMessage = &ResultsCsv::replacedKindsMessage;
    return csv;
}

void KindsPage::selectionChanged() {
    if (mFollowing) return;
    const QModelIndexList selected = mTree->selectionModel()->selectedRows();
    std::shared_ptr<const KindFilter> filter;
    if (!selected.isEmpty()) {
        const FileExtension& extension = mModel->kindAt(selected.front().row()).extension;
        // The same kind still selected (after a removal) keeps its filter: the lists keep theirs.
        filter = mFilter && mFilter->extension() == extension
                     ? mFilter
                     : std::make_shared<const KindFilter>(extension);
    }
    // Filters are compared by pointer, which is why the old object is reused above: a kind that
    // moves from row 5 to row 4 keeps its filter and nothing is emitted. Clearing an empty
    // selection is silent too, null being equal to null.
    if (filter == mFilter) return;
    mFilter = std::move(filter);
    Q_EMIT kindSelected(mFilter);
}

bool KindsPage::eventFilter(QObject* watched, QEvent* event) {
    // A mouse's context menu comes to the viewport, the keyboard's (Menu, Shift+F10) to the view.
    if (event->type() == QEvent::ContextMenu && (watched == mTree || watched == mTree->viewport())) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint at = menuEvent->globalPos();
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            // A key press points at no row, so the menu opens under the current one, or at the
            // viewport's top left corner when there is none. visualRect is in viewport
            // coordinates, hence the viewport does the mapping.
            const QRect row = mTree->visualRect(mTree->currentIndex());
            at = mTree->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint());
            // The current row is the kind the menu is about.
            if (mTree->currentIndex().isValid())
                mTree->selectionModel()->select(
                    mTree->currentIndex(),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            // A click below the last row leaves the selection alone, and the menu then acts on the
            // kind already selected.
            const QModelIndex under = mTree->indexAt(menuEvent->pos());
            if (under.isValid())
                mTree->selectionModel()->setCurrentIndex(
                    under, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        // Read after the selection was moved above, so that opening the menu on a row enables its
        // items at once.
        const bool selected = mTree->selectionModel()->hasSelection();
        for (QAction* action : mMenu->actions()) action->setEnabled(selected);
        mMenu->popup(at);
        return true;
    }
    // Esc is taken only while there is a selection to clear; otherwise it goes on to the view as
    // usual.
    if (watched == mTree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        mTree->selectionModel()->hasSelection()) {
        mTree->clearSelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Columns of numbers never get narrower than their widest number, as on the folder page.
void KindsPage::setSizeFormat(SizeFormat format) {
    mModel->setSizeFormat(format);
    keepNumbersWhole();
}

void KindsPage::keepNumbersWhole() {
    QHeaderView* header = mTree->header();
    const QFontMetrics metrics(mTree->font());
    const int padding =
        2 * mTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mTree) +
        metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    // Starts from the header's own hint so that captions fit as well. The columns before Files
    // hold no numbers and may be made as narrow as the user likes.
    for (int column = KindTableModel::Files; column < mModel->columnCount(); ++column) {
        int least = header->sectionSizeHint(column);
        for (int row = 0; row < mModel->rowCount(); ++row) {
            // Digits are measured as zeros, so that the width depends on how many there are and
            // not on which: 1,118 and 9,999 both measure as 0,000.
            QString text = mModel->index(row, column).data().toString();
            for (QChar& character : text)
                if (character.isDigit()) character = u'0';
            least = std::max(least, metrics.horizontalAdvance(text) + padding);
        }
        if (header->sectionSize(column) < least) header->resizeSection(column, least);
    }
}

}  // namespace lumbrix
