#pragma once

#include "ResultSorting.h"

class QAction;

namespace lumbrix {

class ResultListView;

// Works out which of the main window's commands on results may be used now, from the active page
// and its list alone, and sets their enabled states. It keeps no state of its own, so it can be
// run whenever anything may have changed; setting a state to the value it has already costs
// nothing. Commands it does not list keep the state they were made with.
class CommandEnabler {
public:
    // The commands it governs; the window owns them and outlives the object.
    struct Commands {
        QAction* sortByCompressedSize;
        QAction* sortByRate;
        QAction* selectAll;
        QAction* arrangeAll;  // the sort submenu's own item
        // The sorts of the copies page alone: by what removing the copies frees, by the number
        // of files.
        QAction* sortByWaste;
        QAction* sortByCount;
        QAction* fileExecExplorer;
        QAction* popupExecExplorer;
        QAction* moveTrash;
        QAction* deleteFile;
    };

    explicit CommandEnabler(const Commands& commands) : mCommands(commands) {}

    // `page` is the list the sort commands sort on the active page (Report for none), `listPage`
    // whether the page offers to select all its rows and `list` the list the commands
    // act on (nullptr on the report page). The two compressed-size sort commands follow the list
    // pages only and keep their state on the other pages; the copies page's own sorts are enabled
    // there only. The commands that act on files
    // need a selection of rows listed on this computer; the removals are enabled too where the
    // page `removes` something of its own (the folder page's current folder).
    void update(ResultSorting::Page page, bool listPage, const ResultListView* list,
                bool removes = false) const;

private:
    Commands mCommands;
};

}  // namespace lumbrix
