// Lumbrix: finds the large files on this computer.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "HelpKeyFilter.h"
#include "ProgramForms.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintor Lumbrix - G"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrix.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Lumbrix"));

    // The window speaks Japanese whatever the locale, so Qt's own texts (the folder dialog, the
    // context menus of edit fields) do too, where Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    lumbrix::ProgramForms forms;
    lumbrix::HelpKeyFilter helpKeys(forms.help);
    application.installEventFilter(&helpKeys);

    forms.form1.show();
    return QApplication::exec();
}
