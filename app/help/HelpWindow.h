#pragma once

#include <QUrl>
#include <QWidget>

#include "HelpTopics.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace lumbrix {

// The window the help is read in: the page on the right, with buttons for the contents and for
// going back and forward through the pages seen; on the left the topic search, a field whose
// matching topics are listed as the user types, and which opens the chosen one. It is an ordinary
// window beside the program's own, never modal, so the user can read while working. The pages take
// their colours from the palette the window is made with, so they read as well on a dark desktop.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows `page`, a page of the help resources, and remembers it in the back/forward history.
    void showPage(const QUrl& page);
    // Puts the input focus into the search field with its text selected, ready for new words.
    void focusSearch();

    QUrl currentPage() const;
    // The title of the page shown, as its <title> element gives it.
    QString currentTitle() const;

private:
    // Lists the topics that match `words`, or says that none does.
    void listMatches(const QString& words);
    // Marks the topic of `page`, the page shown now, in the list of matches, so that the list says
    // where the reader is (after F1, a link or Back as well); none is marked when it is not listed.
    // It takes the page from the browser's signal: the browser's own source() still names the
    // page before while the signal is delivered.
    void markShownTopic(const QUrl& page);
    void openChosenMatch();

    HelpTopics mTopics;
    QLineEdit* mSearchField;
    QListWidget* mMatches;
    QPushButton* mContentsButton;
    QPushButton* mBackButton;
    QPushButton* mForwardButton;
    QTextBrowser* mBrowser;
};

}  // namespace lumbrix
