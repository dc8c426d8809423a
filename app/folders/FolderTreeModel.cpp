/*
 * Serves folders to Qt views from a read-only value of results, adding only a cache of sorted
 * levels that fills as views ask for them. The internal id of an index is the folder id, so an
 * index leads straight to its folder, while the row is looked up in mRow. children() is the gate
 * to both: it builds and sorts a level once and records its rows, so a folder's mRow entry means
 * nothing before its level exists. setResults() drops the cache, followResults() prunes it in
 * place, and sort() reorders it, each within the signals Qt requires.
 */
#include "FolderTreeModel.h"

#include <QFont>
#include <algorithm>
#include <compare>

#include "FolderComparison.h"
#include "RowText.h"

namespace lumbrix {

namespace {

// Indexed by Column, so the order must follow that enum. The growth caption has to stay last,
// because columnCount() hides it by returning 7 instead of 8.
constexpr QStringView kCaptions[] = {u"名前",   u"合計ｻｲｽﾞ",   u"ﾃﾞｨｽｸ上のｻｲｽﾞ", u"割合",
                                     u"ﾌｧｲﾙ数", u"最新の更新", u"場所",          u"増減"};
const QString kUnreadableMark = QStringLiteral("読めません");
const QString kUnreadable = QStringLiteral(
    "このﾌｫﾙﾀﾞは読めませんでした。中身はわからないため、合計はﾌｫﾙﾀﾞ自身の項目の分だけです");
const QString kIncomplete =
    QStringLiteral("読み込めなかったﾌｫﾙﾀﾞがあるため、合計はこれより大きい可能性があります");

bool unreadable(const FolderTotals& totals) {
    return totals.skipped == FolderTotals::Skipped::Unreadable;
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

FolderTreeModel::~FolderTreeModel() = default;

// The sort column and order survive the reset. The comparison does not, since its folder ids
// belong to one store; a caller that still wants the growth column calls setComparison()
// afterwards.
void FolderTreeModel::setResults(std::shared_ptr<const ShownResults> shown) {
    beginResetModel();
    mShown = std::move(shown);
    mComparison = nullptr;
    mLevels.clear();
    mRoots.clear();
    const ResultStore* shownStore = store();
    // One slot for each folder id of the store, with totals or without, so that an id indexes it
    // directly. The zeros are placeholders until sortLevel() writes the real rows.
    mRow.assign(shownStore ? shownStore->folderCount() : 0, 0);
    for (FolderId f = 0; shownStore && f < shownStore->folderCount(); ++f) {
        if (!shownStore->folderHasTotals(f) || mShown->folderRemoved(f)) continue;
        const FolderId parent = shownStore->parentFolder(f);
        // A parent without totals is not in the tree, so its child becomes a top entry. In a chain
        // 0, 1, 2 where only 2 has totals, 2 is the root.
        if (parent == kNoFolder || !shownStore->folderHasTotals(parent)) mRoots.push_back(f);
    }
    // The base for the shares of the top entries: roots of 300 and 100 bytes give 400, hence 75.0%
    // and 25.0%.
    mRootsSize = 0;
    for (const FolderId root : mRoots) mRootsSize += mShown->totals(root).size;
    endResetModel();
}

void FolderTreeModel::followResults(std::shared_ptr<const ShownResults> shown) {
    // The cached levels and mRow hold ids of the present store, so a value over another store is
    // ignored here and has to come through setResults().
    if (!mShown || !shown || shown->store() != mShown->store()) return;
    // The levels of removed folders go with them, unannounced: the views drop what is below a
    // row they lose.
    std::erase_if(mLevels, [&](const auto& entry) {
        // The key kNoFolder holds the top level and is not a folder id, so it is kept without
        // asking folderRemoved() about it.
        return entry.first != kNoFolder && shown->folderRemoved(entry.first);
    });
    // The keys are copied first because indexOf() may add a level to mLevels, and a rehash would
    // invalidate an iterator over it. References to the levels themselves stay valid.
    std::vector<FolderId> parents;
    for (const auto& entry : mLevels) parents.push_back(entry.first);
    for (const FolderId folder : parents) {
        std::vector<FolderId>& level = mLevels.find(folder)->second;
        const QModelIndex parent = indexOf(folder);
        // From the last row up, so that a removal does not shift rows still to be checked: with
        // rows 1 and 3 to go, 3 leaves first and 1 is still row 1.
        for (int row = int(level.size()) - 1; row >= 0; --row) {
            if (!shown->folderRemoved(level[std::size_t(row)])) continue;
            beginRemoveRows(parent, row, row);
            level.erase(level.begin() + row);
            // The rows below move up by one, and mRow must say so before endRemoveRows(), when
            // views may ask for indexes again. Taking row 1 out of A, B, C, D gives C row 1 and D
            // row 2.
            for (std::size_t i = std::size_t(row); i < level.size(); ++i)
                mRow[level[i]] = std::uint32_t(i);
            endRemoveRows();
        }
    }
    // mRoots is the unsorted list that the top level was copied from, and hasChildren() reads it,
    // so it is pruned separately.
    std::erase_if(mRoots, [&](FolderId root) { return shown->folderRemoved(root); });
    // Replaced only after the row signals: until then indexOf() still finds the folders being
    // removed, which it refuses under the new value.
    mShown = std::move(shown);
    mRootsSize = 0;
    for (const FolderId root : mRoots) mRootsSize += mShown->totals(root).size;
    // A removal lowers the totals of the folders above and changes the shares of their children,
    // so every level held is announced, including those that lost no row.
    for (const FolderId folder : parents) {
        const std::vector<FolderId>& level = mLevels.find(folder)->second;
        if (level.empty()) continue;
        const QModelIndex parent = indexOf(folder);
        Q_EMIT dataChanged(index(0, 0, parent),
                           index(int(level.size()) - 1, columnCount() - 1, parent));
    }
}

void FolderTreeModel::setComparison(const FolderComparison* comparison) {
    const bool had = mComparison != nullptr;
    // An inactive comparison counts as none.
    const bool has = comparison != nullptr && comparison->active();
    if (has && !had) beginInsertColumns({}, GrowthColumn, GrowthColumn);
    if (!has && had) beginRemoveColumns({}, GrowthColumn, GrowthColumn);
    // Set between the begin and end calls because columnCount() depends on it: the count must
    // change from 7 to 8, or back, exactly there.
    mComparison = has ? comparison : nullptr;
    if (has && !had) endInsertColumns();
    if (!has && had) endRemoveColumns();
    if (has && had) Q_EMIT dataChanged(index(0, GrowthColumn), index(rowCount() - 1, GrowthColumn));
}

void FolderTreeModel::setSizeFormat(SizeFormat format) {
    if (format == mSizeFormat) return;
    mSizeFormat = format;
    const int rows = rowCount();
    if (rows == 0) return;
    // A change of text only: the order, by the numbers, stays.
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1),
                       {Qt::DisplayRole, Qt::ToolTipRole});
    // A dataChanged() range lies under a single parent, so each open level needs its own signal.
    // The top level was announced above.
    for (const auto& [folder, level] : mLevels) {
        if (folder == kNoFolder || level.empty()) continue;
        const QModelIndex parent = indexOf(folder);
        Q_EMIT dataChanged(index(0, 0, parent),
                           index(int(level.size()) - 1, columnCount() - 1, parent),
                           {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

// An invalid index gives kNoFolder, which children() takes for the top level; this is how an empty
// parent index reaches the roots.
FolderId FolderTreeModel::folderAt(const QModelIndex& index) const {
    if (!index.isValid() || !mShown) return kNoFolder;
    return FolderId(index.internalId());
}

QModelIndex FolderTreeModel::indexOf(FolderId folder, int column) const {
    // Folders without totals (the target's parents in a results file) are not in the tree.
    if (folder == kNoFolder || !mShown || folder >= mShown->store()->folderCount() ||
        !mShown->store()->folderHasTotals(folder) || mShown->folderRemoved(folder))
        return {};
    // Called for its side effect: it makes sure the level holding `folder` is sorted, without
    // which mRow would still have the placeholder 0.
    children(parentOf(folder));
    return createIndex(int(mRow[folder]), column, quintptr(folder));
}

std::string FolderTreeModel::folderPath(FolderId folder) const {
    return mShown->store()->folderPath(folder);
}

const ResultStore* FolderTreeModel::store() const {
    return mShown ? mShown->store().get() : nullptr;
}

// Unlike the store's parentFolder(), this treats a parent without totals as no parent, matching
// how setResults() picks the roots.
FolderId FolderTreeModel::parentOf(FolderId folder) const {
    const FolderId parent = mShown->store()->parentFolder(folder);
    return parent != kNoFolder && mShown->store()->folderHasTotals(parent) ? parent : kNoFolder;
}

// The returned reference survives the opening of further levels, as an unordered_map does not move
// its elements. It ends when setResults() clears the map or followResults() erases the level.
const std::vector<FolderId>& FolderTreeModel::children(FolderId folder) const {
    const auto found = mLevels.find(folder);
    if (found != mLevels.end()) return found->second;
    std::vector<FolderId> level;
    if (folder == kNoFolder) {
        level = mRoots;
    } else {
        for (const FolderId below : mShown->tree()->subfolders(folder))
            if (!mShown->folderRemoved(below)) level.push_back(below);
    }
    sortLevel(level);
    return mLevels.emplace(folder, std::move(level)).first->second;
}

// Sorting and numbering belong together: a level reordered without updating mRow would make
// indexOf() return wrong rows. One array serves all levels because a folder stands in only one.
void FolderTreeModel::sortLevel(std::vector<FolderId>& level) const {
    std::stable_sort(level.begin(), level.end(),
                     [this](FolderId a, FolderId b) { return before(a, b); });
    for (std::size_t i = 0; i < level.size(); ++i) mRow[level[i]] = std::uint32_t(i);
}

// Whether `a` stands before `b` in the current order. Folders that compare equal keep the store's
// order, whichever way the column is sorted.
bool FolderTreeModel::before(FolderId a, FolderId b) const {
    const ResultStore& store = *mShown->store();
    const FolderTotals ta = mShown->totals(a);
    const FolderTotals tb = mShown->totals(b);
    std::weak_ordering order = std::weak_ordering::equivalent;
    switch (mSortColumn) {
        case Name:
            // localeAwareCompare() returns a negative, zero or positive int; comparing that with 0
            // turns it into an ordering.
            order = RowText::name(store.folderName(a))
                        .localeAwareCompare(RowText::name(store.folderName(b))) <=> 0;
            break;
        // Folders of one level share the same base, so the order by size is also the order by
        // share.
        case Size:
        case Share:
            order = ta.size <=> tb.size;
            break;
        case DiskSize:
            order = ta.diskSize <=> tb.diskSize;
            break;
        case Files:
            order = ta.files <=> tb.files;
            break;
        case Newest:
            order = mShown->newest(a) <=> mShown->newest(b);
            break;
        // The rows of a level all show the same location, so the folders' own full paths decide.
        case Location:
            order = store.folderPath(a) <=> store.folderPath(b);
            break;
        // The sort column can still be this one after the comparison is gone; all folders then
        // compare equal and stand in id order.
        case GrowthColumn:
            if (mComparison)
                order = mComparison->sortGrowth(a, ta.size).sortKey() <=>
                        mComparison->sortGrowth(b, tb.size).sortKey();
            break;
    }
    // The id settles ties before the direction is applied. Otherwise, descending puts 500 before
    // 200 because 500 <=> 200 is greater.
    if (order == 0) return a < b;
    return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

std::uint64_t FolderTreeModel::shareBase(FolderId folder) const {
    const FolderId parent = parentOf(folder);
    return parent == kNoFolder ? mRootsSize : mShown->totals(parent).size;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!mShown || row < 0 || column < 0 || column >= columnCount()) return {};
    const std::vector<FolderId>& level = children(folderAt(parent));
    if (std::size_t(row) >= level.size()) return {};
    return createIndex(row, column, quintptr(level[std::size_t(row)]));
}

// The result is in column 0, where all children hang; rowCount() and hasChildren() report none
// under other columns.
QModelIndex FolderTreeModel::parent(const QModelIndex& index) const {
    const FolderId folder = folderAt(index);
    if (folder == kNoFolder) return {};
    return indexOf(parentOf(folder));
}

// Asking for the count builds and sorts the level.
int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!mShown || parent.column() > 0) return 0;
    return int(children(folderAt(parent)).size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return mComparison ? 8 : 7; }

// Answers from the raw subfolders when the level is not cached, so that drawing the expand arrows
// of closed folders does not sort their contents.
bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!mShown || parent.column() > 0) return false;
    const FolderId folder = folderAt(parent);
    if (folder == kNoFolder) return !mRoots.empty();
    const auto found = mLevels.find(folder);
    if (found != mLevels.end()) return !found->second.empty();
    const auto below = mShown->tree()->subfolders(folder);
    return std::any_of(below.begin(), below.end(),
                       [this](FolderId child) { return !mShown->folderRemoved(child); });
}

QString FolderTreeModel::text(FolderId folder, int column) const {
    const ResultStore& store = *mShown->store();
    const FolderTotals totals = mShown->totals(folder);
    switch (column) {
        case Name:
            return RowText::name(store.folderName(folder));
        case Size:
            return mSizeFormat.text(totals.size);
        case DiskSize:
            return mSizeFormat.text(totals.diskSize);
        case Share: {
            const std::uint64_t base = shareBase(folder);
            // A base of 0, where all the folders are empty, gives 0.0 instead of a division by
            // zero. 250 of 1000 bytes is 0.25 and reads 25.0%.
            const double share = base == 0 ? 0.0 : double(totals.size) / double(base);
            return QString::number(share * 100.0, 'f', 1) + u'%';
        }
        case Files:
            return RowText::size(totals.files);
        case Newest:
            return RowText::time(mShown->newest(folder));
        case Location: {
            const FolderId parent = parentOf(folder);
            return parent == kNoFolder ? QString() : RowText::name(store.folderPath(parent));
        }
        case GrowthColumn:
            return mComparison ? mSizeFormat.totalGrowth(mComparison->growth(folder, totals.size),
                                                         totals.size)
                               : QString();
    }
    return {};
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    const FolderId folder = folderAt(index);
    if (folder == kNoFolder) return {};
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return text(folder, column);
        case Qt::TextAlignmentRole:
            return column == Name || column == Location
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            return toolTip(folder, column);
        case Qt::AccessibleTextRole: {
            // The mark is drawn beside the name, not part of its text: a screen reader hears it.
            const QString mark = column == Name ? this->mark(folder) : QString();
            return mark.isEmpty() ? text(folder, column) : text(folder, column) + u' ' + mark;
        }
        case Qt::FontRole:
            // Italics show that the total may be too low.
            if (mShown->totals(folder).incomplete) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        case MarkRole:
            return column == Name ? mark(folder) : QString();
        // The same fraction that text() prints, but unrounded.
        case ShareRole: {
            const std::uint64_t base = shareBase(folder);
            return base == 0 ? 0.0 : double(mShown->totals(folder).size) / double(base);
        }
        default:
            return {};
    }
}

QString FolderTreeModel::mark(FolderId folder) const {
    // Being unreadable takes precedence over a matching cleanup rule, as the name has room for one
    // mark.
    if (unreadable(mShown->totals(folder))) return kUnreadableMark;
    return CleanupRules::name(mShown->store()->cleanupRule(folder));
}

// The first case that applies wins: exact figures, with any warning on a second line; the warning
// alone; the cleanup rule on the name; the plain text of name or location. Other cells get no
// tooltip.
QVariant FolderTreeModel::toolTip(FolderId folder, int column) const {
    const FolderTotals totals = mShown->totals(folder);
    // A size written in units has its exact bytes a hover away, with what else there is to say.
    QVariant exact;
    if (column == Size) exact = mSizeFormat.toolTip(totals.size);
    if (column == DiskSize) exact = mSizeFormat.toolTip(totals.diskSize);
    if (column == GrowthColumn && mComparison)
        exact = mSizeFormat.growthToolTip(mComparison->growth(folder, totals.size), totals.size);
    QString why;
    // Tested before `incomplete`, so an unreadable folder gets the more specific explanation.
    if (unreadable(totals))
        why = kUnreadable;
    else if (totals.incomplete)
        why = kIncomplete;
    if (exact.isValid()) return why.isEmpty() ? exact : QVariant(exact.toString() + u'\n' + why);
    if (!why.isEmpty()) return why;
    if (column == Name && mShown->store()->cleanupRule(folder) != CleanupRule::None)
        return QStringLiteral("%1 (ｸﾘｰﾝｱｯﾌﾟ候補: %2)")
            .arg(text(folder, column), CleanupRules::name(mShown->store()->cleanupRule(folder)));
    if (column == Name || column == Location) return text(folder, column);
    return {};
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The limit is columnCount(), which keeps the caption lookup in bounds and withholds the
    // growth caption while nothing is compared.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return kCaptions[section].toString();
    if (role == Qt::TextAlignmentRole)
        return section == Name || section == Location ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void FolderTreeModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    // Remembered even without results, so the next setResults() starts in this order.
    mSortColumn = column;
    mSortOrder = order;
    if (!mShown) return;
    Q_EMIT layoutAboutToBeChanged();
    // Views keep their selection and expanded rows as persistent indexes, which must be moved by
    // hand. A folder going from row 0 to row 4 keeps its id and column and gets row 4.
    const QModelIndexList before = persistentIndexList();
    std::vector<FolderId> folders;
    for (const QModelIndex& index : before) folders.push_back(folderAt(index));
    // Only levels already opened are sorted; the others take the new order when children() builds
    // them.
    for (auto& [folder, level] : mLevels) sortLevel(level);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << createIndex(int(mRow[folders[std::size_t(i)]]), before[i].column(),
                             quintptr(folders[std::size_t(i)]));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

}  // namespace lumbrix
