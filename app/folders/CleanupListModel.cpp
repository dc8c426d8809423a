/*
 * Turns the cleanup candidates of a shared result value into table rows: they are copied into
 * mRows and ordered there, while their totals are looked up in mShown each time they are needed.
 * setResults() replaces both inside a model reset; followResults() swaps mShown for a later value
 * of the same store and only takes rows out. Folders are the lasting key and row numbers are not,
 * so folderAt() and rowOf() translate between them. sort() remembers its column and order, and the
 * next setResults() applies them again.
 */
#include "CleanupListModel.h"

#include <algorithm>
#include <compare>

#include "RowText.h"

namespace lumbrix {

namespace {

// One caption for each value of Column, in the same order: headerData() indexes this array by
// section and columnCount() is its length, so the two must change together.
constexpr QStringView kCaptions[] = {u"名前",          u"規則",   u"合計ｻｲｽﾞ",
                                     u"ﾃﾞｨｽｸ上のｻｲｽﾞ", u"ﾌｧｲﾙ数", u"場所"};

}  // namespace

CleanupListModel::CleanupListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CleanupListModel::setResults(std::shared_ptr<const ShownResults> shown) {
    beginResetModel();
    mShown = std::move(shown);
    mRows = mShown ? mShown->cleanupCandidates() : std::vector<CleanupCandidate>();
    sortRows();
    endResetModel();
}

void CleanupListModel::followResults(std::shared_ptr<const ShownResults> shown) {
    // A folder id has meaning only within its own store, so a value over another store is ignored
    // and the list stays as it is.
    if (!mShown || !shown || shown->store() != mShown->store()) return;
    // From the last row up, since an erased row shifts only the rows after it: with rows 1 and 3
    // removed, 3 goes first and 1 still has its number. Each row is announced alone because
    // removed rows need not be neighbours.
    for (int row = int(mRows.size()) - 1; row >= 0; --row) {
        if (!shown->folderRemoved(mRows[std::size_t(row)].folder)) continue;
        beginRemoveRows({}, row, row);
        mRows.erase(mRows.begin() + row);
        endRemoveRows();
    }
    // A listed folder may have lost bytes to a removal somewhere below it, so every cell is
    // announced as changed. The rows are not sorted again here and may stand out of order until
    // the next sort.
    mShown = std::move(shown);
    if (!mRows.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Any row outside the list, a negative one included, gives kNoFolder; text() and data() rely on
// this instead of checking the range themselves.
FolderId CleanupListModel::folderAt(int row) const {
    return row >= 0 && std::size_t(row) < mRows.size() ? mRows[std::size_t(row)].folder : kNoFolder;
}

int CleanupListModel::rowOf(FolderId folder) const {
    const auto found =
        std::find_if(mRows.begin(), mRows.end(),
                     [folder](const CleanupCandidate& c) { return c.folder == folder; });
    return found == mRows.end() ? -1 : int(found - mRows.begin());
}

CleanupRule CleanupListModel::ruleAt(int row) const {
    return row >= 0 && std::size_t(row) < mRows.size() ? mRows[std::size_t(row)].rule
                                                       : CleanupRule::None;
}

// Needs results to be set, as mShown is dereferenced here without a test; the same holds for
// totals().
std::string CleanupListModel::folderPath(int row) const {
    return mShown->store()->folderPath(folderAt(row));
}

FolderTotals CleanupListModel::totals(int row) const { return mShown->totals(folderAt(row)); }

// An empty list gives 0 without touching mShown, which is null before the first results.
std::uint64_t CleanupListModel::sum() const {
    std::uint64_t bytes = 0;
    for (const CleanupCandidate& candidate : mRows)
        bytes = CleanupRules::added(bytes, mShown->totals(candidate.folder).size);
    return bytes;
}

// A valid parent asks for the children of a row, and a flat list has none.
int CleanupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mRows.size());
}

int CleanupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kCaptions));
}

QString CleanupListModel::text(int row, int column) const {
    const FolderId folder = folderAt(row);
    if (folder == kNoFolder) return {};
    const ResultStore& store = *mShown->store();
    const FolderTotals totals = mShown->totals(folder);
    switch (column) {
        case Name:
            return RowText::name(store.folderName(folder));
        case Rule:
            return CleanupRules::name(ruleAt(row));
        case Size:
            return mSizeFormat.text(totals.size);
        case DiskSize:
            return mSizeFormat.text(totals.diskSize);
        case Files:
            return RowText::size(totals.files);
        case Location: {
            // Shows the parent's path, as the folder's own name has a column already; a folder
            // without a parent gets an empty cell.
            const FolderId parent = store.parentFolder(folder);
            return parent == kNoFolder ? QString() : RowText::name(store.folderPath(parent));
        }
    }
    return {};
}

QVariant CleanupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || folderAt(index.row()) == kNoFolder) return {};
    const int column = index.column();
    const bool text = column == Name || column == Rule || column == Location;
    switch (role) {
        case Qt::DisplayRole:
            return this->text(index.row(), column);
        case Qt::ToolTipRole:
            if (column == Size) return mSizeFormat.toolTip(totals(index.row()).size);
            if (column == DiskSize) return mSizeFormat.toolTip(totals(index.row()).diskSize);
            // Text cells repeat their whole text in the tool tip, for columns too narrow to show
            // it; the file count has none.
            return text ? QVariant(this->text(index.row(), column)) : QVariant();
        case Qt::TextAlignmentRole:
            return text ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                        : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

void CleanupListModel::setSizeFormat(SizeFormat format) {
    // The order of the rows is untouched, since before() compares byte counts and not their
    // written form.
    if (format == mSizeFormat) return;
    mSizeFormat = format;
    if (!mRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole, Qt::ToolTipRole});
}

QVariant CleanupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return kCaptions[section].toString();
    if (role == Qt::TextAlignmentRole)
        return section == Name || section == Rule || section == Location
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void CleanupListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    mSortColumn = column;
    mSortOrder = order;
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes, such as a view's current row, hold row numbers that sorting makes stale.
    // Each one's folder is noted first and looked up after: if folder 7 moves from row 0 to row 4,
    // its index moves along.
    const QModelIndexList before = persistentIndexList();
    std::vector<FolderId> folders;
    for (const QModelIndex& index : before) folders.push_back(folderAt(index.row()));
    sortRows();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOf(folders[std::size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void CleanupListModel::sortRows() {
    // before() dereferences mShown, so there is nothing to compare without results.
    if (!mShown) return;
    std::stable_sort(
        mRows.begin(), mRows.end(),
        [this](const CleanupCandidate& a, const CleanupCandidate& b) { return before(a, b); });
}

// Candidates that compare equal keep the store's order, whichever way the column is sorted.
bool CleanupListModel::before(const CleanupCandidate& a, const CleanupCandidate& b) const {
    const ResultStore& store = *mShown->store();
    const FolderTotals ta = mShown->totals(a.folder);
    const FolderTotals tb = mShown->totals(b.folder);
    std::weak_ordering order = std::weak_ordering::equivalent;
    switch (mSortColumn) {
        case Name:
            order = RowText::name(store.folderName(a.folder))
                        .localeAwareCompare(RowText::name(store.folderName(b.folder))) <=> 0;
            break;
        case Rule:
            order = CleanupRules::name(a.rule).localeAwareCompare(CleanupRules::name(b.rule)) <=> 0;
            break;
        case Size:
            order = ta.size <=> tb.size;
            break;
        case DiskSize:
            order = ta.diskSize <=> tb.diskSize;
            break;
        case Files:
            order = ta.files <=> tb.files;
            break;
        case Location:
            // Compares the folders' own paths and not the parent paths that the cells show, so
            // candidates within one parent are still put in order.
            order = store.folderPath(a.folder) <=> store.folderPath(b.folder);
            break;
    }
    if (order == 0) return a.folder < b.folder;
    return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

}  // namespace lumbrix
