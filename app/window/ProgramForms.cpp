/*
 * Joins the dialogs to the main window once all exist.
 */
#include "ProgramForms.h"

namespace lumbrix {

ProgramForms::ProgramForms() { form1.attachDialogs(&form2, &form5, &help, &aboutDlg); }

}  // namespace lumbrix
