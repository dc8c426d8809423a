#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "MountTable.h"
#include "ResultStore.h"
#include "SearchSettings.h"
#include "VolumeSource.h"

namespace lumbrix {

// What the progress dialog needs of the main window to carry out a run: the settings as the target
// list and the settings dialog hold them, the store the result lists show, and the places the run
// writes to. All calls come on the GUI thread.
class SearchRunHost {
public:
    virtual ~SearchRunHost() = default;

    // The snapshot a run starts from: the selected target and the committed settings.
    virtual SearchSettings searchSettings() const = 0;
    // The computer's volumes as a run starts: the mount table, read now. The run keeps it alive
    // for as long as its thread needs it.
    virtual std::shared_ptr<const VolumeSource> volumeSource() const {
        return std::make_shared<MountTable>();
    }
    // The store the run fills and both result lists show. The run empties it while no list reads
    // it.
    virtual ResultStore& resultStore() = 0;
    // Suspends redrawing of both lists and empties them, before the store is emptied.
    virtual void prepareLists() = 0;
    // The store now holds `rows` rows and `secondRows` entries of the compressed-size list: the
    // lists take the new ones at their ends, unsorted and not yet drawn.
    virtual void rowsArrived(std::size_t rows, std::size_t secondRows) = 0;
    // Puts both lists in their end-of-run order (their second column, largest first: `sizeList`
    // and `secondList` are their rows in that order) and draws them again.
    virtual void sortAndShowLists(std::vector<RowId> sizeList, std::vector<RowId> secondList) = 0;
    virtual void appendReportLine(const QString& line) = 0;
    virtual void setStatusText(const QString& text) = 0;
};

}  // namespace lumbrix
