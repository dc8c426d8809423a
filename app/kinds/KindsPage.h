#pragma once

#include <QWidget>
#include <memory>

#include "KindFilter.h"
#include "ResultsPage.h"
#include "SizeFormat.h"

class QLabel;
class QMenu;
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
// The context menu (a right click, the Menu key, Shift+F10) selects the kind it opens on and turns
// to the size list or the map showing it, or clears the selection.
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
    // Writes the sizes and the growth as `format` says.
    void setSizeFormat(SizeFormat format);
    QMenu* menu() const { return mMenu; }

Q_SIGNALS:
    // The user selected a kind (`filter`), or cleared the selection (null); also null when the
    // shown results change to others, or the kind selected has no file left.
    void kindSelected(const std::shared_ptr<const KindFilter>& filter);
    // The user asked to see the selected kind's files in the size list, or on the map.
    void listAsked();
    void mapAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void keepNumbersWhole();

    QLabel* mNotice;
    QTreeView* mTree;
    KindTableModel* mModel;
    QMenu* mMenu;
    const KindComparison* mComparison = nullptr;
    // The kind selected, as handed to the window.
    std::shared_ptr<const KindFilter> mFilter;
    // The model is following a removal: the selection that stays is the same kind.
    bool mFollowing = false;
};

}  // namespace lumbrix
