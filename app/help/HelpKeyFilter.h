#pragma once

#include <QObject>

namespace lumbrix {

class HelpSystem;

// Context help on F1 across the whole program. Installed on the application, it sees every key
// press before any widget does. On F1 without modifiers it starts at the widget with the input
// focus (or the active window when nothing has focus) and walks up to the nearest widget whose
// dynamic property "helpContext" holds a number above 0, without leaving that widget's window;
// it then shows that topic and consumes the key. When no widget on the way names a topic, F1
// goes on to the widgets as usual.
//
// Widgets name their topic with setProperty("helpContext", 140).
class HelpKeyFilter : public QObject {
    Q_OBJECT

public:
    // `help` must outlive the filter.
    explicit HelpKeyFilter(HelpSystem& help, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpSystem& mHelp;
};

}  // namespace lumbrix
