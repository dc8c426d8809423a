#pragma once

#include <memory>

#include "HelpSystem.h"
#include "TAboutDlg.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"

namespace lumbrix {

// The program's forms, made in the order the program has always made them (the main window, the
// settings dialog, the progress dialog) and joined to the main window, with the help it opens and
// the About box. Each lives as long as this object; nothing is shown yet. The About box is made the
// first time it is asked for: it has fonts and a picture of its own that the window's first frame
// should not wait for.
class ProgramForms {
public:
    ProgramForms();
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;

    TForm1 form1;
    TForm2 form2{&form1};
    TForm5 form5{form1.searchJob(), &form1};
    HelpSystem help{&form1};

    // The About box, made on the first call.
    TAboutDlg& aboutDlg();

private:
    // Declared after the main window it stands above, so it goes first.
    std::unique_ptr<TAboutDlg> mAboutDlg;
};

}  // namespace lumbrix
