/*
 * Turns Shift+F10 into the context-menu event of the Menu key: install() hangs one filter on the
 * widgets, and eventFilter() swaps the key press for that event.
 */
#include "ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace lumbrix {

ContextMenuKey::ContextMenuKey(QObject* owner) : QObject(owner) {}

void ContextMenuKey::install(QObject* owner, std::initializer_list<QWidget*> widgets) {
    auto* filter = new ContextMenuKey(owner);
    for (QWidget* widget : widgets) widget->installEventFilter(filter);
}

bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The modifiers must be Shift alone: Ctrl+Shift+F10 goes on to the widget as usual.
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at),
                           key->modifiers());
    QApplication::sendEvent(widget, &menu);
    // The key press ends here, so the widget does not handle F10 as well.
    return true;
}

}  // namespace lumbrix
