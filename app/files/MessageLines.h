#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

namespace lumbrix {

// The text of a question or a message laid out in lines by the program, broken where a Japanese
// reader expects: at spaces, between full-width characters (kana, kanji, full-width punctuation)
// but not before a closing mark, a small kana or the long-vowel mark, nor after an opening one;
// in a path after a '/', between its components. It never breaks inside a run of half-width
// katakana ("ﾌｧｲﾙ", "ﾊｰﾄﾞﾘﾝｸ") or a Latin word or number. Qt's own line breaking of a message box
// breaks between any two kana, the half-width ones included, and takes a whole path for one word,
// which it then cuts anywhere. Only a word longer than a line (a very long name) is cut where the
// line ends.
class MessageLines {
public:
    // `text` with line breaks put in so that no line is wider than `width` in `metrics`; its own
    // line breaks stay, and a space where a line is broken goes.
    static QString broken(const QString& text, const QFontMetrics& metrics, int width);
    // The same for a message box's text in `box`'s face, as wide as a message box shows a line
    // on its screen without breaking it again.
    static QString forBox(const QWidget& box, const QString& text);
    // Whether a line may break between `before` and `after`.
    static bool breakable(QChar before, QChar after);
};

}  // namespace lumbrix
