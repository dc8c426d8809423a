#include "ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "UiFont.h"

namespace lumbrix {

void ApplicationSetup::apply(QApplication& application) {
    // The program sets no display name: Qt adds one to every title the window manager shows
    // ("環境 — ..."), and each window's title is designed whole. The main window's title names the
    // program, as the task bar shows it.
    QApplication::setApplicationName(QStringLiteral("lumbrix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Lumbrix"));
    // The desktop may give menus and message boxes faces of their own; ours are the window's.
    QApplication::setFont(UiFont::gothic(12));
    for (const char* kind : {"QMenu", "QMenuBar", "QMessageBox"})
        QApplication::setFont(UiFont::gothic(12), kind);

    // The window speaks Japanese whatever the locale, so Qt's own texts (standard buttons, the
    // context menus of edit fields) do too, where Qt's translations are installed.
    auto* qtTexts = new QTranslator(&application);
    if (qtTexts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

void ApplicationSetup::applyIcon() {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumbrix.svg")));
}

}  // namespace lumbrix
