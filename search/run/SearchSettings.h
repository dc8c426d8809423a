#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "ExclusionPatterns.h"

namespace lumbrix {

class WalkObserver;

// What a run searches and how, taken once when the run starts. A run that starts changes nothing
// here.
struct SearchSettings {
    // The whole computer, every volume of it; `name` is what the report quotes: "\\" + host name.
    struct Computer {
        std::string name;
    };
    // One folder, by its path bytes.
    struct Folder {
        std::string path;
    };

    std::variant<Computer, Folder> target;
    bool wantCompressed = false;  // also fill the compressed-size list
    bool skipSmall = true;        // list only files above the limit
    int limitMegabytes = 2;       // the limit in MB (1 MB = 1,048,576 bytes); at least 1
    // Which kinds of volume besides fixed ones a whole-computer search walks.
    bool searchRemovable = false;
    bool searchNetwork = false;
    bool searchCdRom = false;
    // Threads that walk, the searching thread included; 0 for one per hardware thread, and a few
    // more while the disk keeps them waiting.
    int workers = 0;
    // What the run leaves out: what the patterns match, and folders tagged as caches when
    // excludeCaches is on.
    ExclusionPatterns exclusions;
    bool excludeCaches = false;
    // The user's home folder (their $HOME), where some reclaimable folders are; empty for none.
    std::string home;
    // Sees every entry of the run, for a caller that exports the whole tree; null for none. The
    // run's thread shares it until the run is over.
    std::shared_ptr<WalkObserver> observer;

    std::uint64_t limitBytes() const { return std::uint64_t(limitMegabytes) << 20; }
};

}  // namespace lumbrix
