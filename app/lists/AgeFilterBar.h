#pragma once

#include <QWidget>
#include <functional>

#include "AgeFilter.h"
#include "ResultsPage.h"

class QCheckBox;
class QSpinBox;

namespace lumbrix {

// The control of the size list's age filter, above the list: a check box that turns it on and the
// number of days. The list and the map read filter() when they show a value of results, and
// again when filterChanged() says the user changed it. "Now" is taken from the clock when the
// user sets the filter and when a new value of results is shown (the presenter hands it to this
// bar before the pages that read it), so that every page judges a file by one "now".
class AgeFilterBar : public QWidget, public ResultsPage {
    Q_OBJECT
public:
    using Clock = std::function<FileTime()>;

    explicit AgeFilterBar(QWidget* parent = nullptr);

    AgeFilter filter() const { return mFilter; }
    // Where "now" comes from; the system clock unless a test gives another.
    void setClock(Clock clock) { mClock = std::move(clock); }

    QCheckBox* checkBox() const { return mOn; }
    QSpinBox* daysBox() const { return mDays; }

    // A new value of results: the filter takes "now" again, and says nothing.
    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    // The same results less what was removed: the filter stays as it is.
    void updateResults(const std::shared_ptr<const ShownResults>&) override {}

Q_SIGNALS:
    // The user turned the filter on or off, or changed its days while it was on.
    void filterChanged();

private:
    void takeNow();
    void userChanged();

    QCheckBox* mOn;
    QSpinBox* mDays;
    Clock mClock = &AgeFilter::currentTime;
    AgeFilter mFilter;
};

}  // namespace lumbrix
