#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Volume.h"

namespace lumbrix {

// Where a search learns which volumes the computer has. The search asks through this interface
// only, so that tests can stand temporary folders in for volumes of every kind.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;

    // Mount points of the volumes a whole-computer search visits, sorted by their bytes. Pseudo
    // file systems are not volumes; a volume root mounted twice is listed once.
    virtual std::vector<std::string> volumeRoots() const = 0;

    // What the list of volumes alone says of the volume mounted at `root` (one of volumeRoots()),
    // without any call on the volume itself: a volume the search will not walk costs nothing, even
    // when it is a network volume whose server stopped answering. nullopt when `root` is unknown.
    virtual std::optional<VolumeInfo> describedVolume(const std::string& root) const = 0;

    // Information about the volume mounted at `root` (one of volumeRoots()), asked of the volume
    // itself. nullopt when the volume cannot be read now (gone, no medium, access refused, a dead
    // network share); the search then passes it over without a word.
    virtual std::optional<VolumeInfo> volumeInformation(const std::string& root) const = 0;

    // Information about the volume that holds `path`, or that would hold it: a path that does not
    // exist is judged by its nearest existing ancestor, so that the walk itself reports it as not
    // listable. nullopt when not even that can be read.
    virtual std::optional<VolumeInfo> volumeHolding(const std::string& path) const = 0;

    // Every mount point of the computer, pseudo file systems included, as absolute paths without a
    // trailing "/": a walk enters none of them below its starting folder.
    virtual std::vector<std::string> mountPoints() const = 0;
};

}  // namespace lumbrix
