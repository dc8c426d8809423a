#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;

namespace lumbrix {

// The settings dialog's controls, placed where its designed layout puts them and named for screen
// readers by their caption without its '&'. The parent owns what is made.
class DialogControls {
public:
    static QPushButton* button(const QString& objectName, const QString& caption, QRect geometry,
                               QWidget* parent);
    static QCheckBox* checkBox(const QString& objectName, const QString& caption, QRect geometry,
                               bool checked, QWidget* parent);
};

}  // namespace lumbrix
