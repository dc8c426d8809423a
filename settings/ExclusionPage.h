#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumbrix {

class ExclusionPatterns;

// The settings dialog's "除外" page: the patterns of what a run leaves out, one a line in a list
// that is edited in place (add, edit, remove), and whether folders tagged as caches are left out.
// A pattern the run would refuse is marked as soon as it is written, with its reason under the
// list, and keeps the dialog from committing (see compile()). Like the dialog's other controls,
// the page is the editing copy: the dialog keeps what is committed.
class ExclusionPage : public QWidget {
    Q_OBJECT
public:
    explicit ExclusionPage(QWidget* parent = nullptr);

    // Shows `patterns` and the cache switch as committed, with no refusal marked.
    void showCommitted(const QStringList& patterns, bool excludeCaches);
    QStringList patternTexts() const;
    bool excludeCaches() const;
    // Compiles the listed patterns into `into`. false at the first one refused: it is then the
    // list's current item and its reason is shown under the list.
    bool compile(ExclusionPatterns& into);

    QLabel* Label2;
    QListWidget* ListPatterns;
    QPushButton* ButtonAdd;
    QPushButton* ButtonEdit;
    QPushButton* ButtonDelete;
    QLabel* LabelRefusal;
    QCheckBox* ChkBoxCaches;

private:
    void ButtonAddClick();
    void ButtonEditClick();
    void ButtonDeleteClick();
    // An edit that leaves a line empty removes it: an empty pattern means nothing.
    void editorClosed();
    // Marks every refused pattern and shows the first one's reason; returns its row, or -1.
    int markRefusals();
    void enableButtons();
    QListWidgetItem* addItem(const QString& text);
};

}  // namespace lumbrix
