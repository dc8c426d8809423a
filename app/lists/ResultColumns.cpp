/*
 * Defines the columns each result list starts with, as constant tables of captions, widths,
 * alignments and fields. of() picks a table by list, while the growth column stands apart because
 * the list model appends it to its own copy only during a comparison. The tables have static
 * storage, so the spans and references handed out stay valid while the program runs.
 */
#include "ResultColumns.h"

#include <array>

namespace lumbrix {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

constexpr std::array kFileSizeColumns = {
    ResultColumns::Column{u"名前", 128, kLeft, ResultColumns::Field::Name},
    ResultColumns::Column{u"ｻｲｽﾞ", 64, kRight, ResultColumns::Field::Size},
    ResultColumns::Column{u"場所", 161, kLeft, ResultColumns::Field::Location},
};

// Reordering entries changes what a sort key means: key 3 is index 2, which is Size here but
// Location in the table above.
constexpr std::array kCompressedSizeColumns = {
    ResultColumns::Column{u"名前", 128, kLeft, ResultColumns::Field::Name},
    ResultColumns::Column{u"圧縮ｻｲｽﾞ", 64, kRight, ResultColumns::Field::DiskSize},
    ResultColumns::Column{u"ｻｲｽﾞ", 64, kRight, ResultColumns::Field::Size},
    ResultColumns::Column{u"%", 40, kRight, ResultColumns::Field::Ratio},
    ResultColumns::Column{u"場所", 57, kLeft, ResultColumns::Field::Location},
};

constexpr std::array kDuplicateColumns = {
    ResultColumns::Column{u"ｸﾞﾙｰﾌﾟ", 48, kRight, ResultColumns::Field::Group},
    ResultColumns::Column{u"名前", 128, kLeft, ResultColumns::Field::Name},
    ResultColumns::Column{u"ｻｲｽﾞ", 64, kRight, ResultColumns::Field::Size},
    ResultColumns::Column{u"種類", 40, kLeft, ResultColumns::Field::Kind},
    ResultColumns::Column{u"更新日時", 104, kRight, ResultColumns::Field::Modified},
    ResultColumns::Column{u"場所", 97, kLeft, ResultColumns::Field::Location},
};

constexpr ResultColumns::Column kGrowth{u"増減", 80, kRight, ResultColumns::Field::Growth};

}  // namespace

std::span<const ResultColumns::Column> ResultColumns::of(ResultList list) {
    if (list == ResultList::Sizes) return kFileSizeColumns;
    if (list == ResultList::Duplicates) return kDuplicateColumns;
    // Compressed has no test of its own, so a list added to the enum would get these columns too.
    return kCompressedSizeColumns;
}

const ResultColumns::Column& ResultColumns::growth() { return kGrowth; }

}  // namespace lumbrix
