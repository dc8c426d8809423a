#pragma once

#include <QObject>
#include <initializer_list>

class QWidget;

namespace lumbrix {

// Opens a widget's context menu from Shift+F10, as the Menu key opens it: desktops take both, and
// Qt turns only the Menu key into a context-menu event. The event sent is the one Qt makes for the
// Menu key: a keyboard one, at the centre of the widget's cursor rectangle (a view's current item,
// an edit's text cursor, the map's mark), so the widget opens its menu as it does for that key.
class ContextMenuKey : public QObject {
public:
    // Watches each of `widgets` from now on, with one filter owned by `owner`.
    static void install(QObject* owner, std::initializer_list<QWidget*> widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ContextMenuKey(QObject* owner);
};

}  // namespace lumbrix
