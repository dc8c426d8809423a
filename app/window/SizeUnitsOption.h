#pragma once

#include <QObject>

#include "SizeFormat.h"

class QAction;

namespace lumbrix {

// The View menu's choice to show the sizes of the folder page, the map, the copies and the kinds
// of file in units (KiB, MiB, GiB; the two file lists keep their whole numbers). The choice is a
// settings value, kept in the user's settings file (`lumbrix/lumbrix.conf` in the desktop's
// configuration folder) between starts; the menu item shows it and changes it, the pages take it
// from changed(). The action is owned by this object.
class SizeUnitsOption : public QObject {
    Q_OBJECT
public:
    explicit SizeUnitsOption(QObject* parent = nullptr);

    QAction* action() const { return mAction; }
    SizeFormat format() const { return SizeFormat(mInUnits); }
    // Takes the choice kept in the settings file, or whole numbers when none is kept there (or
    // what is kept is no choice); the pages are told when it differs from what they show.
    void restore();
    // Makes `inUnits` the choice, keeps it in the settings file, and tells the pages.
    void setInUnits(bool inUnits);

Q_SIGNALS:
    void changed(SizeFormat format);

private:
    void apply(bool inUnits);

    QAction* mAction;
    bool mInUnits = false;
};

}  // namespace lumbrix
