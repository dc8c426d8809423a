#pragma once

#include <QWidget>
#include <memory>

#include "KindFilter.h"
#include "ResultsPage.h"

class QLabel;
class QTreeView;

namespace lumbrix {

class KindComparison;
class KindTableModel;

// The "ﾌｧｲﾙの種類" page: the kinds of file (extensions) of the shown results, largest first, each
// with its files, size, size on disk and share of all the files' bytes (a bar and a percent);
// a click on a column header sorts by it. Selecting a kind hands its filter to the window
// (kindSelected), which shows only its files in the size list and marks them on the map;
// clearing the selection (Ctrl+click, Esc) shows every file again. Results whose kinds were not
// counted (a run cancelled, a results file of an older format) are said so on the page instead.
// A comparison with earlier results adds the growth column, sorted largest growth first.
class KindsPage : public QWidget, public ResultsPage {
    Q_OBJECT
public:
    explicit KindsPage(QWidget* parent = nullptr);

    void showResults(const std::shared_ptr<const ShownResults>& shown) override;
    void updateResults(const std::shared_ptr<const ShownResults>& shown) override;
    // Exporting the kinds while there are any.
    bool offers(Command command) const override;
    // The kinds in the order shown, as the scanner's CSV of kinds.
    Csv csv(const std::shared_ptr<const ShownResults>& shown) const override;

    QTreeView* tree() const { return mTree; }
    KindTableModel* model() const { return mModel; }
    QLabel* notice() const { return mNotice; }

Q_SIGNALS:
    // The user selected a kind (`filter`), or cleared the selection (null); also null when the
    // shown results change to others, or the kind selected has no file left.
    void kindSelected(const std::shared_ptr<const KindFilter>& filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void keepNumbersWhole();

    QLabel* mNotice;
    QTreeView* mTree;
    KindTableModel* mModel;
    const KindComparison* mComparison = nullptr;
    // The kind selected, as handed to the window.
    std::shared_ptr<const KindFilter> mFilter;
    // The model is following a removal: the selection that stays is the same kind.
    bool mFollowing = false;
};

}  // namespace lumbrix
