#include "SearchRun.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>

#include "SearchReport.h"
#include "WalkObserver.h"

namespace lumbrix {

SearchRun::SearchRun(const VolumeSource& volumes, ResultStore& store, SearchSink& sink)
    : mVolumes(volumes),
      mStore(store),
      mSink(sink),
      mWalk(mOptions, mProgress, mToken, store, sink) {}

void SearchRun::search(const SearchSettings& settings) {
    mSettings = settings;
    mProgress.start();
    mOptions.WantCompressed = settings.wantCompressed;
    mOptions.SkipSmall = settings.skipSmall;
    mOptions.LimitBytes = settings.limitBytes();
    // Unless told how many, one thread per processor the run may use (a process held to a few
    // cores by its affinity or a container gets no more threads than those: any more only take
    // turns on them, at the kernel's cost), and a few more that join in only while the disk keeps
    // the others waiting.
    constexpr int kDiskWorkers = 2;
    mOptions.workers =
        settings.workers > 0 ? settings.workers : std::max(1, QThread::idealThreadCount());
    mOptions.diskWorkers = settings.workers > 0 ? 0 : kDiskWorkers;
    mOptions.mountPoints = MountPoints(mVolumes.mountPoints());
    mOptions.reportMounts = std::holds_alternative<SearchSettings::Folder>(settings.target);
    mOptions.exclusions = settings.exclusions;
    mOptions.excludeCaches = settings.excludeCaches;
    mOptions.home = settings.home;
    mOptions.observer = settings.observer.get();
    mSink.reportLine(SearchReport::startStamp(QDateTime::currentDateTime()));
    if (const auto* computer = std::get_if<SearchSettings::Computer>(&settings.target))
        searchComputer(computer->name);
    else
        searchFolder(std::get<SearchSettings::Folder>(settings.target).path);
    if (mOptions.observer) mOptions.observer->runEnded(mProgress.stillRunning(mToken, mSink));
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
            // The volume is shown and named in the report before the first call on it, which a
            // network volume that stopped answering holds: the report of a run cancelled there
            // says where it was. The mount table's description is what the volume's own answer
            // confirms.
            mSink.folderEntered(root);
            mSink.reportLine(SearchReport::driveLine(root, described->fileSystem));
            if (mOptions.exclusions.excludesFolder(root)) {
                // Left out before any call on it, as any folder the patterns match.
                mSink.reportLine(SearchReport::exclusionSkipLine(root));
            } else if (mVolumes.volumeInformation(root)) {
                mWalk.SearchFolder(root);
            } else if (mProgress.stillRunning(mToken, mSink)) {
                mProgress.SearchErrors.add(1);
                mSink.reportLine(SearchReport::searchErrorLine(root));
            }
        } else {
            mSink.reportLine(SearchReport::driveLine(root, described->fileSystem));
            // A kind never searched (a RAM disk) keeps its drive line, followed by the counts of
            // what was searched on it, none, so that it does not read like a searched volume.
            mSink.reportLine(reportSkip ? SearchReport::skipLine() : SearchReport::totalsLine(0, 0));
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
    // Shown before the volume is asked about it, which a network mount that stopped answering
    // would hold.
    mSink.folderEntered(path);
    const std::optional<VolumeInfo> info = mVolumes.volumeHolding(path);
    if (!info) {
        // Nothing is written, as for an unreadable volume, but nothing was searched either.
        mProgress.SearchErrors.add(1);
        return;
    }
    mSink.reportLine(SearchReport::folderLine(path, info->fileSystem));
    if (mOptions.exclusions.excludesFolder(path))
        mSink.reportLine(SearchReport::exclusionSkipLine(path));
    else
        mWalk.SearchFolder(path);
}

void SearchRun::finish() {
    // A cancel that arrives after the last folder (while the lists are sorted) still counts.
    const bool finished = mProgress.stillRunning(mToken, mSink);
    for (const QString& line :
         closingLines(finished, mProgress, mStore.rowCount(), mStore.secondListCount(),
                      mOptions.WantCompressed, mStore.linkedRows(mStore.rowCount())))
        mSink.reportLine(line);
    mSink.finished(!finished);
}

QStringList SearchRun::closingLines(bool finished, const RunProgress& progress, std::size_t rows,
                                    std::size_t secondRows, bool wantCompressed,
                                    std::size_t linkedRows) {
    QStringList lines;
    if (finished) lines.append(SearchReport::finishLine());
    lines.append(SearchReport::endStamp(QDateTime::currentDateTime()));
    lines.append(QString());
    lines.append(
        SearchReport::totalsLine(progress.FolderCount.value(), progress.FileCount.value()));
    lines.append(SearchReport::sizeCountLine(std::int64_t(rows)));
    if (wantCompressed) lines.append(SearchReport::compressedCountLine(std::int64_t(secondRows)));
    if (linkedRows != 0) lines.append(SearchReport::linkedCountLine(std::int64_t(linkedRows)));
    return lines;
}

}  // namespace lumbrix
