#include "MessageLines.h"

#include <QFontMetrics>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace lumbrix {

namespace {

// A line of a message box: at most 36 full-width characters. A message box breaks its text again
// once the box would be wider than half its screen or 500 pixels; its icon and margins take about
// 80 of them beside the text.
constexpr int kLineCharacters = 36;
constexpr int kMostBox = 500;
constexpr int kBoxBeside = 80;

enum class Kind { Space, Slash, HalfKana, Wide, Other };

Kind kindOf(QChar character) {
    const char16_t code = character.unicode();
    if (character.isSpace()) return Kind::Space;
    if (code == u'/') return Kind::Slash;
    // Half-width katakana, their sound marks and the long-vowel mark.
    if (code >= 0xFF66 && code <= 0xFF9F) return Kind::HalfKana;
    // Kana, kanji and their punctuation, and the full-width forms.
    if ((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
        (code >= 0xFF01 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6))
        return Kind::Wide;
    return Kind::Other;
}

// Marks a line never starts with: closing brackets and punctuation, small kana, the long-vowel
// mark and the sound marks (full and half width).
bool closing(QChar character) {
    static const QString marks = QStringLiteral(
        ")]}>'\",.:;?!"
        "、。，．）］｝」』】〉》？！：；ー〜ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        "ｧｨｩｪｫｯｬｭｮｰﾞﾟ､｡｣");
    return marks.contains(character);
}

// Marks a line never ends with: opening brackets.
bool opening(QChar character) {
    static const QString marks = QStringLiteral("([{<（［｛「『【〈《｢");
    return marks.contains(character);
}

}  // namespace

bool MessageLines::breakable(QChar before, QChar after) {
    const Kind first = kindOf(before);
    const Kind second = kindOf(after);
    if (second == Kind::Space) return false;
    if (first == Kind::Space) return true;
    if (closing(after) || opening(before)) return false;
    if (first == Kind::Slash) return true;
    return first == Kind::Wide || second == Kind::Wide;
}

QString MessageLines::broken(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // Where each character stands in a path: from a '/' that starts a word up to the next
        // space. A path breaks after its '/' first; elsewhere in it only where no '/' is left.
        std::vector<bool> inPath(std::size_t(paragraph.size()), false);
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            const bool starts =
                paragraph[i] == u'/' &&
                (i == 0 || paragraph[i - 1].isSpace() || opening(paragraph[i - 1]) ||
                 paragraph[i - 1] == u'\'' || paragraph[i - 1] == u'"');
            inPath[std::size_t(i)] =
                starts || (i > 0 && inPath[std::size_t(i - 1)] && !paragraph[i].isSpace());
        }
        qsizetype start = 0;  // where the line being filled starts in the paragraph
        qsizetype good = -1;  // the last place it may break well, in the paragraph
        qsizetype poor = -1;  // the last place it may break inside a path's name
        for (qsizetype i = 1; i <= paragraph.size(); ++i) {
            if (i - start >= 2 &&
                metrics.horizontalAdvance(paragraph.mid(start, i - start)) > width) {
                // The line is full: it ends at its last good break, or its last break inside a
                // name, or, in a word longer than a line, before its last character.
                const qsizetype end = good > start ? good : poor > start ? poor : i - 1;
                lines << paragraph.mid(start, end - start).trimmed();
                start = end;
                while (start < i - 1 && paragraph[start].isSpace()) ++start;
            }
            if (i < paragraph.size() && breakable(paragraph[i - 1], paragraph[i])) {
                const bool withinName = inPath[std::size_t(i - 1)] && inPath[std::size_t(i)] &&
                                        paragraph[i - 1] != u'/';
                (withinName ? poor : good) = i;
            }
        }
        lines << paragraph.mid(start);
    }
    return lines.join(u'\n');
}

QString MessageLines::forBox(const QWidget& box, const QString& text) {
    const QFontMetrics metrics = box.fontMetrics();
    int width = metrics.horizontalAdvance(QChar(u'あ')) * kLineCharacters;
    if (const QScreen* screen = box.screen())
        width = std::min(width,
                         std::min(kMostBox, screen->availableGeometry().width() / 2) - kBoxBeside);
    return broken(text, metrics, width);
}

}  // namespace lumbrix
