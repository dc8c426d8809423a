#pragma once

#include <QDialog>
#include <QStringList>

#include "ExclusionPatterns.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace lumbrix {

class ExclusionPage;
class UpDown;

// The settings dialog ("環境"): which kinds of volume a whole-computer run searches besides fixed
// ones, whether files at or below a size limit are left out and that limit in MB, whether sizes
// on disk are measured, and what a run leaves out (its own page: patterns and folders tagged as
// caches). It lives as long as the program and is only ever hidden.
//
// The controls are the editing copy; the committed settings live in private fields. OK commits
// the controls; every close, OK included, then writes the committed settings back into the
// controls and brings the first page to the front. So whenever the dialog is closed, the controls
// show the committed settings; a run takes them as a value (settings()). OK commits nothing while
// a pattern is refused: the dialog stays open on the exclusions page, the pattern selected and its
// reason shown.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    // The committed settings.
    struct Settings {
        bool searchCdRom = false;
        bool searchRemovable = false;
        bool searchNetwork = false;
        bool wantCompressed = false;
        bool skipSmall = false;
        int limitMegabytes = 0;
        ExclusionPatterns exclusions;
        bool excludeCaches = false;
    };

    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    Settings settings() const;

    // Every way of closing (OK, Cancel, Esc, the close box) ends here.
    void done(int result) override;

    QTabWidget* PageControl1;
    QWidget* TabSheet2;
    QWidget* TabSheet1;
    ExclusionPage* TabSheet3;
    QCheckBox* ChkBoxCDROM;
    QCheckBox* ChkBoxREMOVABLE;
    QCheckBox* ChkBoxREMOTE;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QCheckBox* ChkBoxCompressed;
    QCheckBox* ChkBoxSkip;
    QLineEdit* EdtLimit;
    QLabel* Label1;
    UpDown* UpDown1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void ButtonOKClick();
    void ButtonCancelClick();
    // Puts the limit box through the limit rule when the focus moves from it to another control
    // of the dialog; nothing is committed.
    void EdtLimitExit();
    void focusMoved(QWidget* from, QWidget* to);

    void CommitSettings();
    void RevertControls();

    bool FCDROM = false;
    bool FREMOVABLE = false;
    bool FREMOTE = false;
    bool FCompressed = false;
    bool FSkip = false;
    int FLimit = 0;
    QStringList FExclusions;
    ExclusionPatterns FExclusionPatterns;
    bool FExcludeCaches = false;

    QMetaObject::Connection mFocusWatch;
};

}  // namespace lumbrix
