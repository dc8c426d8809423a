#pragma once

#include <cstdint>
#include <string>

#include "DirectoryStream.h"
#include "ExclusionPatterns.h"
#include "MountPoints.h"
#include "WalkObserver.h"

namespace lumbrix {

// How one run searches, taken once at its start and read-only from then on, by every thread of the
// run.
struct RunOptions {
    bool WantCompressed = false;
    bool SkipSmall = true;
    std::uint64_t LimitBytes = 0;
    // Threads that read folders, the walk's own included; other threads only read ahead.
    int workers = 1;
    // Threads besides those that read ahead only while reading waits for the disk (a cold cache):
    // then more requests in flight pay even beyond the processor's threads, which otherwise they
    // would only contend for.
    int diskWorkers = 0;
    // Read ahead as on a cold cache from the start instead of judging from how often reads wait:
    // the tests walk cached trees, and must cover both ways of reading ahead.
    bool takeCacheAsCold = false;
    // The computer's mount points when the run started: the walk enters none of them.
    MountPoints mountPoints;
    // Name each mount point met below the starting folder in the report. A folder run does; a
    // whole-computer run names every volume on a drive line of its own already.
    bool reportMounts = false;
    // What the run leaves out, as if it were not there: a folder matched is never entered and
    // named in the report, a file matched is no row and counts nowhere.
    ExclusionPatterns exclusions;
    // Leave out, the same way, every folder tagged as a cache by its CACHEDIR.TAG.
    bool excludeCaches = false;
    // The user's home folder, where some reclaimable folders are (CleanupRules); empty for none.
    std::string home;
    // How folders are read: the kernel's directory read, or a stand-in that fails on purpose.
    DirectoryStream::ReadBatch readBatch = DirectoryStream::readKernel;
    // Sees every entry the walk meets; null for none. Its readers then keep every file as an item.
    WalkObserver* observer = nullptr;
};

}  // namespace lumbrix
