/*
 * Keeps a checkable menu action and the flag behind it in step with QSettings. Both restore() and
 * a click on the action end in apply(), which emits changed() only when the flag differs.
 */
#include "SizeUnitsOption.h"

#include <QAction>
#include <QSettings>

namespace lumbrix {

namespace {

const QString kKey = QStringLiteral("view/sizesInUnits");
const QString kProgram = QStringLiteral("lumbrix");

}  // namespace

SizeUnitsOption::SizeUnitsOption(QObject* parent)
    : QObject(parent), mAction(new QAction(QStringLiteral("ｻｲｽﾞを KiB/MiB/GiB で表示(&U)"), this)) {
    mAction->setObjectName(QStringLiteral("ViewMenuSizeUnits"));
    mAction->setCheckable(true);
    connect(mAction, &QAction::triggered, this, &SizeUnitsOption::setInUnits);
}

void SizeUnitsOption::restore() {
    const QSettings settings(kProgram, kProgram);
    // Only what this program writes is a choice; anything else keeps whole numbers.
    apply(settings.value(kKey).toString() == QStringLiteral("true"));
}

void SizeUnitsOption::setInUnits(bool inUnits) {
    QSettings settings(kProgram, kProgram);
    settings.setValue(kKey, inUnits);
    apply(inUnits);
}

void SizeUnitsOption::apply(bool inUnits) {
    // setChecked() does not emit triggered(), so this never comes back into setInUnits() and
    // writes the settings again.
    mAction->setChecked(inUnits);
    if (inUnits == mInUnits) return;
    mInUnits = inUnits;
    Q_EMIT changed(format());
}

}  // namespace lumbrix
