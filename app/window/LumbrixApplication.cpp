#include "LumbrixApplication.h"

#include <QMessageBox>
#include <exception>
#include <new>

namespace lumbrix {

LumbrixApplication::LumbrixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LumbrixApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        showEscaped(QStringLiteral("ﾒﾓﾘが足りません"));
    } catch (const std::exception& error) {
        showEscaped(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showEscaped(QStringLiteral("予期しないｴﾗｰが発生しました"));
    }
    return false;
}

// Shown from the event loop, not from inside the handler that failed: that handler's window may be
// half way through a paint or a layout.
void LumbrixApplication::showEscaped(const QString& what) {
    QMetaObject::invokeMethod(
        this,
        [what] {
            QMessageBox::critical(QApplication::activeWindow(),
                                  QStringLiteral("Vintor Lumbrix - G"), what);
        },
        Qt::QueuedConnection);
}

}  // namespace lumbrix
