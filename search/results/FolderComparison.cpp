#include "FolderComparison.h"

#include <algorithm>
#include <unordered_map>

#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix {

void FolderComparison::compare(const ResultStore& current, const ResultStore& earlier) {
    clear();
    if (!current.hasFolderTotals() || !earlier.hasFolderTotals()) return;
    mActive = true;
    std::unordered_map<std::string, FolderId> earlierFolders;
    for (FolderId f = 0; f < earlier.folderCount(); ++f)
        if (earlier.folderHasTotals(f)) earlierFolders.emplace(earlier.folderPath(f), f);
    mGrowth.assign(current.folderCount(), Growth{});
    for (FolderId f = 0; f < current.folderCount(); ++f) {
        if (!current.folderHasTotals(f)) continue;
        const auto found = earlierFolders.find(current.folderPath(f));
        if (found == earlierFolders.end()) {
            mGrowth[f] = Growth{true, false, 0};
            ++mNew;
            continue;
        }
        const Growth growth =
            Growth::between(current.folderTotals(f).size, earlier.folderTotals(found->second).size);
        mGrowth[f] = growth;
        if (growth.shrank)
            ++mShrunk;
        else if (growth.bytes > 0)
            ++mGrown;
        else
            ++mSame;
        earlierFolders.erase(found);
    }
    for (auto& [path, folder] : earlierFolders)
        mGone.push_back({path, earlier.folderTotals(folder)});
    std::sort(mGone.begin(), mGone.end(), [](const Gone& a, const Gone& b) {
        return a.totals.size != b.totals.size ? a.totals.size > b.totals.size : a.path < b.path;
    });
}

void FolderComparison::clear() {
    mActive = false;
    mGrowth = {};
    mNew = mGrown = mShrunk = mSame = 0;
    mGone = {};
}

Growth FolderComparison::sortGrowth(const ResultStore& store, FolderId folder) const {
    const Growth value = growth(folder);
    if (!value.isNew) return value;
    return Growth::between(store.folderTotals(folder).size, 0);
}

std::vector<FolderId> FolderComparison::grewMost(const ResultStore& store,
                                                 std::size_t count) const {
    std::vector<bool> passedOn(mGrowth.size(), false);
    for (FolderId f = 0; f < mGrowth.size(); ++f) {
        const FolderId parent = store.parentFolder(f);
        if (parent == kNoFolder || !store.folderHasTotals(f) || !store.folderHasTotals(parent))
            continue;
        if (sortGrowth(store, f) == sortGrowth(store, parent)) passedOn[parent] = true;
    }
    std::vector<FolderId> grew;
    for (FolderId f = 0; f < mGrowth.size(); ++f) {
        const Growth growth = sortGrowth(store, f);
        if (store.folderHasTotals(f) && !passedOn[f] && !growth.shrank && growth.bytes > 0)
            grew.push_back(f);
    }
    const auto larger = [&](FolderId a, FolderId b) {
        return sortGrowth(store, a).bytes > sortGrowth(store, b).bytes;
    };
    const std::size_t kept = std::min(count, grew.size());
    std::partial_sort(grew.begin(), grew.begin() + std::ptrdiff_t(kept), grew.end(), larger);
    grew.resize(kept);
    return grew;
}

QStringList FolderComparison::reportLines(const ResultStore& store, std::size_t listed) const {
    QStringList lines;
    lines << QStringLiteral("  新規:%1ﾌｫﾙﾀﾞ, 増加:%2ﾌｫﾙﾀﾞ, 減少:%3ﾌｫﾙﾀﾞ, 変化なし:%4ﾌｫﾙﾀﾞ")
                 .arg(mNew)
                 .arg(mGrown)
                 .arg(mShrunk)
                 .arg(mSame);
    const std::vector<FolderId> grew = grewMost(store, listed);
    if (!grew.empty()) lines << QStringLiteral("  増加の大きいﾌｫﾙﾀﾞ:");
    for (const FolderId folder : grew)
        lines << QStringLiteral("    %1\t%2")
                     .arg(RowText::growth(growth(folder)),
                          SearchReport::pathText(store.folderPath(folder)));
    lines << QStringLiteral("  消えたﾌｫﾙﾀﾞ:%1ﾌｫﾙﾀﾞ").arg(mGone.size());
    const std::size_t shown = std::min(listed, mGone.size());
    for (std::size_t i = 0; i < shown; ++i)
        lines << QStringLiteral("    %1\t%2")
                     .arg(mGone[i].totals.size)
                     .arg(SearchReport::pathText(mGone[i].path));
    if (shown < mGone.size()) lines << QStringLiteral("    ほか %1ﾌｫﾙﾀﾞ").arg(mGone.size() - shown);
    return lines;
}

QString FolderComparison::noTotalsLine() {
    return QStringLiteral("  ﾌｫﾙﾀﾞの合計ｻｲｽﾞは比較できません (結果ﾌｧｲﾙに含まれていません)");
}

}  // namespace lumbrix
