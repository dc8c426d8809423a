#pragma once

#include "HelpSystem.h"
#include "TAboutDlg.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"

namespace lumbrix {

// The program's forms, made in the order the program has always made them (the main window, the
// settings dialog, the About box, the progress dialog) and joined to the main window, with the help
// it opens. Each lives as long as this object; nothing is shown yet.
class ProgramForms {
public:
    ProgramForms();
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;

    TForm1 form1;
    TForm2 form2{&form1};
    TAboutDlg aboutDlg{&form1};
    TForm5 form5{form1.searchJob(), &form1};
    HelpSystem help{&form1};
};

}  // namespace lumbrix
