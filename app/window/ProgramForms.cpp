/*
 * Joins the main window to its dialogs and help, and builds the About box on demand.
 */
#include "ProgramForms.h"

namespace lumbrix {

ProgramForms::ProgramForms() {
    form1.attachDialogs(&form2, &form5, &help, [this]() -> TAboutDlg& { return aboutDlg(); });
}

TAboutDlg& ProgramForms::aboutDlg() {
    if (!mAboutDlg) mAboutDlg = std::make_unique<TAboutDlg>(&form1);
    return *mAboutDlg;
}

}  // namespace lumbrix
