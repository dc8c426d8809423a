#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "SearchSettings.h"

namespace lumbrix {

// The command line of lumbrix-scan:
//   lumbrix-scan [--limit N] [--all] [--compressed] [--removable] [--network] [--cdrom]
//                [--workers N] [--save FILE] [--compare FILE] [--ncdu-export FILE] [--csv]
//                [--folders N] [--types N] [--duplicates] [--cleanup] [--exclude PATTERN]
//                [--exclude-from FILE] [--exclude-caches] [FOLDER | --computer]
// turned into the settings of one run, as the program's settings dialog and target list would give
// them. The pattern files of --exclude-from are read here, so that a pattern refused stops the
// scanner before any walk.
class ScanOptions {
public:
    // More walking threads than this gain nothing on any disk and could exhaust the system's
    // threads; such a count is refused.
    static constexpr int kMaxWorkers = 256;

    // Parses `arguments` (without the program name). nullopt when they are not usable; `error` then
    // says why in one line. `computerName` and `currentFolder` are what --computer and a relative
    // FOLDER are made from.
    static std::optional<ScanOptions> parse(const std::vector<std::string>& arguments,
                                            const std::string& computerName,
                                            const std::string& currentFolder, std::string& error);
    // The text of --help and of a bad command line. Like every message of the scanner it is
    // Japanese whatever the locale, as the report and the window are.
    static const char* usage();

    SearchSettings settings;
    bool help = false;
    // Where to save the results as a results file, and which earlier results file to compare them
    // with; empty for none. Paths as given.
    std::string saveFile;
    std::string compareFile;
    // Where to write every folder and file of the run as the JSON export ncdu and gdu read; "-"
    // for standard output (which then holds the export alone); empty for none.
    std::string ncduExport;
    // Print the list as CSV instead of the report and the lists as text.
    bool csv = false;
    // Look for copies among the listed files after the run, and print their groups instead of the
    // lists (and save them with --save).
    bool duplicates = false;
    // How many of the largest folders to print after the lists (with --csv: as the CSV); 0 for
    // none.
    std::size_t folders = 0;
    // How many of the largest kinds of file to print after them (with --csv: as the CSV); 0 for
    // none.
    std::size_t types = 0;
    // Print the reclaimable folders, largest first, and their sum after the rest (with --csv:
    // as the CSV).
    bool cleanup = false;
};

}  // namespace lumbrix
