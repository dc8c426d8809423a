/*
 * Each function makes one child control of the given parent and finishes its name, place and
 * spoken name before handing it back.
 */
#include "DialogControls.h"

#include <QCheckBox>
#include <QPushButton>

namespace lumbrix {

QPushButton* DialogControls::button(const QString& objectName, const QString& caption,
                                    QRect geometry, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // remove() edits in place, so it works on a copy of the caption: "編集(&E)" is announced as
    // "編集(E)".
    button->setAccessibleName(QString(caption).remove(u'&'));
    return button;
}

QCheckBox* DialogControls::checkBox(const QString& objectName, const QString& caption,
                                    QRect geometry, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setChecked(checked);
    box->setAccessibleName(QString(caption).remove(u'&'));
    return box;
}

}  // namespace lumbrix
