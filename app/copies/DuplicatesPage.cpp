/*
 * Turns the groups of copies in a value of results into list rows with header lines, and guards
 * the removals made from them. Three numberings meet here: store rows, list positions and indices
 * into mGroups. Sorting rearranges mOrder, a list of group indices, and leaves mGroups alone; rows
 * and bands are then built afresh from it. Until showResults() has set mStore, searching,
 * selecting and removing return at once. A search polls a job from a modal box, and a removal
 * hands its last look at the disk to FileActions as a callback.
 */
#include "DuplicatesPage.h"

#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_set>

#include "DuplicateJob.h"
#include "DuplicateListView.h"
#include "DuplicateSearch.h"
#include "ResultListModel.h"
#include "ResultsCsv.h"
#include "RowText.h"

namespace lumbrix {

namespace {

const QString kNotSearched = QStringLiteral(
    "重複ﾌｧｲﾙはまだ検索していません。検索の後で「実行」の「重複ﾌｧｲﾙの検索」(Ctrl+D) を選びます。");

// Writes a number with the digit grouping of the Japanese locale, so 1234567 reads 1,234,567.
QString count(std::uint64_t value) {
    return QLocale(QLocale::Japanese).toString(qulonglong(value));
}

// What is looked at again, off the GUI thread, before copies go: one group's members as hashed.
struct Check {
    // The group's number as shown to the user, counted from 1, so it can go into a message as it
    // is.
    std::uint32_t group = 0;
    std::string path;
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    // True for a selected file, which is to go; false for a member that stays and may count as the
    // copy kept.
    bool removed = false;
};

}  // namespace

DuplicatesPage::DuplicatesPage(const ResultStore& store, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    mSummary = new QLabel(kNotSearched, this);
    mSummary->setObjectName(QStringLiteral("DuplicatesSummary"));
    mSummary->setContentsMargins(4, 2, 4, 2);
    mSummary->setWordWrap(true);
    layout->addWidget(mSummary);
    mList = new DuplicateListView(store, this);
    mList->setObjectName(QStringLiteral("ListView3"));
    mList->setAccessibleName(QStringLiteral("重複ﾌｧｲﾙ"));
    // The model asks for these texts by store row. The size test matters because the tables are
    // empty until showGroups() fills them, and a 0 in mGroupOf means a row in no group, which must
    // not reach the `- 1` below.
    mList->resultModel()->setNotes([this](ResultColumns::Field field, RowId row) {
        if (row >= mGroupOf.size() || mGroupOf[row] == 0) return QString();
        if (field == ResultColumns::Field::Group) return QString::number(mGroupOf[row]);
        const DuplicateGroups::Group& group = mGroups.groups[mGroupOf[row] - 1];
        return QString::fromUtf8(DuplicateGroups::Group::kindText(group.kind(mMemberOf[row])));
    });
    layout->addWidget(mList);
    connect(mList, &ResultListView::columnClicked, this, [this](int column) {
        switch (mList->resultModel()->columns()[std::size_t(column)].field) {
            case ResultColumns::Field::Group:
                sortGroups(SortKey::Waste);
                return;
            case ResultColumns::Field::Size:
                sortGroups(SortKey::Size);
                return;
            case ResultColumns::Field::Name:
                sortGroups(SortKey::Name);
                return;
            case ResultColumns::Field::Location:
                sortGroups(SortKey::Location);
                return;
            case ResultColumns::Field::Modified:
                sortGroups(SortKey::Modified);
                return;
            default:
                // The header moved its mark to the column clicked; the order is as it was.
                showSortMark();
                return;
        }
    });
}

ResultListView* DuplicatesPage::list() const { return mList; }

ResultListView* DuplicatesPage::commandList() const { return mList; }

QString DuplicatesPage::sizeText(std::uint64_t bytes) const {
    return mSizeFormat.inUnits() ? mSizeFormat.text(bytes) : RowText::byteCount(bytes);
}

// The number written is the index plus one, the same as in the group column. It belongs to the
// group and not to its place on screen: index 4 reads 5 even when a sort puts that group first.
QString DuplicatesPage::groupText(std::uint32_t index) const {
    const DuplicateGroups::Group& group = mGroups.groups[index];
    return QStringLiteral("ｸﾞﾙｰﾌﾟ %1: %2 ﾌｧｲﾙ × %3 (1 つ残すと %4空きます)")
        .arg(index + 1)
        .arg(group.members.size())
        .arg(sizeText(group.size), sizeText(group.waste()));
}

// The format is stored first because the summary and the header lines both read it through
// sizeText(). The rows and their order do not change, so the bands are rebuilt at the same
// positions without setting the rows again.
void DuplicatesPage::setSizeFormat(SizeFormat format) {
    mSizeFormat = format;
    mList->resultModel()->setSizeFormat(format);
    showSummary();
    mList->setBands(groupBands(nullptr));
}

// The store has to be in place before updateResults(), since showGroups() sizes its tables by the
// row count of mStore, and mExported before the summary picks its text.
void DuplicatesPage::showResults(const std::shared_ptr<const ShownResults>& shown) {
    ResultListModel& model = *mList->resultModel();
    model.setStore(*shown->store());
    model.setFromOtherComputer(shown->fromOtherComputer());
    mStore = shown->store();
    mExported = shown->facts() && !shown->facts()->exporter.empty();
    // New results start in the groups' own order; a removal keeps the order chosen.
    mKey = SortKey::Waste;
    mReversed = false;
    updateResults(shown);
}

// Leaves mStore, mKey and mReversed as they are, so `shown` must be a value over the store that
// showResults() was last given.
void DuplicatesPage::updateResults(const std::shared_ptr<const ShownResults>& shown) {
    mList->resultModel()->setShown(shown);
    showGroups(shown->copies());
}

void DuplicatesPage::showGroups(const DuplicateGroups& groups) {
    mGroups = groups;
    const std::size_t rows = mStore ? mStore->rowCount() : 0;
    // Both tables are indexed by store row. If the group at index 2 has store row 17 as its first
    // member, mGroupOf[17] becomes 3 and mMemberOf[17] becomes 0. Member 0 is a real member, so
    // only mGroupOf tells whether a row is in a group.
    mGroupOf.assign(rows, 0);
    mMemberOf.assign(rows, 0);
    for (std::uint32_t g = 0; g < mGroups.groups.size(); ++g) {
        const DuplicateGroups::Group& group = mGroups.groups[g];
        for (std::uint32_t m = 0; m < group.members.size(); ++m) {
            const RowId row = group.members[m].row;
            if (row >= rows) continue;
            mGroupOf[row] = g + 1;
            mMemberOf[row] = m;
        }
    }
    // showRows() reads the mOrder that orderGroups() makes. An mOrder left from earlier groups
    // could hold indices past the end of the new ones.
    orderGroups();
    showRows();
    showSummary();
}

int DuplicatesPage::columnOf(ResultColumns::Field field) const {
    const auto& columns = mList->resultModel()->columns();
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [field](const auto& c) { return c.field == field; });
    // A field that no column shows gives the number of columns, one past the last valid index.
    return int(column - columns.begin());
}

int DuplicatesPage::compareGroups(std::uint32_t a, std::uint32_t b) const {
    const DuplicateGroups::Group& first = mGroups.groups[a];
    const DuplicateGroups::Group& second = mGroups.groups[b];
    // Puts the larger value first by returning -1 for it. It compares instead of subtracting, as a
    // difference of unsigned sizes would wrap round.
    const auto larger = [](auto x, auto y) { return x > y ? -1 : x < y ? 1 : 0; };
    const auto newest = [](const DuplicateGroups::Group& group) {
        // Starts at the lowest time there is, so that times before the epoch, which are negative,
        // still count.
        std::int64_t time = INT64_MIN;
        for (const DuplicateGroups::Member& member : group.members)
            time = std::max(time, member.modified);
        return time;
    };
    // A group is placed by its first member, which stays the same whatever the sort, as members
    // are never reordered here. The group must have at least one member for front() to be valid.
    const auto byColumn = [&](ResultColumns::Field field) {
        return mList->resultModel()->compare(columnOf(field), first.members.front().row,
                                             second.members.front().row);
    };
    switch (mKey) {
        case SortKey::Waste:
            // The groups' own order is largest waste first.
            return a < b ? -1 : a > b ? 1 : 0;
        case SortKey::Size:
            return larger(first.size, second.size);
        case SortKey::Count:
            return larger(first.members.size(), second.members.size());
        case SortKey::Name:
            return byColumn(ResultColumns::Field::Name);
        case SortKey::Location:
            return byColumn(ResultColumns::Field::Location);
        case SortKey::Modified:
            return larger(newest(first), newest(second));
    }
    return 0;
}

// Starts from 0, 1, 2 and so on each time, not from the order last shown, so ties do not depend on
// earlier sorts.
void DuplicatesPage::orderGroups() {
    mOrder.resize(mGroups.groups.size());
    std::iota(mOrder.begin(), mOrder.end(), 0u);
    // Groups that compare equal stay in their own order, whichever the direction.
    std::stable_sort(mOrder.begin(), mOrder.end(), [this](std::uint32_t a, std::uint32_t b) {
        // Turning the test round, not the finished list, is what keeps ties in place. Sizes 10,
        // 30, 10 give the order 1, 0, 2 by size and 0, 2, 1 when reversed; turning the list itself
        // round would give 2, 0, 1.
        const int order = compareGroups(a, b);
        return mReversed ? order > 0 : order < 0;
    });
}

void DuplicatesPage::showRows() {
    std::vector<RowId> shown;
    std::vector<DuplicateListView::Band> bands = groupBands(&shown);
    mList->resultModel()->setRows(std::move(shown));
    mList->setBands(std::move(bands));
    showSortMark();
}

// A band's row is a position in the list, not a store row: groups of 3 and 2 files get bands at 0
// and 3. Members outside the store are passed over without being counted, and a group with no row
// left gets no band, so no two bands share a row. Positions are counted the same way with or
// without `shown`.
std::vector<DuplicateListView::Band> DuplicatesPage::groupBands(std::vector<RowId>* shown) const {
    const std::size_t rows = mStore ? mStore->rowCount() : 0;
    std::vector<DuplicateListView::Band> bands;
    int count = 0;
    for (const std::uint32_t g : mOrder) {
        bool first = true;
        for (const DuplicateGroups::Member& member : mGroups.groups[g].members) {
            if (member.row >= rows) continue;
            if (first) bands.push_back({count, groupText(g)});
            first = false;
            if (shown) shown->push_back(member.row);
            ++count;
        }
    }
    return bands;
}

void DuplicatesPage::showSortMark() {
    // The header shows the sort by a column; the number of files has none.
    const auto marked = [this](ResultColumns::Field field, bool ascending) {
        // The key is the column counted from 1, with its sign as the direction, since 0 could
        // carry no sign and stands for no mark. A size column at index 2 gives -3 for largest
        // first and 3 when reversed. The waste order counts as ascending because the group numbers
        // in that column rise.
        const int key = columnOf(field) + 1;
        mList->showSortKey(ascending != mReversed ? key : -key);
    };
    switch (mKey) {
        case SortKey::Waste:
            marked(ResultColumns::Field::Group, true);
            break;
        case SortKey::Size:
            marked(ResultColumns::Field::Size, false);
            break;
        case SortKey::Name:
            marked(ResultColumns::Field::Name, true);
            break;
        case SortKey::Location:
            marked(ResultColumns::Field::Location, true);
            break;
        case SortKey::Modified:
            marked(ResultColumns::Field::Modified, false);
            break;
        case SortKey::Count:
            mList->showSortKey(0);
            break;
    }
}

void DuplicatesPage::sortGroups(SortKey key) {
    // The comparison needs the old mKey, so this comes before the assignment. From Size in its own
    // direction, asking for Size reverses it, asking again turns it back, and asking for Name
    // starts unreversed.
    mReversed = key == mKey && !mReversed;
    mKey = key;
    const ResultListModel& model = *mList->resultModel();
    // The selection is kept as store rows, read before showRows() replaces the list, because a
    // list position means another file once the groups have moved.
    std::vector<RowId> selected;
    for (const int row : mList->selectedRows()) selected.push_back(model.rowId(row));
    orderGroups();
    showRows();
    const std::unordered_set<RowId> wanted(selected.begin(), selected.end());
    mList->suspendUpdates();
    for (int row = 0; row < model.rowCount(); ++row)
        if (wanted.contains(model.rowId(row))) mList->selectRow(row);
    mList->resumeUpdates();
}

// Goes through sortGroups(), so choosing the same command twice turns the order round, as a second
// click on a column header does.
void DuplicatesPage::sortByCommand(int tag) {
    switch (tag) {
        case 1:
            sortGroups(SortKey::Name);
            return;
        case 3:
            sortGroups(SortKey::Size);
            return;
        case 5:
            sortGroups(SortKey::Location);
            return;
        case 6:
            sortGroups(SortKey::Waste);
            return;
        case 7:
            sortGroups(SortKey::Count);
            return;
        default:
            return;
    }
}

DuplicatesPage::Csv DuplicatesPage::csv(const std::shared_ptr<const ShownResults>& shown) const {
    if (mGroups.groups.empty() || !shown) return {};
    Csv csv;
    // The writer owns its share of the results and a copy of the order, so it can run after the
    // page has moved on. The order holds indices into the page's groups, so `shown` must be the
    // value those groups came from.
    csv.write = [shown, order = mOrder](const std::function<bool(std::string_view)>& out,
                                        std::uint64_t& replaced) {
        return ResultsCsv::writeDuplicates(out, *shown->store(), shown->copies(), replaced, order);
    };
    csv.replacedMessage = &ResultsCsv::replacedMessage;
    return csv;
}

// Tells apart groups that were never computed from a search that found none; both have an empty
// list.
void DuplicatesPage::showSummary() {
    if (!mGroups.computed) {
        // Another tool's export records no content: which files are copies cannot be known.
        mSummary->setText(mExported ? QStringLiteral("この結果は他のﾂｰﾙのｴｸｽﾎﾟｰﾄで、ﾌｧｲﾙの内容の"
                                                     "記録がないため、重複ﾌｧｲﾙはわかりません。")
                                    : kNotSearched);
        return;
    }
    if (mGroups.groups.empty()) {
        mSummary->setText(QStringLiteral("同じ内容のﾌｧｲﾙはありません。"));
        return;
    }
    std::uint64_t waste = 0;
    // The sum stops at the largest value instead of wrapping. With 5 left below UINT64_MAX, a
    // group wasting 10 sets it to UINT64_MAX, and the subtraction in the test cannot go below
    // zero.
    for (const DuplicateGroups::Group& group : mGroups.groups)
        waste = group.waste() > UINT64_MAX - waste ? UINT64_MAX : waste + group.waste();
    mSummary->setText(QStringLiteral("%1 ｸﾞﾙｰﾌﾟ。ｺﾋﾟｰを 1 つずつ残して削除すると %2空きます "
                                     "(ﾘﾝｸと共有は削除しても空きません)。")
                          .arg(mGroups.groups.size())
                          .arg(sizeText(waste)));
}

std::optional<DuplicateGroups> DuplicatesPage::search(std::vector<RowId> rows) {
    if (!mStore) return std::nullopt;
    // One row with a known identity is enough to go on. An empty `rows` passes without any
    // identity being looked at.
    bool identified = rows.empty();
    for (const RowId row : rows) identified = identified || mStore->identity(row).known();
    if (!identified) {
        QMessageBox::information(
            window(), window()->windowTitle(),
            QStringLiteral("この結果にはﾌｧｲﾙを見分ける情報がないため、重複ﾌｧｲﾙを検索できません。\n"
                           "もう一度検索してから重複ﾌｧｲﾙを検索してください。"));
        return std::nullopt;
    }
    DuplicateJob job;
    if (!job.start(mStore, std::move(rows))) return std::nullopt;
    QProgressDialog box(QStringLiteral("重複ﾌｧｲﾙを調べています..."), QStringLiteral("ｷｬﾝｾﾙ"), 0,
                        1000, window());
    box.setObjectName(QStringLiteral("DuplicatesProgress"));
    box.setWindowTitle(QStringLiteral("重複ﾌｧｲﾙの検索"));
    box.setWindowModality(Qt::WindowModal);
    // Without these two, QProgressDialog would reset and hide itself on reaching 1000, which can
    // come before the job has ended. The box is closed by done() below instead.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    QTimer poll;
    const auto show = [&] {
        const DuplicateSearch::Progress& progress = job.progress();
        const std::uint64_t done = progress.bytes, total = progress.bytesTotal;
        box.setLabelText(QStringLiteral("重複ﾌｧｲﾙを調べています...\n%1 / %2 ﾌｧｲﾙ、%3 / %4")
                             .arg(count(progress.files), count(progress.filesTotal), count(done),
                                  RowText::byteCount(total)));
        // Byte counts can exceed an int, so progress is scaled to 0 to 1000: 300 of 1200 bytes
        // gives 250. A total of 0 must not be divided by, and a count beyond the total is held at
        // 1000.
        box.setValue(total == 0 ? 0 : int(double(std::min(done, total)) * 1000.0 / double(total)));
        if (job.ended()) box.done(QDialog::Accepted);
    };
    // The timer fires inside the event loop that box.exec() runs; that is how this thread follows
    // the job without waiting on it.
    connect(&poll, &QTimer::timeout, &box, show);
    poll.start(100);
    if (!job.ended()) box.exec();
    poll.stop();
    // Cancel wins even if the job ended at the same moment, so a user who cancelled never gets
    // groups.
    if (!job.ended() || box.wasCanceled()) {
        // Cancel answers at once: a read blocked in the kernel is left behind.
        job.stop();
        return std::nullopt;
    }
    DuplicateGroups groups = job.takeGroups();
    // A job can end without having computed its groups; that is reported like a cancelled search,
    // not as a search that found no copies.
    if (!groups.computed) return std::nullopt;
    return groups;
}

std::size_t DuplicatesPage::selectCopies(DuplicateGroups::Keep keep, const std::string& folder) {
    if (!mStore || mGroups.groups.empty()) return 0;
    const DuplicateGroups::Selection selection = mGroups.allButOne(*mStore, keep, folder);
    // Indexed by store row, as the selection names store rows while the list selects by position.
    // The loop below walks the positions and looks each one up.
    std::vector<bool> wanted(mStore->rowCount(), false);
    for (const RowId row : selection.rows) wanted[row] = true;
    mList->suspendUpdates();
    // The new choice replaces what was selected; files picked earlier by hand would otherwise go
    // along with the copies.
    mList->clearSelection();
    const ResultListModel& model = *mList->resultModel();
    for (int row = 0; row < model.rowCount(); ++row)
        if (wanted[model.rowId(row)]) mList->selectRow(row);
    mList->resumeUpdates();
    return selection.leftAlone;
}

// Counts the selected rows of each group and compares with its size: 2 of 3 pass, 3 of 3 are
// refused. The map is ordered by group number, so the lowest such group is the one named.
QString DuplicatesPage::refusal() const {
    const ResultListModel& model = *mList->resultModel();
    std::map<std::uint32_t, std::size_t> selected;
    for (const int row : mList->selectedRows()) {
        const RowId id = model.rowId(row);
        if (id < mGroupOf.size() && mGroupOf[id] != 0) ++selected[mGroupOf[id]];
    }
    for (const auto& [group, count] : selected)
        if (count == mGroups.groups[group - 1].members.size())
            return QStringLiteral(
                       "ｸﾞﾙｰﾌﾟ %1 のﾌｧｲﾙがすべて選択されています。\n"
                       "同じ内容のﾌｧｲﾙを少なくとも 1 つ残すため、何も削除しません。")
                .arg(group);
    return {};
}

void DuplicatesPage::remove(FileActions& actions, FileActions::Removal removal) {
    if (!mStore) return;
    if (const QString why = refusal(); !why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, window()->windowTitle(), why, QMessageBox::Ok,
                        window());
        box.setObjectName(QStringLiteral("RemovalRefusal"));
        box.exec();
        return;
    }
    const ResultListModel& model = *mList->resultModel();
    std::vector<bool> selected(mStore->rowCount(), false);
    // Used as a set of the groups touched by the selection; the others need no look at the disk.
    std::map<std::uint32_t, bool> groups;
    for (const int row : mList->selectedRows()) {
        const RowId id = model.rowId(row);
        selected[id] = true;
        if (id < mGroupOf.size() && mGroupOf[id] != 0) groups[mGroupOf[id]] = true;
    }
    // Everything the later check needs is copied here on the GUI thread, members that stay
    // included, so the callback reads neither the page nor its list. The shared pointer lets
    // copies of the callback use one list.
    auto checks = std::make_shared<std::vector<Check>>();
    for (const auto& entry : groups) {
        const DuplicateGroups::Group& group = mGroups.groups[entry.first - 1];
        for (const DuplicateGroups::Member& member : group.members)
            checks->push_back({entry.first, mStore->filePath(member.row),
                               mStore->identity(member.row), group.size, member.modified,
                               selected[member.row]});
    }
    // Returns an empty text when the removal may go ahead, else the reason to show.
    actions.remove(*mList, removal, [checks]() -> QString {
        std::map<std::uint32_t, bool> kept;
        for (const Check& check : *checks) {
            const bool same =
                DuplicateSearch::unchanged(check.path, check.identity, check.size, check.modified);
            if (check.removed && !same)
                return QStringLiteral(
                           "'%1' は重複を調べた後で変更されています。\n"
                           "何も削除しません。重複ﾌｧｲﾙをもう一度検索してください。")
                    .arg(RowText::name(check.path));
            // A changed file that stays is no reason to stop while another one is intact. If A is
            // to go and B and C stay, a changed B is passed over and C keeps the group; if C has
            // changed too, the loop below refuses.
            if (!check.removed && same) kept[check.group] = true;
        }
        // Needs a pass of its own, since a member that stays may come after those to go in the
        // list. A group with no entry in `kept` reads as false.
        for (const Check& check : *checks)
            if (!kept[check.group])
                return QStringLiteral(
                           "ｸﾞﾙｰﾌﾟ %1 で残すﾌｧｲﾙが見つからないか、重複を調べた後で"
                           "変更されています。\n何も削除しません。"
                           "重複ﾌｧｲﾙをもう一度検索してください。")
                    .arg(check.group);
        return {};
    });
}

}  // namespace lumbrix
