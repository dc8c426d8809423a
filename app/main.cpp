// Lumbrix: finds the large files on this computer.

#include "ApplicationSetup.h"
#include "HelpKeyFilter.h"
#include "LumbrixApplication.h"
#include "ProgramForms.h"

int main(int argc, char** argv) {
    lumbrix::LumbrixApplication application(argc, argv);
    lumbrix::ApplicationSetup::apply(application);

    lumbrix::ProgramForms forms;
    // Folders named on the command line (a desktop's "open with" passes them so) join the target
    // list, the last of them selected. Qt has taken its own options out of argv by now.
    for (const QByteArray& folder :
         lumbrix::TForm1::namedFolders(std::vector<std::string>(argv + 1, argv + argc)))
        forms.form1.selectSearchFolder(folder);
    lumbrix::HelpKeyFilter helpKeys(forms.help);
    application.installEventFilter(&helpKeys);

    forms.form1.show();
    return QApplication::exec();
}
