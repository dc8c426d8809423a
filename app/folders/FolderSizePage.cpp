/*
 * Shows folder totals either as a tree or as the flat list of cleanup candidates, stacked below a
 * notice and a switch, and acts on the current folder of the view in front. showResults() empties
 * both models and fills them only from a complete run with totals; updateResults() then follows
 * later values of the same results. The menu, the Delete key and remove() all end in
 * removeCurrent(), which hands the work to mActions. keepNumbersWhole() and keepMarksWhole() only
 * ever widen columns, and run again when rows, widths or the size format change.
 */
#include "FolderSizePage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "CleanupListModel.h"
#include "CleanupMarkDelegate.h"
#include "CleanupView.h"
#include "FileActions.h"
#include "FolderTreeModel.h"
#include "RowText.h"
#include "LargestFolders.h"
#include "ResultsCsv.h"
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

// `actions` is kept by reference and must outlive the page.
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

    mSwitch = new QWidget(this);
    mSwitch->setObjectName(QStringLiteral("FolderViewSwitch"));
    auto* switchLayout = new QHBoxLayout(mSwitch);
    switchLayout->setContentsMargins(4, 2, 4, 2);
    mShowTree = new QRadioButton(QStringLiteral("すべてのﾌｫﾙﾀﾞ"), mSwitch);
    mShowTree->setObjectName(QStringLiteral("FolderViewTree"));
    mShowTree->setChecked(true);
    mShowCleanup = new QRadioButton(QStringLiteral("ｸﾘｰﾝｱｯﾌﾟ候補"), mSwitch);
    mShowCleanup->setObjectName(QStringLiteral("FolderViewCleanup"));
    switchLayout->addWidget(mShowTree);
    switchLayout->addWidget(mShowCleanup);
    switchLayout->addStretch();
    // The switch stays hidden until showResults() has totals to fill both views with.
    mSwitch->hide();
    layout->addWidget(mSwitch);
    mStack = new QStackedWidget(this);
    layout->addWidget(mStack);

    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("TreeView1"));
    mTree->setAccessibleName(QStringLiteral("ﾌｫﾙﾀﾞｻｲｽﾞ"));
    mTree->setHeader(new SortMarkHeader(mTree));
    // The location, shown last, takes the room the window has to spare.
    mTree->header()->setStretchLastSection(true);
    mModel = new FolderTreeModel(this);
    mTree->setModel(mModel);
    // The view does not take ownership of a delegate set for a column, so both delegates get the
    // tree as their parent.
    mTree->setItemDelegateForColumn(FolderTreeModel::Share, new ShareBarDelegate(mTree));
    mMarks = new CleanupMarkDelegate(mTree);
    mTree->setItemDelegateForColumn(FolderTreeModel::Name, mMarks);
    mTree->setSortingEnabled(true);
    mTree->sortByColumn(FolderTreeModel::Size, Qt::DescendingOrder);
    mTree->setUniformRowHeights(true);
    mTree->setAllColumnsShowFocus(true);
    mTree->setContextMenuPolicy(Qt::DefaultContextMenu);
    mStack->addWidget(mTree);
    mCleanup = new CleanupView(this);
    mStack->addWidget(mCleanup);
    // Key presses arrive at the view itself and mouse events at its viewport, so eventFilter() has
    // to watch both.
    for (QTreeView* view : {mTree, mCleanup->list()}) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // The two buttons exclude each other, so the signal of this one reports a change in either
    // direction.
    connect(mShowCleanup, &QRadioButton::toggled, this, &FolderSizePage::showCleanup);
    connect(mCleanup, &CleanupView::folderSelected, this, &FolderSizePage::folderSelected);
    // Opening a folder uncovers marked names that keepMarksWhole() passed over while their parent
    // was closed.
    connect(mTree, &QTreeView::expanded, this, [this] { keepMarksWhole(); });
    for (int column = 0; column < int(std::size(kDesignedWidths)); ++column)
        mTree->header()->resizeSection(column, kDesignedWidths[column]);
    // Connected after the designed widths are set, so that the loop above does not set it off.
    // keepNumbersWhole() resizes sections itself and so comes back here; that ends because a
    // section already wide enough is left alone.
    connect(mTree->header(), &QHeaderView::sectionResized, this,
            [this](int, int, int) { keepNumbersWhole(); });
    connect(mModel, &QAbstractItemModel::columnsInserted, this, [this] {
        // A comparison's growth column is shown before the location, which stays last.
        QHeaderView* header = mTree->header();
        // Only the position on screen moves; the model's column number stays, so
        // FolderTreeModel::Location remains valid everywhere. With nine sections and the location
        // at position 7, it moves to 8.
        const int location = header->visualIndex(FolderTreeModel::Location);
        if (location != header->count() - 1) header->moveSection(location, header->count() - 1);
        keepNumbersWhole();
    });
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

// `shown` must not be null, unlike in CleanupView::showResults(). Both views are emptied and the
// switch is hidden before anything is tested, so each early return leaves no row of earlier
// results behind.
void FolderSizePage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    // Forgotten so that updateResults() hands the model the comparison that the new results bring,
    // if any.
    mComparison = nullptr;
    mModel->setResults(nullptr);
    mCleanup->showResults(nullptr);
    mSwitch->hide();
    mStack->setCurrentWidget(mTree);
    mOtherComputer = shown->fromOtherComputer();
    mNotice->hide();
    if (!shown->tree()) return;
    // Asked before hasTotals(), so that an interrupted run is explained as such and not as a
    // result file without totals.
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
    mCleanup->showResults(shown);
    mSwitch->show();
    // The buttons kept the user's choice while the tree was put in front above; this brings the
    // chosen view back.
    showCleanup(mShowCleanup->isChecked());
    // Only the top rows are asked, so a folder further down counts through the flag of its top
    // row.
    bool incomplete = false;
    for (int row = 0; row < mModel->rowCount(); ++row)
        incomplete =
            incomplete || mModel->totals(mModel->folderAt(mModel->index(row, 0))).incomplete;
    if (incomplete) {
        mNotice->setText(kIncompleteNote);
        mNotice->show();
    }
    keepMarksWhole();
    // A single top row would show next to nothing, so it is opened; the expanded() signal then
    // measures the marks among its children.
    if (mModel->rowCount() == 1) mTree->expand(mModel->index(0, 0));
    keepNumbersWhole();
    Q_EMIT treeShown();
}

void FolderSizePage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    mModel->followResults(shown);
    mCleanup->followResults(shown);
    // After a mere removal the comparison is the same object, and returning here leaves the
    // sorting the user has chosen since.
    if (shown->folderComparison() == mComparison) return;
    mComparison = shown->folderComparison();
    mModel->setComparison(mComparison);
    // Asks the model after setComparison(), since the growth column has to be there before the
    // tree can be sorted by it.
    if (mModel->comparison())
        mTree->sortByColumn(FolderTreeModel::GrowthColumn, Qt::DescendingOrder);
}

// Both views change together, so switching between them never changes how sizes are written; the
// new texts may be wider and are measured again.
void FolderSizePage::setSizeFormat(SizeFormat format) {
    mModel->setSizeFormat(format);
    mCleanup->model()->setSizeFormat(format);
    keepNumbersWhole();
}

// Removing needs a current folder on this computer. Exporting only needs rows in the view in
// front, so it is offered for another computer's results as well.
bool FolderSizePage::offers(Command command) const {
    if (command == Command::Remove) return currentFolder() != kNoFolder && !mOtherComputer;
    if (command != Command::ExportCsv) return false;
    return cleanupShown() ? mCleanup->model()->rowCount() > 0 : mModel->rowCount() > 0;
}

FolderSizePage::Csv FolderSizePage::csv(const std::shared_ptr<const ShownResults>& shown) const {
    // A Csv without a write function means that there is nothing to export.
    if (!offers(Command::ExportCsv) || !shown) return {};
    Csv csv;
    csv.replacedMessage = &ResultsCsv::replacedFoldersMessage;
    // The functions handed out hold `shown` by value, which keeps the results alive even if the
    // page moves on to others before the export is written.
    const auto totals = [shown](FolderId folder) { return shown->totals(folder); };
    if (cleanupShown()) {
        const CleanupListModel& list = *mCleanup->model();
        // Copied row by row, so the export has the order in which the list is sorted now, whatever
        // happens to the list later.
        std::vector<CleanupCandidate> candidates;
        for (int row = 0; row < list.rowCount(); ++row)
            candidates.push_back({list.folderAt(row), list.ruleAt(row)});
        csv.write = [shown, totals, candidates](const std::function<bool(std::string_view)>& out,
                                                std::uint64_t& replaced) {
            return ResultsCsv::writeCleanup(out, *shown->store(), candidates, totals, replaced);
        };
        return csv;
    }
    csv.write = [shown, totals](const std::function<bool(std::string_view)>& out,
                                std::uint64_t& replaced) {
        // Gathered from the store when the export is written and not from the tree's rows, so
        // neither closed folders nor the tree's sorting make a difference.
        const ResultStore& store = *shown->store();
        const std::vector<FolderId> folders = LargestFolders::of(
            store, store.folderCount(),
            [&shown](FolderId folder) { return !shown->folderRemoved(folder); },
            [&shown](FolderId folder) { return shown->totals(folder).size; });
        return ResultsCsv::writeFolders(out, store, folders, totals, shown->folderComparison(),
                                        replaced);
    };
    return csv;
}

// Columns of numbers never get narrower than their widest number: the top entries hold the
// largest totals (a folder's are never above its parent's), and the growth column is measured
// over them as well. Written in units, a folder below may take more room than the largest (1023.9
// MiB beside 1.2 GiB): the widest such text is measured too.
void FolderSizePage::keepNumbersWhole() {
    const ResultStore* store = mModel->store();
    QHeaderView* header = mTree->header();
    const QFontMetrics metrics(mTree->font());
    const int padding =
        2 * mTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mTree) +
        metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    // Every column from Size on holds numbers, except the location, which stretches instead.
    for (int column = FolderTreeModel::Size; column < mModel->columnCount(); ++column) {
        if (column == FolderTreeModel::Location) continue;
        int least = header->sectionSizeHint(column);
        for (int row = 0; store && row < mModel->rowCount(); ++row) {
            QString text = mModel->index(row, column).data().toString();
            // Digits can differ in width, so all are measured as zeros: the result depends on how
            // many there are, and 1,111 asks for the same room as 8,888.
            for (QChar& character : text)
                if (character.isDigit()) character = u'0';
            least = std::max(least, metrics.horizontalAdvance(text) + padding);
        }
        const bool bytes = column == FolderTreeModel::Size || column == FolderTreeModel::DiskSize ||
                           column == FolderTreeModel::GrowthColumn;
        if (bytes && mModel->sizeFormat().inUnits()) {
            const QString sign =
                column == FolderTreeModel::GrowthColumn ? QStringLiteral("新規 +") : QString();
            // The longest numbers come just below the next unit: 1023 bytes, and 1023 << 20 =
            // 1,072,693,248 bytes, which is 1023 MiB. Both have four digits before the unit, where
            // 1.2 GiB has one.
            for (const std::uint64_t widest : {std::uint64_t{1023}, std::uint64_t{1023} << 20})
                least =
                    std::max(least, metrics.horizontalAdvance(sign + RowText::sizeInUnits(widest)) +
                                        padding);
        }
        if (header->sectionSize(column) < least) header->resizeSection(column, least);
    }
}

void FolderSizePage::keepMarksWhole() {
    const ResultStore* store = mModel->store();
    if (!store) return;
    // No cell is being painted here, so an option is made up with the tree's font and style for
    // the delegate to measure with.
    QStyleOptionViewItem option;
    option.initFrom(mTree);
    option.font = mTree->font();
    option.widget = mTree;
    int least = 0;
    int whole = 0;
    for (const CleanupCandidate& candidate : store->cleanupCandidates()) {
        const QModelIndex index = mModel->indexOf(candidate.folder);
        if (!index.isValid()) continue;
        const QModelIndex parent = index.parent();
        // Under a closed parent the name is not on screen and should not widen the column; the
        // expanded() signal brings it in later.
        if (parent.isValid() && !mTree->isExpanded(parent)) continue;
        // Even a top row is indented by one step, for its expander. With an indentation of 20
        // pixels, a top row adds 20 and a child of it 40.
        int depth = 1;
        for (QModelIndex level = parent; level.isValid(); level = level.parent()) ++depth;
        const int indent = mTree->indentation() * depth;
        least = std::max(least, mMarks->leastWidth(option, index) + indent);
        whole = std::max(whole, mMarks->wholeWidth(option, index) + indent);
    }
    // The whole name too where the location, stretched, has more room than it was designed with.
    QHeaderView* header = mTree->header();
    const int spare = std::max(0, header->sectionSize(FolderTreeModel::Location) -
                                      kDesignedWidths[FolderTreeModel::Location]);
    const int width = header->sectionSize(FolderTreeModel::Name);
    // The least width is always met, the whole name only as far as the spare room goes. With the
    // column at 160, 120 pixels spare, a least width of 180 and a whole width of 300, it becomes
    // min(300, 280) = 280.
    const int wanted = std::max(least, std::min(whole, width + spare));
    if (width < wanted) header->resizeSection(FolderTreeModel::Name, wanted);
}

void FolderSizePage::showCleanup(bool shown) {
    // Checking one button unchecks the other, which comes back here with the same answer.
    (shown ? mShowCleanup : mShowTree)->setChecked(true);
    mStack->setCurrentWidget(shown ? static_cast<QWidget*>(mCleanup) : mTree);
}

// Asks the stack and not the button: without totals the tree is in front even while the button for
// the candidates is still checked.
bool FolderSizePage::cleanupShown() const { return mStack->currentWidget() == mCleanup; }

// Works with the page's own mActions; the argument is not used.
void FolderSizePage::remove(FileActions&, FileActions::Removal removal) {
    removeCurrent(removal == FileActions::Removal::ForGood);
}

FolderId FolderSizePage::currentFolder() const {
    return cleanupShown() ? mCleanup->currentFolder() : mModel->folderAt(mTree->currentIndex());
}

// An empty path tells the callers to stop. For another computer's results this also calls
// mActions.tellOtherComputer(), so it should run just once for each action of the user.
std::string FolderSizePage::currentPath() const {
    const FolderId folder = currentFolder();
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
    const FolderId folder = currentFolder();
    const std::string path = currentPath();
    if (path.empty()) return;
    // Taken from the tree's model even when the list is in front: showResults() and
    // updateResults() give both models the same value, so a folder id from either view fits.
    const FolderTotals totals = mModel->totals(folder);
    const CleanupRule rule = mModel->store()->cleanupRule(folder);
    // Only the move to the trash is refused; deleting for good goes on below.
    if (rule == CleanupRule::Trash && !forGood) {
        // The desktop's trash cannot take a trash folder, its own least of all.
        QMessageBox box(QMessageBox::Information, QStringLiteral("ﾌｫﾙﾀﾞの削除"),
                        QStringLiteral("ｺﾞﾐ箱のﾌｫﾙﾀﾞはｺﾞﾐ箱へ移動できません。"
                                       "中身を消すには削除 (Shift+Del) して下さい。"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("TrashRefusal"));
        box.exec();
        return;
    }
    const QString note =
        rule == CleanupRule::None
            ? QString()
            : QStringLiteral("\n\nこのﾌｫﾙﾀﾞは「%1」の規則に当てはまるｸﾘｰﾝｱｯﾌﾟ候補です。")
                  .arg(CleanupRules::name(rule));
    // No row is taken out here: the views drop the folder once updateResults() brings a value that
    // has it removed.
    mActions.removeFolder(path, folder, totals.files, totals.size,
                          forGood ? FileActions::Removal::ForGood : FileActions::Removal::Trash,
                          note);
}

bool FolderSizePage::eventFilter(QObject* watched, QEvent* event) {
    // Does not return, so the resize still reaches the tree.
    if (watched == mTree->viewport() && event->type() == QEvent::Resize) {
        // A wider page may give the marked names their whole width.
        keepMarksWhole();
    }
    // A mouse's context menu comes to the viewport, the keyboard's (Menu, Shift+F10) to the tree.
    QTreeView* view = watched == mCleanup->list() || watched == mCleanup->list()->viewport()
                          ? mCleanup->list()
                          : mTree;
    if (event->type() == QEvent::ContextMenu && (watched == view->viewport() || watched == view)) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint at = menuEvent->globalPos();
        // The keyboard gives no useful position, so the menu opens below the current row, or in
        // the viewport's corner when no row is visible.
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            const QRect row = view->visualRect(view->currentIndex());
            at = view->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint());
        } else {
            // The row under the pointer becomes current first, so that the menu acts on the folder
            // that was clicked. A click below the last row leaves the current one as it was.
            const QModelIndex under = view->indexAt(menuEvent->pos());
            if (under.isValid()) view->setCurrentIndex(under);
        }
        const bool onFolder = view->currentIndex().isValid();
        for (QAction* action : mMenu->actions()) action->setEnabled(onFolder && !mOtherComputer);
        mMenu->popup(at);
        // Handled here, so the view does not process the event a second time.
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == view) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            // Shift+Delete deletes for good, Delete alone moves to the trash.
            removeCurrent(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FolderSizePage::selectFolder(FolderId folder) {
    // The list is told even when the tree does not have the folder, so that it drops a current row
    // that no longer fits; the tree keeps its own in that case.
    mCleanup->selectFolder(folder);
    const QModelIndex index = mModel->indexOf(folder);
    if (!index.isValid()) return;
    mSelecting = true;
    mTree->setCurrentIndex(index);
    // scrollTo() also opens the closed folders above the row, which makes keepMarksWhole() run
    // through expanded().
    mTree->scrollTo(index);
    mSelecting = false;
}

}  // namespace lumbrix
