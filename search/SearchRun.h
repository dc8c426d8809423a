#pragma once

#include "ResultStore.h"
#include "RunState.h"
#include "SearchSettings.h"
#include "SearchSink.h"
#include "SearchWalk.h"
#include "VolumeSource.h"

namespace lumbrix {

// One search: the whole computer volume by volume, or one folder. The caller runs search(), sorts
// the lists as it likes, then finish() for the closing report lines; both run on the same thread,
// which may be any thread but the GUI's. Cancel from anywhere with state().requestCancel().
class SearchRun {
public:
    // The run writes rows into `store` and tells `sink` everything; it owns neither.
    SearchRun(const VolumeSource& volumes, ResultStore& store, SearchSink& sink);

    // Empties the store, takes `settings`, writes the start stamp and carries out the search.
    // Returns when it is over or cancelled.
    void search(const SearchSettings& settings);
    // Writes the finish line (not after a cancel), the end stamp, a blank line, the totals and the
    // counts of both lists (the compressed one only when it was wanted), then tells the sink
    // finished.
    void finish();

    RunState& state() { return mState; }
    const RunState& state() const { return mState; }

private:
    void searchComputer();
    void searchFolder();
    bool volumeWanted(VolumeType type, bool& reportSkip) const;

    const VolumeSource& mVolumes;
    ResultStore& mStore;
    SearchSink& mSink;
    RunState mState;
    SearchWalk mWalk;
    SearchSettings mSettings;
};

}  // namespace lumbrix
