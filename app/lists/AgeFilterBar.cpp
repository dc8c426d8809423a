#include "AgeFilterBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace lumbrix {

namespace {

constexpr int kDefaultDays = 365;

}  // namespace

AgeFilterBar::AgeFilterBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    mOn = new QCheckBox(QStringLiteral("絞り込み(&G):"), this);
    mOn->setObjectName(QStringLiteral("AgeFilterCheck"));
    mOn->setToolTip(QStringLiteral("更新日時の分からないﾌｧｲﾙも表示しません"));
    layout->addWidget(mOn);
    mDays = new QSpinBox(this);
    mDays->setObjectName(QStringLiteral("AgeFilterDays"));
    mDays->setAccessibleName(QStringLiteral("日数"));
    // The box's own edit line takes the focus for it: a screen reader names what it stops at.
    if (auto* edit = mDays->findChild<QLineEdit*>())
        edit->setAccessibleName(mDays->accessibleName());
    mDays->setRange(AgeFilter::kLeastDays, AgeFilter::kMostDays);
    mDays->setValue(kDefaultDays);
    mDays->setSuffix(QStringLiteral(" 日より古いﾌｧｲﾙだけ"));
    // Typed digits count once the number is whole (Enter, or leaving the box): a million rows are
    // not filtered again at every keystroke. The arrows step at once.
    mDays->setKeyboardTracking(false);
    layout->addWidget(mDays);
    layout->addStretch(1);
    const auto name = [this] {
        mOn->setAccessibleName(QStringLiteral("%1 日より古いﾌｧｲﾙだけ表示").arg(mDays->value()));
    };
    name();
    connect(mOn, &QCheckBox::toggled, this, &AgeFilterBar::userChanged);
    connect(mDays, &QSpinBox::valueChanged, this, [this, name] {
        name();
        if (mOn->isChecked()) userChanged();
    });
}

void AgeFilterBar::showResults(const std::shared_ptr<const ShownResults>&) { takeNow(); }

void AgeFilterBar::takeNow() {
    mFilter = mOn->isChecked() ? AgeFilter(mDays->value(), mClock()) : AgeFilter();
}

void AgeFilterBar::userChanged() {
    takeNow();
    Q_EMIT filterChanged();
}

}  // namespace lumbrix
