/*
 * Compares the sizes of file kinds in the current results with those of an earlier store.
 * compare() comes first: it keeps the earlier sizes by extension, and the growth methods measure
 * against them. reportLines() builds its summary on those same methods, so counts, order and
 * printed values rest on one rule.
 */
#include "KindComparison.h"

#include <algorithm>
#include <unordered_set>

#include "ResultStore.h"
#include "RowText.h"
#include "SearchReport.h"

namespace lumbrix {

void KindComparison::compare(const ShownKinds& current, const ResultStore& earlier) {
    mEarlier.clear();
    const ShownKinds before(earlier);
    // Both sides must know their kinds, or every kind would look new or gone. The map was emptied
    // before this, so no sizes of a previous comparison remain.
    mActive = current.known() && before.known();
    if (!mActive) return;
    // A kind without files is left out, so that it counts as new if files of it turn up later.
    for (const ShownKinds::Kind& kind : before.kinds())
        if (kind.files > 0) mEarlier[kind.extension] = kind.size;
}

Growth KindComparison::growth(const FileExtension& extension, std::uint64_t size) const {
    if (!mActive) return {};
    const auto found = mEarlier.find(extension);
    return found == mEarlier.end() ? Growth{true, false, 0} : Growth::between(size, found->second);
}

// Ranks a new kind by its whole size: one of 500 bytes comes before one that grew from 1000 to
// 1300.
Growth KindComparison::sortGrowth(const FileExtension& extension, std::uint64_t size) const {
    const Growth value = growth(extension, size);
    return value.isNew ? Growth::between(size, 0) : value;
}

QStringList KindComparison::reportLines(const ShownKinds& current, std::size_t listed) const {
    std::uint64_t added = 0;
    std::uint64_t grown = 0;
    std::uint64_t shrunk = 0;
    std::uint64_t same = 0;
    std::vector<const ShownKinds::Kind*> grew;
    std::unordered_set<FileExtension, FileExtension::Hash> present;
    for (const ShownKinds::Kind& kind : current.kinds()) {
        if (kind.files == 0) continue;
        present.insert(kind.extension);
        const Growth change = growth(kind.extension, kind.size);
        // New is tested first, since a new kind carries a difference of 0 and would otherwise
        // count as unchanged.
        if (change.isNew)
            ++added;
        else if (change.shrank)
            ++shrunk;
        else if (change.bytes > 0)
            ++grown;
        else
            ++same;
        const Growth sorted = sortGrowth(kind.extension, kind.size);
        // New kinds enter the list too, unless their size is 0, so it can name kinds even when
        // none is counted as grown.
        if (!sorted.shrank && sorted.bytes > 0) grew.push_back(&kind);
    }
    // Largest growth first; equal growths by extension, so that the lines do not depend on the
    // order the walk met the kinds in.
    const auto larger = [this](const ShownKinds::Kind* a, const ShownKinds::Kind* b) {
        const auto ga = sortGrowth(a->extension, a->size).bytes;
        const auto gb = sortGrowth(b->extension, b->size).bytes;
        return ga != gb ? ga > gb : a->extension < b->extension;
    };
    const std::size_t named = std::min(listed, grew.size());
    // Only the first `named` places are put in order; nothing reads the rest.
    std::partial_sort(grew.begin(), grew.begin() + std::ptrdiff_t(named), grew.end(), larger);

    QStringList lines;
    lines << QStringLiteral("  新規:%1種類, 増加:%2種類, 減少:%3種類, 変化なし:%4種類")
                 .arg(added)
                 .arg(grown)
                 .arg(shrunk)
                 .arg(same);
    if (named > 0) lines << QStringLiteral("  増加の大きい種類:");
    // The value shown comes from growth(), not sortGrowth(), so that a new kind is passed on as
    // new and not as growth from zero.
    for (std::size_t i = 0; i < named; ++i)
        lines << QStringLiteral("    %1\t%2")
                     .arg(RowText::growth(growth(grew[i]->extension, grew[i]->size)),
                          extensionText(grew[i]->extension));

    // Kinds the earlier store had and no current file belongs to, largest earlier size first, then
    // by extension.
    std::vector<std::pair<FileExtension, std::uint64_t>> gone;
    for (const auto& [extension, size] : mEarlier)
        if (!present.contains(extension)) gone.emplace_back(extension, size);
    std::ranges::sort(gone, [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    lines << QStringLiteral("  消えた種類:%1種類").arg(gone.size());
    const std::size_t shown = std::min(listed, gone.size());
    for (std::size_t i = 0; i < shown; ++i)
        lines << QStringLiteral("    %1\t%2").arg(gone[i].second).arg(extensionText(gone[i].first));
    // With 25 kinds gone and 10 listed, this line accounts for the other 15.
    if (shown < gone.size()) lines << QStringLiteral("    ほか %1種類").arg(gone.size() - shown);
    return lines;
}

QString KindComparison::noKindsLine() {
    return QStringLiteral("  ﾌｧｲﾙの種類は比較できません (結果ﾌｧｲﾙに含まれていません)");
}

// An extension is raw name bytes, perhaps not UTF-8, so it becomes text through pathText().
QString KindComparison::extensionText(const FileExtension& extension) {
    if (extension.none()) return QStringLiteral("(拡張子なし)");
    std::string text = ".";
    text += extension.text();
    return SearchReport::pathText(text);
}

}  // namespace lumbrix
