#include "SearchRun.h"

#include <QDateTime>
#include <algorithm>
#include <thread>

#include "SearchReport.h"

namespace lumbrix {

SearchRun::SearchRun(const VolumeSource& volumes, ResultStore& store, SearchSink& sink)
    : mVolumes(volumes),
      mStore(store),
      mSink(sink),
      mWalk(mOptions, mProgress, mToken, store, sink) {}

// One thread per hardware thread, and at least kMinDefaultWorkers: on a cold cache the threads
// spend most of the run waiting for the disk, and more requests in flight finish sooner even on two
// cores; on a warm one the extra threads cost nothing measurable.
int SearchRun::defaultWorkers() {
    constexpr int kMinDefaultWorkers = 4;
    return std::max(kMinDefaultWorkers, int(std::thread::hardware_concurrency()));
}

void SearchRun::search(const SearchSettings& settings) {
    mSettings = settings;
    mProgress.start();
    mOptions.WantCompressed = settings.wantCompressed;
    mOptions.SkipSmall = settings.skipSmall;
    mOptions.LimitBytes = settings.limitBytes();
    mOptions.Workers = settings.workers > 0 ? settings.workers : defaultWorkers();
    mOptions.mountPoints = MountPoints(mVolumes.mountPoints());
    {
        const CancelToken::Inside inside(mToken);
        if (!inside) return;
        mStore.clear();
    }
    mSink.reportLine(SearchReport::startStamp(QDateTime::currentDateTime()));
    if (const auto* computer = std::get_if<SearchSettings::Computer>(&settings.target))
        searchComputer(computer->name);
    else
        searchFolder(std::get<SearchSettings::Folder>(settings.target).path);
}

// A volume of a kind the run does not search is judged by the mount table alone: no call is made
// on it, so a dead network volume costs nothing while network volumes are off.
void SearchRun::searchComputer(const std::string& name) {
    mSink.reportLine(SearchReport::computerLine(name));
    for (const std::string& root : mVolumes.volumeRoots()) {
        if (!mProgress.stillRunning(mToken, mSink)) break;
        const std::optional<VolumeInfo> described = mVolumes.describedVolume(root);
        if (!described) continue;
        bool reportSkip = false;
        if (volumeWanted(described->type, reportSkip)) {
            const std::optional<VolumeInfo> info = mVolumes.volumeInformation(root);
            if (!info) continue;
            mSink.reportLine(SearchReport::driveLine(root, info->fileSystem));
            mWalk.SearchFolder(root);
        } else {
            mSink.reportLine(SearchReport::driveLine(root, described->fileSystem));
            if (reportSkip) mSink.reportLine(SearchReport::skipLine());
        }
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

void SearchRun::searchFolder(const std::string& path) {
    const std::optional<VolumeInfo> info = mVolumes.volumeHolding(path);
    if (!info) {
        // Nothing is written, as for an unreadable volume, but nothing was searched either.
        mProgress.SearchErrors.add(1);
        return;
    }
    mSink.reportLine(SearchReport::folderLine(path, info->fileSystem));
    mWalk.SearchFolder(path);
}

void SearchRun::finish() {
    // A cancel that arrives after the last folder (while the lists are sorted) still counts.
    const bool finished = mProgress.stillRunning(mToken, mSink);
    for (const QString& line : closingLines(finished, mProgress, mStore.rowCount(),
                                            mStore.secondListCount(), mOptions.WantCompressed))
        mSink.reportLine(line);
    mSink.finished(!finished);
}

QStringList SearchRun::closingLines(bool finished, const RunProgress& progress, std::size_t rows,
                                    std::size_t secondRows, bool wantCompressed) {
    QStringList lines;
    if (finished) lines.append(SearchReport::finishLine());
    lines.append(SearchReport::endStamp(QDateTime::currentDateTime()));
    lines.append(QString());
    lines.append(
        SearchReport::totalsLine(progress.FolderCount.value(), progress.FileCount.value()));
    lines.append(SearchReport::sizeCountLine(std::int64_t(rows)));
    if (wantCompressed) lines.append(SearchReport::compressedCountLine(std::int64_t(secondRows)));
    return lines;
}

}  // namespace lumbrix
