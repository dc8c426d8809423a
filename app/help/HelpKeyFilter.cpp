#include "HelpKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "HelpSystem.h"

namespace lumbrix {

namespace {

// The walk stops at the window: a dialog that names no topic of its own has none, rather than
// borrowing the topic of the window that opened it.
int helpContextOf(const QWidget* widget) {
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        bool isNumber = false;
        const int context = widget->property("helpContext").toInt(&isNumber);
        if (isNumber && context > 0) return context;
    }
    return 0;
}

}  // namespace

HelpKeyFilter::HelpKeyFilter(HelpSystem& help, QObject* parent) : QObject(parent), mHelp(help) {}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            const QWidget* start = QApplication::focusWidget();
            if (!start) start = QApplication::activeWindow();
            if (const int context = helpContextOf(start); context > 0) {
                mHelp.showTopic(context);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumbrix
