#pragma once

#include <cstdint>

#include "DirectoryStream.h"
#include "MountPoints.h"

namespace lumbrix {

// How one run searches, taken once at its start and read-only from then on, by every thread of the
// run.
struct RunOptions {
    bool WantCompressed = false;
    bool SkipSmall = true;
    std::uint64_t LimitBytes = 0;
    // Threads that read folders, the walk's own included; other threads only read ahead.
    int Workers = 1;
    // The computer's mount points when the run started: the walk enters none of them.
    MountPoints mountPoints;
    // How folders are read: the kernel's directory read, or a stand-in that fails on purpose.
    DirectoryStream::ReadBatch readBatch = DirectoryStream::readKernel;
};

}  // namespace lumbrix
