/*
 * Derives the enabled state of the window's result commands afresh on each call. update() narrows
 * three facts one from another, rows, then selection, then files of this computer, and sets each
 * command from them and the page.
 */
#include "CommandEnabler.h"

#include <QAction>

#include "ResultListModel.h"
#include "ResultListView.h"

namespace lumbrix {

void CommandEnabler::update(ResultSorting::Page page, bool listPage, const ResultListView* list,
                            bool removes) const {
    // Each flag starts from the one before, so without a list the chain ends here and the list is
    // not touched again; an empty list likewise counts as having no selection.
    const bool hasRows = list && list->rowCount() > 0;
    const bool hasSelection = hasRows && list->selectionModel()->hasSelection();
    const bool actsOnFiles = hasSelection && !list->resultModel()->fromOtherComputer();
    if (page != ResultSorting::Page::Report) {
        const bool compressedPage = page == ResultSorting::Page::Compressed;
        mCommands.sortByCompressedSize->setEnabled(compressedPage);
        mCommands.sortByRate->setEnabled(compressedPage);
    }
    mCommands.selectAll->setEnabled(listPage && hasRows);
    mCommands.sortByWaste->setEnabled(page == ResultSorting::Page::Copies);
    mCommands.sortByCount->setEnabled(page == ResultSorting::Page::Copies);
    // A page without a list for the sort commands offers none.
    mCommands.arrangeAll->setEnabled(page != ResultSorting::Page::Report && hasRows);
    for (QAction* command : {mCommands.fileExecExplorer, mCommands.popupExecExplorer})
        command->setEnabled(actsOnFiles);
    for (QAction* command : {mCommands.moveTrash, mCommands.deleteFile})
        command->setEnabled(actsOnFiles || removes);
}

}  // namespace lumbrix
