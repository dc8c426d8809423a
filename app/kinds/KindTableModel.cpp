/*
 * Turns the totals per kind of a shared results value into table rows. mRows holds kind ids that
 * index the kinds of mShown, so the two must change together, and a row number is resolved through
 * both. A new value resets the model, while sorting and removals rearrange mRows and carry
 * persistent indexes along by kind id. The growth column is there only while mComparison is set.
 */
#include "KindTableModel.h"

#include <algorithm>
#include <compare>

#include "KindComparison.h"
#include "RowText.h"
#include "ShareBarDelegate.h"

namespace lumbrix {

namespace {

// Indexed by column number, so the order must match the Column enum.
constexpr QStringView kCaptions[] = {u"拡張子", u"ﾌｧｲﾙ数",     u"合計ｻｲｽﾞ", u"ﾃﾞｨｽｸ上のｻｲｽﾞ",
                                     u"割合",   u"最新の更新", u"増減"};

}  // namespace

KindTableModel::KindTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void KindTableModel::setResults(std::shared_ptr<const ShownResults> shown) {
    beginResetModel();
    mShown = std::move(shown);
    // Without a value fill() leaves the table empty, so kinds that are not known show no rows.
    if (mShown && !mShown->kinds().known()) mShown.reset();
    // Cleared inside the reset, which covers the column count falling from 7 to 6 without separate
    // column signals.
    mComparison = nullptr;
    fill();
    endResetModel();
}

// Ids already in mRows are looked up in the new value, so this relies on an id naming the same
// kind in both. A value with another store is ignored.
void KindTableModel::followResults(std::shared_ptr<const ShownResults> shown) {
    if (!mShown || !shown || shown->store() != mShown->store()) return;
    // The kinds left keep their places; only those without files go.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<KindId> kinds;
    // Notes the kind under each persistent index while the row numbers still fit mRows.
    for (const QModelIndex& index : before) kinds.push_back(mRows[std::size_t(index.row())]);
    mShown = std::move(shown);
    const auto& all = mShown->kinds().kinds();
    // The bounds test comes first because the new list may be shorter than an old id. Nothing is
    // sorted again, so the order may stop matching the sizes until the next sort.
    std::erase_if(mRows,
                  [&all](KindId kind) { return kind >= all.size() || all[kind].files == 0; });
    mWhole = 0;
    for (const ShownKinds::Kind& kind : all) mWhole += double(kind.size);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found = std::ranges::find(mRows, kinds[std::size_t(i)]);
        // With rows 4, 7, 2 and kind 7 gone, an index on row 2 moves to row 1, and one on row 1
        // becomes invalid.
        after << (found == mRows.end() ? QModelIndex()
                                       : index(int(found - mRows.begin()), before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    // Kinds that stay may have smaller totals, and a new whole changes their shares, so all cells
    // are announced.
    if (!mRows.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// An inactive comparison counts as none. The begin calls come before mComparison changes, because
// columnCount() reads it.
void KindTableModel::setComparison(const KindComparison* comparison) {
    const bool had = mComparison != nullptr;
    const bool has = comparison != nullptr && comparison->active();
    if (has && !had) beginInsertColumns({}, GrowthColumn, GrowthColumn);
    if (!has && had) beginRemoveColumns({}, GrowthColumn, GrowthColumn);
    mComparison = has ? comparison : nullptr;
    if (has && !had) endInsertColumns();
    if (!has && had) endRemoveColumns();
    // Swapping one active comparison for another keeps the column, so only its cells need
    // redrawing.
    if (has && had && !mRows.empty())
        Q_EMIT dataChanged(index(0, GrowthColumn), index(rowCount() - 1, GrowthColumn));
}

// Replaces the rows without signals of its own, so it must run inside a model reset.
void KindTableModel::fill() {
    mRows.clear();
    mWhole = 0;
    if (!mShown) return;
    const auto& all = mShown->kinds().kinds();
    for (KindId kind = 0; kind < all.size(); ++kind) {
        mWhole += double(all[kind].size);
        if (all[kind].files > 0) mRows.push_back(kind);
    }
    std::ranges::sort(mRows, [this](KindId a, KindId b) { return before(a, b); });
}

// Does not check `row`, which must lie below rowCount(); mShown is set whenever there are rows.
const ShownKinds::Kind& KindTableModel::kindAt(int row) const {
    return mShown->kinds().kinds()[mRows[std::size_t(row)]];
}

int KindTableModel::rowOf(const FileExtension& extension) const {
    for (std::size_t row = 0; row < mRows.size(); ++row)
        if (kindAt(int(row)).extension == extension) return int(row);
    return -1;
}

bool KindTableModel::before(KindId a, KindId b) const {
    const ShownKinds::Kind& ka = mShown->kinds().kinds()[a];
    const ShownKinds::Kind& kb = mShown->kinds().kinds()[b];
    std::weak_ordering order = std::weak_ordering::equivalent;
    switch (mSortColumn) {
        case Extension:
            order = ka.extension.text() <=> kb.extension.text();
            break;
        case Files:
            order = ka.files <=> kb.files;
            break;
        case Size:
        case Share:
            order = ka.size <=> kb.size;
            break;
        case DiskSize:
            order = ka.diskSize <=> kb.diskSize;
            break;
        case Newest:
            order = ka.newest <=> kb.newest;
            break;
        // Without a comparison the order stays equivalent, and the rows fall back to their
        // extensions.
        case GrowthColumn:
            if (mComparison)
                order = mComparison->sortGrowth(ka.extension, ka.size).sortKey() <=>
                        mComparison->sortGrowth(kb.extension, kb.size).sortKey();
            break;
    }
    // Ties ignore the sort direction: the lesser extension comes first in ascending and descending
    // order alike.
    if (order == 0) return ka.extension < kb.extension;
    return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

double KindTableModel::share(const ShownKinds::Kind& kind) const {
    // The test avoids dividing by zero when all files are empty.
    return mWhole > 0 ? double(kind.size) / mWhole : 0.0;
}

int KindTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mRows.size());
}

int KindTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : mComparison ? 7 : 6;
}

QVariant KindTableModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid and out-of-range indexes before kindAt(), which would read past mRows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShownKinds::Kind& kind = kindAt(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case Extension:
                    return KindComparison::extensionText(kind.extension);
                case Files:
                    return RowText::size(kind.files);
                case Size:
                    return mSizeFormat.text(kind.size);
                case DiskSize:
                    return mSizeFormat.text(kind.diskSize);
                case Share:
                    // A kind with 300 of 1200 bytes has the share 0.25 and reads 25.0%.
                    return QString::number(share(kind) * 100.0, 'f', 1) + u'%';
                case Newest:
                    return RowText::time(kind.newest);
                case GrowthColumn:
                    return mComparison
                               ? mSizeFormat.growth(mComparison->growth(kind.extension, kind.size))
                               : QString();
            }
            return {};
        case Qt::TextAlignmentRole:
            return column == Extension ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            switch (column) {
                case Extension:
                    return KindComparison::extensionText(kind.extension);
                case Size:
                    return mSizeFormat.toolTip(kind.size);
                case DiskSize:
                    return mSizeFormat.toolTip(kind.diskSize);
                case GrowthColumn:
                    return mComparison ? mSizeFormat.growthToolTip(
                                             mComparison->growth(kind.extension, kind.size))
                                       : QVariant();
            }
            return {};
        case ShareBarDelegate::ShareRole:
            return share(kind);
        default:
            return {};
    }
}

// The rows keep their order, since sorting compares the values and not their text.
void KindTableModel::setSizeFormat(SizeFormat format) {
    if (format == mSizeFormat) return;
    mSizeFormat = format;
    if (!mRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole, Qt::ToolTipRole});
}

QVariant KindTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return kCaptions[section].toString();
    if (role == Qt::TextAlignmentRole)
        return section == Extension ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void KindTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    // Kept even when there are no rows, so that the next fill() sorts by them.
    mSortColumn = column;
    mSortOrder = order;
    if (mRows.empty()) return;
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<KindId> kinds;
    for (const QModelIndex& index : before) kinds.push_back(mRows[std::size_t(index.row())]);
    // The local list named before hides the method, hence this->.
    std::ranges::sort(mRows, [this](KindId a, KindId b) { return this->before(a, b); });
    QModelIndexList after;
    // Sorting drops no kind, so each search succeeds and no index becomes invalid, unlike in
    // followResults().
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(int(std::ranges::find(mRows, kinds[std::size_t(i)]) - mRows.begin()),
                       before[i].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, VerticalSortHint);
}

}  // namespace lumbrix
