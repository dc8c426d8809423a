/*
 * Builds the page, lets the patterns be edited in the list itself and passes them on as plain
 * texts or as one compiled set. The list widget is the sole store of the texts: patternTexts(),
 * compile() and markRefusals() each read its rows afresh. The end of an edit and a deletion both
 * lead to markRefusals(), which recolours the rows and the reason below them, and to
 * enableButtons(), which follows the current row.
 */
#include "ExclusionPage.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "DialogControls.h"
#include "ExclusionPatterns.h"

namespace lumbrix {

namespace {

// Why `text` is refused as a pattern, empty when it is not: the scanner's words, shown beside the
// pattern marked.
QString refusal(const QString& text) {
    // The same UTF-8 conversion as in compile(), so the mark and the compilation judge the same
    // bytes.
    return QString::fromStdString(ExclusionPatterns::refusal(text.toUtf8().toStdString()));
}

}  // namespace

ExclusionPage::ExclusionPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    setAccessibleName(QStringLiteral("除外"));

    ListPatterns = new QListWidget(this);
    ListPatterns->setObjectName(QStringLiteral("ListPatterns"));
    ListPatterns->setGeometry(8, 22, 170, 66);
    ListPatterns->setAccessibleName(QStringLiteral("除外するﾊﾟﾀｰﾝ"));
    ListPatterns->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed);

    Label2 = new QLabel(QStringLiteral("除外するﾊﾟﾀｰﾝ(&P):"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 6, 170, 14);
    // The list has no caption of its own, so the label's Alt+P moves the focus to it.
    Label2->setBuddy(ListPatterns);

    ButtonAdd = DialogControls::button(QStringLiteral("ButtonAdd"), QStringLiteral("追加(&A)"),
                           QRect(184, 22, 70, 21), this);
    ButtonEdit = DialogControls::button(QStringLiteral("ButtonEdit"), QStringLiteral("編集(&E)"),
                            QRect(184, 45, 70, 21), this);
    ButtonDelete = DialogControls::button(QStringLiteral("ButtonDelete"), QStringLiteral("削除(&D)"),
                              QRect(184, 68, 70, 21), this);

    // Fills the gap between the list, which ends at 22 + 66 = 88, and the check box at 118; long
    // reasons wrap inside its 26 pixels.
    LabelRefusal = new QLabel(this);
    LabelRefusal->setObjectName(QStringLiteral("LabelRefusal"));
    LabelRefusal->setGeometry(8, 90, 246, 26);
    LabelRefusal->setWordWrap(true);
    LabelRefusal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelRefusal->setAccessibleName(QStringLiteral("使えないﾊﾟﾀｰﾝ"));
    QPalette palette = LabelRefusal->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    LabelRefusal->setPalette(palette);

    ChkBoxCaches = new QCheckBox(QStringLiteral("CACHEDIR.TAGのあるﾌｫﾙﾀﾞを除外する(&T)"), this);
    ChkBoxCaches->setObjectName(QStringLiteral("ChkBoxCaches"));
    ChkBoxCaches->setGeometry(8, 118, 246, 17);
    ChkBoxCaches->setAccessibleName(QStringLiteral("CACHEDIR.TAGのあるﾌｫﾙﾀﾞを除外する"));

    connect(ButtonAdd, &QPushButton::clicked, this, &ExclusionPage::ButtonAddClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &ExclusionPage::ButtonEditClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &ExclusionPage::ButtonDeleteClick);
    connect(ListPatterns, &QListWidget::itemChanged, this, &ExclusionPage::markRefusals);
    connect(ListPatterns, &QListWidget::currentItemChanged, this, &ExclusionPage::enableButtons);
    // An edit given up with Escape changes no item and so signals no itemChanged; the delegate's
    // closeEditor comes either way, which lets editorClosed() drop a line added but never written.
    connect(ListPatterns->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &ExclusionPage::editorClosed);
    enableButtons();
}

void ExclusionPage::showCommitted(const QStringList& patterns, bool excludeCaches) {
    ListPatterns->clear();
    for (const QString& pattern : patterns) addItem(pattern);
    ChkBoxCaches->setChecked(excludeCaches);
    // Needed for an empty list too: clearing signals no itemChanged, so the reason of an earlier
    // pattern would stay on show.
    markRefusals();
    enableButtons();
}

QStringList ExclusionPage::patternTexts() const {
    QStringList texts;
    for (int row = 0; row < ListPatterns->count(); ++row) texts << ListPatterns->item(row)->text();
    return texts;
}

bool ExclusionPage::excludeCaches() const { return ChkBoxCaches->isChecked(); }

// Builds a local set and moves it out after the last row, so a refusal halfway leaves `into` as it
// was.
bool ExclusionPage::compile(ExclusionPatterns& into) {
    ExclusionPatterns patterns;
    std::string error;
    for (int row = 0; row < ListPatterns->count(); ++row) {
        if (!patterns.add(ListPatterns->item(row)->text().toUtf8().toStdString(), error)) {
            markRefusals();
            // markRefusals() has released its signal block by now, so this selection still reaches
            // enableButtons().
            ListPatterns->setCurrentRow(row);
            return false;
        }
    }
    into = std::move(patterns);
    return true;
}

void ExclusionPage::ButtonAddClick() {
    QListWidgetItem* item = addItem(QString());
    ListPatterns->setCurrentItem(item);
    ListPatterns->setFocus();
    // The new line is empty until the editor commits; editorClosed() removes it if it stays so.
    ListPatterns->editItem(item);
}

void ExclusionPage::ButtonEditClick() {
    if (QListWidgetItem* item = ListPatterns->currentItem()) {
        ListPatterns->setFocus();
        ListPatterns->editItem(item);
    }
}

void ExclusionPage::ButtonDeleteClick() {
    // Deleting the item also takes it out of the list, and with no current item it does nothing. A
    // removal is not an itemChanged, hence the explicit marking after it.
    delete ListPatterns->currentItem();
    markRefusals();
    enableButtons();
}

void ExclusionPage::editorClosed() {
    // Runs from the end because a deletion shifts the later rows up: with "a", "", "" it removes
    // row 2, then row 1, while a forward loop would step over the second empty one.
    for (int row = ListPatterns->count() - 1; row >= 0; --row)
        if (ListPatterns->item(row)->text().isEmpty()) delete ListPatterns->item(row);
    markRefusals();
    enableButtons();
}

int ExclusionPage::markRefusals() {
    // Marking changes the items, which signals itemChanged again: mark once, quietly.
    const QSignalBlocker quiet(ListPatterns);
    int first = -1;
    for (int row = 0; row < ListPatterns->count(); ++row) {
        QListWidgetItem* item = ListPatterns->item(row);
        // A line still empty is one being written: the edit's end removes it.
        const QString reason = item->text().isEmpty() ? QString() : refusal(item->text());
        item->setToolTip(reason);
        // Accepted lines get the page's text colour back, which undoes the red of a pattern since
        // corrected.
        item->setForeground(reason.isEmpty() ? palette().text() : QBrush(Qt::darkRed));
        // Later refusals are coloured and get their tooltip, but the label keeps the first: with
        // rows 1 and 3 refused, it shows row 1's reason and 1 is returned.
        if (!reason.isEmpty() && first < 0) {
            first = row;
            LabelRefusal->setText(reason);
            LabelRefusal->setToolTip(QStringLiteral("ﾊﾟﾀｰﾝ \"%1\" は使えません").arg(item->text()));
        }
    }
    if (first < 0) {
        LabelRefusal->clear();
        LabelRefusal->setToolTip(QString());
    }
    return first;
}

void ExclusionPage::enableButtons() {
    const bool current = ListPatterns->currentItem() != nullptr;
    ButtonEdit->setEnabled(current);
    ButtonDelete->setEnabled(current);
}

QListWidgetItem* ExclusionPage::addItem(const QString& text) {
    auto* item = new QListWidgetItem(text, ListPatterns);
    // Items are not editable by default, and editItem() would open no editor. The item is already
    // in the list here, so this change signals itemChanged and the text is judged at once.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

}  // namespace lumbrix
