#pragma once

#include <QFont>

namespace lumbrix {

// The face every window of the program is drawn in: a proportional Japanese Gothic, asked for by
// family name with fallbacks, so that whichever of them the desktop has is used.
class UiFont {
public:
    // The Gothic face at `pixelSize` pixels (12 for every window's text).
    static QFont gothic(int pixelSize = 12);
    // The small Latin face of the progress dialog's status text.
    static QFont sansSerif(int pixelSize = 11);
};

}  // namespace lumbrix
