// Lumbrix: finds the large files on this computer.

#include "HelpKeyFilter.h"
#include "LumbrixApplication.h"
#include "ProgramForms.h"

int main(int argc, char** argv) {
    lumbrix::LumbrixApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintor Lumbrix - G"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrix.svg")));

    lumbrix::ProgramForms forms;
    lumbrix::HelpKeyFilter helpKeys(forms.help);
    application.installEventFilter(&helpKeys);

    forms.form1.show();
    return QApplication::exec();
}
