#include "SearchRun.h"

#include <QDateTime>
#include <algorithm>
#include <thread>

#include "SearchReport.h"

namespace lumbrix {

SearchRun::SearchRun(const VolumeSource& volumes, ResultStore& store, SearchSink& sink)
    : mVolumes(volumes), mStore(store), mSink(sink), mWalk(mState, store, sink) {}

void SearchRun::search(const SearchSettings& settings) {
    mSettings = settings;
    mState.start();
    mState.WantCompressed = settings.wantCompressed;
    mState.SkipSmall = settings.skipSmall;
    mState.LimitBytes = settings.limitBytes();
    mState.Workers = settings.workers > 0 ? settings.workers
                                          : std::max(1, int(std::thread::hardware_concurrency()));
    mStore.clear();
    mSink.reportLine(SearchReport::startStamp(QDateTime::currentDateTime()));
    if (settings.targetIndex == 0)
        searchComputer();
    else
        searchFolder();
}

void SearchRun::searchComputer() {
    mSink.reportLine(SearchReport::computerLine(mSettings.target));
    for (const std::string& root : mVolumes.volumeRoots()) {
        if (!mState.stillRunning(mSink)) break;
        const std::optional<VolumeInfo> info = mVolumes.volumeInformation(root);
        if (!info) continue;
        mSink.reportLine(SearchReport::driveLine(root, info->fileSystem));
        bool reportSkip = false;
        if (volumeWanted(info->type, reportSkip))
            mWalk.SearchFolder(root);
        else if (reportSkip)
            mSink.reportLine(SearchReport::skipLine());
    }
}

// Fixed volumes are always walked, the switchable kinds when the user asked for them (else they are
// reported as skipped), and RAM disks and the rest neither walked nor reported.
bool SearchRun::volumeWanted(VolumeType type, bool& reportSkip) const {
    bool wanted = false;
    switch (type) {
        case VolumeType::Fixed:
            return true;
        case VolumeType::Removable:
            wanted = mSettings.searchRemovable;
            break;
        case VolumeType::Network:
            wanted = mSettings.searchNetwork;
            break;
        case VolumeType::CdRom:
            wanted = mSettings.searchCdRom;
            break;
        case VolumeType::RamDisk:
        case VolumeType::Other:
            return false;
    }
    reportSkip = !wanted;
    return wanted;
}

void SearchRun::searchFolder() {
    const std::optional<VolumeInfo> info = mVolumes.volumeHolding(mSettings.target);
    if (!info) return;
    mSink.reportLine(SearchReport::folderLine(mSettings.target, info->fileSystem));
    mWalk.SearchFolder(mSettings.target);
}

void SearchRun::finish() {
    // A cancel that arrives after the last folder (while the lists are sorted) still counts.
    if (mState.stillRunning(mSink)) mSink.reportLine(SearchReport::finishLine());
    mSink.reportLine(SearchReport::endStamp(QDateTime::currentDateTime()));
    mSink.reportLine(QString());
    mSink.reportLine(SearchReport::totalsLine(mState.FolderCount, mState.FileCount));
    mSink.reportLine(SearchReport::sizeCountLine(std::int64_t(mStore.rowCount())));
    if (mState.WantCompressed)
        mSink.reportLine(SearchReport::compressedCountLine(std::int64_t(mStore.secondListCount())));
    mState.end();
    mSink.finished(!mState.Running);
}

}  // namespace lumbrix
