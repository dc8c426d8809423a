#pragma once

#include <QStringView>
#include <Qt>
#include <span>

namespace lumbrix {

// Which of the main window's result lists: ListView1 shows every listed file with its size;
// ListView2 shows the files whose size on disk was measured, with the ratio of the two; the
// duplicates page's list shows the listed files that are copies of each other, by group.
enum class ResultList { Sizes, Compressed, Duplicates };

// The column tables of both result lists. The position of a column in its table is its 0-based
// header index; its 1-based number is what the sort keys hold. Other parts of the window rely on
// this layout (which column holds the location), so it is defined once, here.
class ResultColumns {
public:
    // What a column shows, and so how it is formatted and compared.
    enum class Field { Name, Size, DiskSize, Ratio, Location, Growth, Group, Kind, Modified };

    struct Column {
        QStringView caption;
        int width;  // pixels
        Qt::Alignment alignment;
        Field field;
    };

    static std::span<const Column> of(ResultList list);
    // The column both lists add at their end while they are compared with earlier results.
    static const Column& growth();
};

}  // namespace lumbrix
