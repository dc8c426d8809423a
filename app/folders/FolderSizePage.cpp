#include "FolderSizePage.h"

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

#include "FileActions.h"
#include "FolderTreeModel.h"
#include "ShareBarDelegate.h"
#include "SortMarkHeader.h"

namespace lumbrix {

namespace {

const QString kNoTotals = QStringLiteral(
    "この結果ﾌｧｲﾙにはﾌｫﾙﾀﾞの合計ｻｲｽﾞが含まれていません。"
    "ﾌｫﾙﾀﾞｻｲｽﾞを見るには、もう一度検索して下さい。");
// A run left behind may still be adding to its store: only a whole run has totals.
const QString kCancelled = QStringLiteral("検索が中断されたため、ﾌｫﾙﾀﾞの合計ｻｲｽﾞはありません。");
const QString kIncompleteNote = QStringLiteral(
    "斜体のﾌｫﾙﾀﾞには読み込めなかったﾌｫﾙﾀﾞがあり、合計は実際より小さい可能性があります。");
// Designed widths of the columns, in pixels; columns of numbers grow to their widest number.
constexpr int kDesignedWidths[] = {160, 90, 90, 70, 60, 110, 200, 80};

}  // namespace

FolderSizePage::FolderSizePage(FileActions& actions, QWidget* parent)
    : QWidget(parent), mActions(actions) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mNotice = new QLabel(this);
    mNotice->setObjectName(QStringLiteral("FolderNotice"));
    mNotice->setWordWrap(true);
    mNotice->setMargin(4);
    mNotice->hide();
    layout->addWidget(mNotice);

    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("TreeView1"));
    mTree->setAccessibleName(QStringLiteral("ﾌｫﾙﾀﾞｻｲｽﾞ"));
    mTree->setHeader(new SortMarkHeader(mTree));
    mModel = new FolderTreeModel(this);
    mTree->setModel(mModel);
    mTree->setItemDelegateForColumn(FolderTreeModel::Share, new ShareBarDelegate(mTree));
    mTree->setSortingEnabled(true);
    mTree->sortByColumn(FolderTreeModel::Size, Qt::DescendingOrder);
    mTree->setUniformRowHeights(true);
    mTree->setAllColumnsShowFocus(true);
    mTree->setContextMenuPolicy(Qt::DefaultContextMenu);
    mTree->installEventFilter(this);
    mTree->viewport()->installEventFilter(this);
    layout->addWidget(mTree);
    for (int column = 0; column < int(std::size(kDesignedWidths)); ++column)
        mTree->header()->resizeSection(column, kDesignedWidths[column]);
    connect(mTree->header(), &QHeaderView::sectionResized, this,
            [this](int, int, int) { keepNumbersWhole(); });
    connect(mModel, &QAbstractItemModel::columnsInserted, this, &FolderSizePage::keepNumbersWhole);
    connect(mTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!mSelecting && current.isValid())
                    Q_EMIT folderSelected(mModel->folderAt(current));
            });

    mMenu = new QMenu(this);
    mMenu->setObjectName(QStringLiteral("FolderPopupMenu"));
    const auto item = [this](const QString& name, const QString& caption, auto slot) {
        QAction* action = mMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(QStringLiteral("FolderMenuOpen"), QStringLiteral("開く(&O)"), [this] { openCurrent(); });
    item(QStringLiteral("FolderMenuExplorer"), QStringLiteral("場所を開く(&L)"),
         [this] { showCurrent(); });
    mMenu->addSeparator();
    item(QStringLiteral("FolderMenuTrash"), QStringLiteral("ｺﾞﾐ箱へ移動(&D)"),
         [this] { removeCurrent(false); });
    item(QStringLiteral("FolderMenuDelete"), QStringLiteral("削除"),
         [this] { removeCurrent(true); });
}

FolderSizePage::~FolderSizePage() = default;

void FolderSizePage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    mComparison = nullptr;
    mModel->setResults(nullptr);
    mOtherComputer = shown->fromOtherComputer();
    mNotice->hide();
    if (!shown->tree()) return;
    if (!shown->complete()) {
        mNotice->setText(kCancelled);
        mNotice->show();
        return;
    }
    if (!shown->hasTotals()) {
        mNotice->setText(kNoTotals);
        mNotice->show();
        return;
    }
    mModel->setResults(shown);
    bool incomplete = false;
    for (int row = 0; row < mModel->rowCount(); ++row)
        incomplete =
            incomplete || mModel->totals(mModel->folderAt(mModel->index(row, 0))).incomplete;
    if (incomplete) {
        mNotice->setText(kIncompleteNote);
        mNotice->show();
    }
    if (mModel->rowCount() == 1) mTree->expand(mModel->index(0, 0));
    keepNumbersWhole();
    Q_EMIT treeShown();
}

void FolderSizePage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    mModel->followResults(shown);
    if (shown->folderComparison() == mComparison) return;
    mComparison = shown->folderComparison();
    mModel->setComparison(mComparison);
    if (mModel->comparison())
        mTree->sortByColumn(FolderTreeModel::GrowthColumn, Qt::DescendingOrder);
}

// Columns of numbers never get narrower than their widest number: the top entries hold the
// largest totals (a folder's are never above its parent's), and the growth column is measured
// over them as well.
void FolderSizePage::keepNumbersWhole() {
    const ResultStore* store = mModel->store();
    QHeaderView* header = mTree->header();
    const QFontMetrics metrics(mTree->font());
    const int padding =
        2 * mTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mTree) +
        metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    for (int column = FolderTreeModel::Size; column < mModel->columnCount(); ++column) {
        if (column == FolderTreeModel::Location) continue;
        int least = header->sectionSizeHint(column);
        for (int row = 0; store && row < mModel->rowCount(); ++row) {
            QString text = mModel->index(row, column).data().toString();
            for (QChar& character : text)
                if (character.isDigit()) character = u'0';
            least = std::max(least, metrics.horizontalAdvance(text) + padding);
        }
        if (header->sectionSize(column) < least) header->resizeSection(column, least);
    }
}

std::string FolderSizePage::currentPath() const {
    const FolderId folder = mModel->folderAt(mTree->currentIndex());
    if (folder == kNoFolder) return {};
    if (mOtherComputer) {
        mActions.tellOtherComputer();
        return {};
    }
    return mModel->folderPath(folder);
}

void FolderSizePage::openCurrent() {
    const std::string path = currentPath();
    if (!path.empty()) mActions.openFolder(path);
}

void FolderSizePage::showCurrent() {
    const std::string path = currentPath();
    if (!path.empty()) mActions.showFolder(path);
}

void FolderSizePage::removeCurrent(bool forGood) {
    const QModelIndex current = mTree->currentIndex();
    const std::string path = currentPath();
    if (path.empty()) return;
    const FolderId folder = mModel->folderAt(current);
    const FolderTotals totals = mModel->totals(folder);
    mActions.removeFolder(path, folder, totals.files, totals.size,
                          forGood ? FileActions::Removal::ForGood : FileActions::Removal::Trash);
}

bool FolderSizePage::eventFilter(QObject* watched, QEvent* event) {
    // A mouse's context menu comes to the viewport, the keyboard's (Menu, Shift+F10) to the tree.
    if (event->type() == QEvent::ContextMenu &&
        (watched == mTree->viewport() || watched == mTree)) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint at = menuEvent->globalPos();
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            const QRect row = mTree->visualRect(mTree->currentIndex());
            at = mTree->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint());
        } else {
            const QModelIndex under = mTree->indexAt(menuEvent->pos());
            if (under.isValid()) mTree->setCurrentIndex(under);
        }
        const bool onFolder = mTree->currentIndex().isValid();
        for (QAction* action : mMenu->actions()) action->setEnabled(onFolder && !mOtherComputer);
        mMenu->popup(at);
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == mTree) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            removeCurrent(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FolderSizePage::selectFolder(FolderId folder) {
    const QModelIndex index = mModel->indexOf(folder);
    if (!index.isValid()) return;
    mSelecting = true;
    mTree->setCurrentIndex(index);
    mTree->scrollTo(index);
    mSelecting = false;
}

}  // namespace lumbrix
