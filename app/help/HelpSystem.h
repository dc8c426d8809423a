#pragma once

#include <QPointer>
#include <QUrl>

class QWidget;

namespace lumbrix {

class HelpWindow;

// The help as the rest of the program asks for it: the contents, the topic search, or the topic
// of a help context number. One help window serves every request; it is made on the first one,
// then shown again and raised, and never blocks the program. While a modal dialog is open the
// window moves under it, since Qt blocks every window outside a modal dialog and the user who
// pressed F1 there must still be able to scroll and click the help.
class HelpSystem {
public:
    // `owner` is the program's main window: the help window stands above it and closes with it.
    explicit HelpSystem(QWidget* owner = nullptr);
    ~HelpSystem();
    HelpSystem(const HelpSystem&) = delete;
    HelpSystem& operator=(const HelpSystem&) = delete;

    void showContents();
    // Shows the help window with the input focus in its topic search.
    void showSearch();
    // Shows the topic of `context`; the contents page when no topic has that number.
    void showTopic(int context);

    // The help window, or nullptr before the first request.
    HelpWindow* window() const;
    // The page shown in the help window; empty before the first request.
    QUrl shownPage() const;

private:
    HelpWindow* present();

    QPointer<QWidget> mOwner;
    QPointer<HelpWindow> mWindow;
};

}  // namespace lumbrix
