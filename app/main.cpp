// Lumbrix: finds the large files on this computer.

#include <QApplication>

#include "HelpKeyFilter.h"
#include "ProgramForms.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintor Lumbrix - G"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrix.svg")));

    lumbrix::ProgramForms forms;
    lumbrix::HelpKeyFilter helpKeys(forms.help);
    application.installEventFilter(&helpKeys);

    forms.form1.show();
    return QApplication::exec();
}
