// Lumbrix: finds the large files on this computer.

#include <QApplication>

#include "HelpKeyFilter.h"
#include "HelpSystem.h"
#include "TAboutDlg.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintor Lumbrix - G"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrix.svg")));

    // The forms in the order the program has always made them; each lives until the end.
    lumbrix::TForm1 form1;
    lumbrix::TForm2 form2(&form1);
    lumbrix::TAboutDlg aboutDlg(&form1);
    lumbrix::TForm5 form5(form1, &form1);
    lumbrix::HelpSystem help(&form1);
    form1.attachDialogs(&form2, &form5, &help, &aboutDlg);
    lumbrix::HelpKeyFilter helpKeys(help);
    application.installEventFilter(&helpKeys);

    form1.show();
    return QApplication::exec();
}
