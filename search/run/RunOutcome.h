#pragma once

#include <memory>

#include "FolderTree.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "ShownResults.h"

namespace lumbrix {

// What a run hands to whoever shows it, once, as it ends: a store no thread writes any more, both
// lists in their end-of-run order, and the folder tree built from that store on the run's thread.
//
// `complete` says the walk went through every folder it was asked to: it was neither cancelled,
// failed, nor left behind. `hasTotals` says the store holds folder totals a page may show: only a
// complete run's do, since the totals of a walk cut short would pass for a folder's whole (a run
// stopped by a Cancel within the grace hands over its store with the totals taken away). A run
// left behind hands over a copy of the rows it had stored, without totals, so nothing its thread
// may still append ever reaches a page.
struct RunOutcome {
    std::shared_ptr<const ResultStore> store;
    ResultOrder::Lists order;
    std::shared_ptr<const FolderTree> tree;
    bool complete = false;
    bool hasTotals = false;
    // The value of results the window's pages show, made from the fields above where the worker
    // was asked for it (SearchWorker::makeShownResults); null otherwise. A run that ended by
    // itself had it made on its own thread: on a million rows its kinds and the folders' newest
    // files keep a thread busy for a while.
    std::shared_ptr<const ShownResults> shown;
};

}  // namespace lumbrix
