// Lumbrix: finds the large files on this computer.

#include <QSettings>

#include "ApplicationSetup.h"
#include "HelpKeyFilter.h"
#include "LeavableTask.h"
#include "LumbrixApplication.h"
#include "ProgramForms.h"
#include "SizeUnitsOption.h"
#include "WindowMemory.h"

namespace {

// The program itself; every owner of a task (the window's run, its pages and dialogs) is gone
// when it returns.
int runProgram(lumbrix::LumbrixApplication& application, int argc, char** argv) {
    lumbrix::ProgramForms forms;
    forms.form1.sizeUnits().restore();
    // Folders named on the command line (a desktop's "open with" passes them so) join the target
    // list, the last of them selected. Qt has taken its own options out of argv by now.
    for (const QByteArray& folder :
         lumbrix::TForm1::namedFolders(std::vector<std::string>(argv + 1, argv + argc)))
        forms.form1.selectSearchFolder(folder);
    lumbrix::HelpKeyFilter helpKeys(forms.help);
    application.installEventFilter(&helpKeys);

    // The window comes back as it was left: its size, place and columns.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("lumbrix"),
                       QStringLiteral("lumbrix"));
    lumbrix::WindowMemory memory(forms.form1, settings);
    QObject::connect(&forms.form1, &lumbrix::TForm1::firstFrameDrawn, &application,
                     &lumbrix::ApplicationSetup::applyIcon);
    forms.form1.show();
    return QApplication::exec();
}

}  // namespace

// A task left behind (a search, a file call), blocked in the kernel on a dead network mount, may
// wake up at any time, even while the application object and the statics are destroyed; with such a
// thread about, the program ends at once instead (see LeavableTask).
int main(int argc, char** argv) {
    lumbrix::LumbrixApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);
    return lumbrix::LeavableTask::endProgram(runProgram(application, argc, argv));
}
