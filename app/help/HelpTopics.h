#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace lumbrix {

// The help pages compiled into the program: a contents page and one topic page per help context
// number. A window, dialog or control names its topic by that number (10 the main window, 100 the
// search-target list, 110 and 120 the two result lists, 130 the report, 140 the settings dialog).
// Making a catalogue reads every topic once from the resources, so that the topic search can look
// through their text as fast as the user types.
class HelpTopics {
public:
    struct Topic {
        int context = 0;
        QUrl page;
        QString title;
        QString foldedText;  // the page's text as a search compares it (see find())
    };

    HelpTopics();

    static QUrl contentsPage();
    // The page of a help context number; the contents page for a number that has no topic, so a
    // request never ends on an empty window.
    static QUrl pageFor(int context);
    // The context number of a topic page; 0 for the contents page and any other page.
    static int contextOf(const QUrl& page);

    // Every topic, in the order of the contents page.
    const QList<Topic>& topics() const { return mTopics; }
    // The topics whose text holds every blank-separated word of `words`, in the order of the
    // contents page; every topic when `words` is blank. Letter case does not matter, and neither
    // does the width of kana and Latin letters (the pages quote the program's half-width
    // katakana, while a user is as likely to type them in full width) nor katakana for hiragana
    // (the program asks about the ごみ箱 where the desktop may say ゴミ箱).
    QList<Topic> find(const QString& words) const;

private:
    QList<Topic> mTopics;
};

}  // namespace lumbrix
