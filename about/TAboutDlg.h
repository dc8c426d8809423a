#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace lumbrix {

class TLinkLabel;

// The About box: the program's icon, title and version, a notice with the contact's link (a mail
// to the support address) and the home page's link. Enter, Esc, the OK button and the close box
// all close it; it changes nothing elsewhere. It is shown centred on the screen every time.
class TAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    QFrame* Panel1;
    QPushButton* Button1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    TLinkLabel* LinkLabel1;
    QLabel* Label3;
    // The licence, below the links.
    QLabel* Label4;
    TLinkLabel* LinkLabel2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
};

}  // namespace lumbrix
