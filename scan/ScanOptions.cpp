#include "ScanOptions.h"

#include <QString>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "LimitRule.h"

namespace lumbrix {

namespace {

// `folder` (absolute, from absoluteFolder) with its ".." components resolved as the kernel
// resolves them: the part up to the last ".." is resolved with its links, the rest kept as given.
// Rows' locations then never hold "..", which a results file refuses. A part that does not exist
// is left as it is: the search reports the folder as not found.
std::string withoutDotDot(const std::string& folder) {
    std::size_t end = 0;
    for (std::size_t at = folder.find("/.."); at != std::string::npos;
         at = folder.find("/..", at + 1))
        if (at + 3 == folder.size() || folder[at + 3] == '/') end = at + 3;
    if (end == 0) return folder;
    char resolved[PATH_MAX];
    if (!::realpath(folder.substr(0, end).c_str(), resolved)) return folder;
    const std::string rest = folder.substr(end);
    if (std::string(resolved) == "/") return rest.empty() ? "/" : rest;
    return resolved + rest;
}

}  // namespace

const char* ScanOptions::usage() {
    return "usage: lumbrix-scan [--limit N] [--all] [--compressed] [--removable] [--network]\n"
           "                    [--cdrom] [--workers N] [--save FILE] [--compare FILE]\n"
           "                    [--csv] [FOLDER | --computer]\n"
           "Lists the files above N MB (default 2) below FOLDER, or on every volume of the "
           "computer,\n"
           "after the search report. --all lists every file; --compressed adds the list of sizes "
           "on\n"
           "disk; --removable, --network and --cdrom add those volumes to a --computer search.\n"
           "--workers N walks with N threads, 1 to 256 (default: one per hardware thread, and "
           "two\n"
           "more while the disk keeps them waiting).\n"
           "--save FILE also saves the results as a results file; --compare FILE compares them "
           "with\n"
           "an earlier results file (growth column, report lines); --csv prints the size list "
           "(with\n"
           "--compressed the compressed-size list) as CSV instead.\n"
           "Ctrl+C stops the search and prints what it found so far; a second Ctrl+C ends at "
           "once.\n"
           "Exit status: 0 when every folder was searched, 1 when some folder could not be\n"
           "searched (the report names it; the lists are still printed in full) or a results\n"
           "file or CSV could not be written, 2 for bad arguments or a --compare file that\n"
           "cannot be used, 130 when stopped with Ctrl+C.\n";
}

std::optional<ScanOptions> ScanOptions::parse(const std::vector<std::string>& arguments,
                                              const std::string& computerName,
                                              const std::string& currentFolder,
                                              std::string& error) {
    ScanOptions options;
    SearchSettings& settings = options.settings;
    bool computer = false;
    std::optional<std::string> folder;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (folder) {
                error = "more than one folder given";
                return std::nullopt;
            }
            folder = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--limit" || argument.starts_with("--limit=")) {
            std::string text;
            if (argument == "--limit") {
                if (++i == arguments.size()) {
                    error = "--limit needs a number of MB";
                    return std::nullopt;
                }
                text = arguments[i];
            } else {
                text = argument.substr(8);
            }
            settings.limitMegabytes = LimitRule::value(QString::fromLocal8Bit(text));
        } else if (argument == "--workers" || argument.starts_with("--workers=")) {
            const bool separate = argument == "--workers";
            if (separate && ++i == arguments.size()) {
                error = "--workers needs a number of threads";
                return std::nullopt;
            }
            const std::string& text = separate ? arguments[i] : argument.substr(10);
            int workers = 0;
            const auto [end, failure] =
                std::from_chars(text.data(), text.data() + text.size(), workers);
            if (failure != std::errc() || end != text.data() + text.size() || workers < 1 ||
                workers > kMaxWorkers) {
                error = "--workers needs a number of threads from 1 to " +
                        std::to_string(kMaxWorkers) + ", not \"" + text + '"';
                return std::nullopt;
            }
            settings.workers = workers;
        } else if (argument == "--save" || argument.starts_with("--save=") ||
                   argument == "--compare" || argument.starts_with("--compare=")) {
            const bool save = argument.starts_with("--save");
            const std::size_t nameLength = save ? 6 : 9;
            std::string& file = save ? options.saveFile : options.compareFile;
            if (argument.size() == nameLength) {
                if (++i == arguments.size()) {
                    error = argument + " needs a file";
                    return std::nullopt;
                }
                file = arguments[i];
            } else {
                file = argument.substr(nameLength + 1);
            }
            if (file.empty()) {
                error = argument.substr(0, nameLength) + " needs a file";
                return std::nullopt;
            }
        } else if (argument == "--csv") {
            options.csv = true;
        } else if (argument == "--all") {
            settings.skipSmall = false;
        } else if (argument == "--compressed") {
            settings.wantCompressed = true;
        } else if (argument == "--removable") {
            settings.searchRemovable = true;
        } else if (argument == "--network") {
            settings.searchNetwork = true;
        } else if (argument == "--cdrom") {
            settings.searchCdRom = true;
        } else if (argument == "--computer") {
            computer = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        } else {
            error = "unknown option: " + argument;
            return std::nullopt;
        }
    }
    if (computer == folder.has_value()) {
        error = computer ? "give either a folder or --computer, not both"
                         : "give a folder to search, or --computer";
        return std::nullopt;
    }
    if (folder && folder->empty()) {
        error = "the folder is an empty text";
        return std::nullopt;
    }
    if (computer)
        settings.target = SearchSettings::Computer{"\\\\" + computerName};
    else
        settings.target =
            SearchSettings::Folder{withoutDotDot(absoluteFolder(*folder, currentFolder))};
    return options;
}

std::string ScanOptions::absoluteFolder(const std::string& folder,
                                        const std::string& currentFolder) {
    const std::string whole = folder.starts_with('/') ? folder : currentFolder + '/' + folder;
    std::string result;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string_view part(whole.data() + start, end - start);
        if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result.empty() ? "/" : result;
}

}  // namespace lumbrix
