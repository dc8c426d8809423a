/*
 * Builds fonts from lists of family names, sized in pixels so that the text keeps its size
 * whatever the screen's DPI.
 */
#include "UiFont.h"

#include <QStringList>

namespace lumbrix {

QFont UiFont::gothic(int pixelSize) {
    QFont font;
    // Qt tries the families in this order, so the generic name stays last.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPA Pゴシック"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("VL PGothic"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    return font;
}

QFont UiFont::sansSerif(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace lumbrix
