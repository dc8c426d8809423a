#pragma once

#include <QApplication>

namespace lumbrix {

// The program's application object. An exception that escapes an event handler (std::bad_alloc
// while sorting millions of rows, say) is shown in a message box and the program goes on with its
// windows and lists as they are, instead of Qt ending the process.
class LumbrixApplication : public QApplication {
    Q_OBJECT
public:
    LumbrixApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showEscaped(const QString& what);
};

}  // namespace lumbrix
