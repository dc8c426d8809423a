#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "FileExtension.h"
#include "Growth.h"
#include "ShownKinds.h"

namespace lumbrix {

class ResultStore;

// Which kinds of file grew between earlier results and the current ones. Kinds are the same kind
// when their extensions are equal; only results whose kinds were counted take part (a results file
// of an older format has none, and then nothing is compared). Each current kind gets the growth of
// its total size, measured from the earlier results whatever was removed since (a removal shown
// on the page lowers the growth), or is new; an earlier kind without a file now is gone.
class KindComparison {
public:
    // Compares the kinds of `current` with those of the earlier store, replacing what an earlier
    // call found.
    void compare(const ShownKinds& current, const ResultStore& earlier);
    // Both sides had kinds to compare.
    bool active() const { return mActive; }

    // The growth of the kind of `extension`, whose total size is now `size`; a kind the earlier
    // results lack is new. Nothing for a comparison that is not active.
    Growth growth(const FileExtension& extension, std::uint64_t size) const;
    // The growth by which kinds sort: a new kind grew from nothing, by its size.
    Growth sortGrowth(const FileExtension& extension, std::uint64_t size) const;

    // The report's lines on `current` (as the comparison saw it): the counts, the kinds that grew
    // most and the kinds gone with their old sizes, at most `listed` of each.
    QStringList reportLines(const ShownKinds& current, std::size_t listed = 10) const;
    // The report's line when one side has no kinds (a results file of an older format).
    static QString noKindsLine();
    // An extension as the report and the pages show it: with its dot, "(拡張子なし)" for none.
    static QString extensionText(const FileExtension& extension);

private:
    bool mActive = false;
    // Each earlier kind's total size.
    std::unordered_map<FileExtension, std::uint64_t, FileExtension::Hash> mEarlier;
};

}  // namespace lumbrix
