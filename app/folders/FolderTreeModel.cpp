#include "FolderTreeModel.h"

#include <QFont>
#include <algorithm>

#include "FolderComparison.h"
#include "RowText.h"

namespace lumbrix {

namespace {

constexpr QStringView kCaptions[] = {u"名前",   u"合計ｻｲｽﾞ", u"ﾃﾞｨｽｸ上のｻｲｽﾞ", u"割合",
                                     u"ﾌｧｲﾙ数", u"場所",     u"増減"};
const QString kIncomplete =
    QStringLiteral("読み込めなかったﾌｫﾙﾀﾞがあるため、合計はこれより大きい可能性があります");

}  // namespace

std::shared_ptr<FolderTreeModel::Contents> FolderTreeModel::prepare(
    std::shared_ptr<const ResultStore> store) {
    auto contents = std::make_shared<Contents>();
    contents->tree = std::make_unique<FolderTree>(*store);
    for (FolderId f = 0; f < store->folderCount(); ++f) {
        if (!store->folderHasTotals(f)) continue;
        const FolderId parent = store->parentFolder(f);
        if (parent == kNoFolder || !store->folderHasTotals(parent)) contents->roots.push_back(f);
    }
    contents->store = std::move(store);
    return contents;
}

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

FolderTreeModel::~FolderTreeModel() = default;

void FolderTreeModel::setContents(std::shared_ptr<Contents> contents) {
    beginResetModel();
    mContents = std::move(contents);
    mComparison = nullptr;
    mLevels.clear();
    mRow.assign(mContents ? mContents->store->folderCount() : 0, 0);
    mRootsSize = 0;
    if (mContents)
        for (const FolderId root : mContents->roots)
            mRootsSize += mContents->store->folderTotals(root).size;
    endResetModel();
}

void FolderTreeModel::setComparison(const FolderComparison* comparison) {
    const bool had = mComparison != nullptr;
    const bool has = comparison != nullptr && comparison->active();
    if (has && !had) beginInsertColumns({}, GrowthColumn, GrowthColumn);
    if (!has && had) beginRemoveColumns({}, GrowthColumn, GrowthColumn);
    mComparison = has ? comparison : nullptr;
    if (has && !had) endInsertColumns();
    if (!has && had) endRemoveColumns();
    if (has && had) Q_EMIT dataChanged(index(0, GrowthColumn), index(rowCount() - 1, GrowthColumn));
}

void FolderTreeModel::dropFolder(const QModelIndex& index) {
    const FolderId folder = folderAt(index);
    if (folder == kNoFolder) return;
    const FolderId parent = parentOf(folder);
    std::vector<FolderId>& level = mLevels[parent];
    const int row = int(mRow[folder]);
    beginRemoveRows(index.parent(), row, row);
    level.erase(level.begin() + row);
    for (std::size_t i = std::size_t(row); i < level.size(); ++i) mRow[level[i]] = std::uint32_t(i);
    endRemoveRows();
}

FolderId FolderTreeModel::folderAt(const QModelIndex& index) const {
    if (!index.isValid() || !mContents) return kNoFolder;
    return FolderId(index.internalId());
}

QModelIndex FolderTreeModel::indexOf(FolderId folder, int column) const {
    // Folders without totals (the target's parents in a results file) are not in the tree.
    if (folder == kNoFolder || !mContents || folder >= mContents->store->folderCount() ||
        !mContents->store->folderHasTotals(folder))
        return {};
    children(parentOf(folder));
    return createIndex(int(mRow[folder]), column, quintptr(folder));
}

std::string FolderTreeModel::folderPath(FolderId folder) const {
    return mContents->store->folderPath(folder);
}

const ResultStore* FolderTreeModel::store() const {
    return mContents ? mContents->store.get() : nullptr;
}

FolderId FolderTreeModel::parentOf(FolderId folder) const {
    const FolderId parent = mContents->store->parentFolder(folder);
    return parent != kNoFolder && mContents->store->folderHasTotals(parent) ? parent : kNoFolder;
}

const std::vector<FolderId>& FolderTreeModel::children(FolderId folder) const {
    const auto found = mLevels.find(folder);
    if (found != mLevels.end()) return found->second;
    std::vector<FolderId> level;
    if (folder == kNoFolder) {
        level = mContents->roots;
    } else {
        const auto below = mContents->tree->subfolders(folder);
        level.assign(below.begin(), below.end());
    }
    sortLevel(level);
    return mLevels.emplace(folder, std::move(level)).first->second;
}

void FolderTreeModel::sortLevel(std::vector<FolderId>& level) const {
    std::stable_sort(level.begin(), level.end(),
                     [this](FolderId a, FolderId b) { return before(a, b); });
    for (std::size_t i = 0; i < level.size(); ++i) mRow[level[i]] = std::uint32_t(i);
}

// Whether `a` stands before `b` in the current order. Folders that compare equal keep the store's
// order, whichever way the column is sorted.
bool FolderTreeModel::before(FolderId a, FolderId b) const {
    const ResultStore& store = *mContents->store;
    const FolderTotals ta = store.folderTotals(a);
    const FolderTotals tb = store.folderTotals(b);
    int order = 0;
    const auto compare = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (mSortColumn) {
        case Name:
            order = RowText::name(store.folderName(a))
                        .localeAwareCompare(RowText::name(store.folderName(b)));
            break;
        case Size:
        case Share:
            order = compare(ta.size, tb.size);
            break;
        case DiskSize:
            order = compare(ta.diskSize, tb.diskSize);
            break;
        case Files:
            order = compare(ta.files, tb.files);
            break;
        case Location:
            order = compare(store.folderPath(a), store.folderPath(b));
            break;
        case GrowthColumn:
            if (mComparison)
                order = compare(mComparison->sortGrowth(store, a).sortKey(),
                                mComparison->sortGrowth(store, b).sortKey());
            break;
    }
    if (order == 0) return a < b;
    return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

std::uint64_t FolderTreeModel::shareBase(FolderId folder) const {
    const FolderId parent = parentOf(folder);
    return parent == kNoFolder ? mRootsSize : mContents->store->folderTotals(parent).size;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!mContents || row < 0 || column < 0 || column >= columnCount()) return {};
    const std::vector<FolderId>& level = children(folderAt(parent));
    if (std::size_t(row) >= level.size()) return {};
    return createIndex(row, column, quintptr(level[std::size_t(row)]));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& index) const {
    const FolderId folder = folderAt(index);
    if (folder == kNoFolder) return {};
    return indexOf(parentOf(folder));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!mContents || parent.column() > 0) return 0;
    return int(children(folderAt(parent)).size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return mComparison ? 7 : 6; }

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!mContents || parent.column() > 0) return false;
    const FolderId folder = folderAt(parent);
    if (folder == kNoFolder) return !mContents->roots.empty();
    const auto found = mLevels.find(folder);
    if (found != mLevels.end()) return !found->second.empty();
    return !mContents->tree->subfolders(folder).empty();
}

QString FolderTreeModel::text(FolderId folder, int column) const {
    const ResultStore& store = *mContents->store;
    const FolderTotals totals = store.folderTotals(folder);
    switch (column) {
        case Name:
            return RowText::name(store.folderName(folder));
        case Size:
            return RowText::size(totals.size);
        case DiskSize:
            return RowText::size(totals.diskSize);
        case Share: {
            const std::uint64_t base = shareBase(folder);
            const double share = base == 0 ? 0.0 : double(totals.size) / double(base);
            return QString::number(share * 100.0, 'f', 1) + u'%';
        }
        case Files:
            return RowText::size(totals.files);
        case Location: {
            const FolderId parent = parentOf(folder);
            return parent == kNoFolder ? QString() : RowText::name(store.folderPath(parent));
        }
        case GrowthColumn:
            return mComparison ? RowText::growth(mComparison->growth(folder)) : QString();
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
            if (mContents->store->folderTotals(folder).incomplete) return kIncomplete;
            if (column == Name || column == Location) return text(folder, column);
            return {};
        case Qt::FontRole:
            if (mContents->store->folderTotals(folder).incomplete) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            return {};
        case ShareRole: {
            const std::uint64_t base = shareBase(folder);
            return base == 0 ? 0.0
                             : double(mContents->store->folderTotals(folder).size) / double(base);
        }
        default:
            return {};
    }
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return kCaptions[section].toString();
    if (role == Qt::TextAlignmentRole)
        return section == Name || section == Location ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void FolderTreeModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    mSortColumn = column;
    mSortOrder = order;
    if (!mContents) return;
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<FolderId> folders;
    for (const QModelIndex& index : before) folders.push_back(folderAt(index));
    for (auto& [folder, level] : mLevels) sortLevel(level);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << createIndex(int(mRow[folders[std::size_t(i)]]), before[i].column(),
                             quintptr(folders[std::size_t(i)]));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

}  // namespace lumbrix
