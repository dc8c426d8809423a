#include "ScanOptions.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "LimitRule.h"

namespace lumbrix {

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

namespace {

// What the command line has said so far.
struct Parsed {
    ScanOptions options;
    bool computer = false;
};

// One option: its name, what its value is (for the message when it is missing; null for an
// option without one), and what it sets. `set` returns false, with `error` saying why, for a value
// it cannot use.
struct Option {
    std::string_view name;
    const char* value;
    bool (*set)(Parsed& parsed, const std::string& value, std::string& error);
};

bool setFile(std::string& file, std::string_view option, const std::string& value,
             std::string& error) {
    if (value.empty()) {
        error = std::string(option) + " needs a file";
        return false;
    }
    file = value;
    return true;
}

// Every option of lumbrix-scan, given as "--name VALUE" or "--name=VALUE" when it takes a value.
constexpr Option kOptions[] = {
    {"--limit", "a number of MB",
     [](Parsed& parsed, const std::string& value, std::string&) {
         parsed.options.settings.limitMegabytes = LimitRule::value(QString::fromLocal8Bit(value));
         return true;
     }},
    {"--workers", "a number of threads",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         int workers = 0;
         const auto [end, failure] =
             std::from_chars(value.data(), value.data() + value.size(), workers);
         if (failure != std::errc() || end != value.data() + value.size() || workers < 1 ||
             workers > ScanOptions::kMaxWorkers) {
             error = "--workers needs a number of threads from 1 to " +
                     std::to_string(ScanOptions::kMaxWorkers) + ", not \"" + value + '"';
             return false;
         }
         parsed.options.settings.workers = workers;
         return true;
     }},
    {"--save", "a file",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setFile(parsed.options.saveFile, "--save", value, error);
     }},
    {"--compare", "a file",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setFile(parsed.options.compareFile, "--compare", value, error);
     }},
    {"--csv", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.csv = true;
         return true;
     }},
    {"--all", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.skipSmall = false;
         return true;
     }},
    {"--compressed", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.wantCompressed = true;
         return true;
     }},
    {"--removable", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.searchRemovable = true;
         return true;
     }},
    {"--network", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.searchNetwork = true;
         return true;
     }},
    {"--cdrom", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.searchCdRom = true;
         return true;
     }},
    {"--computer", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.computer = true;
         return true;
     }},
    {"--help", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.help = true;
         return true;
     }},
    {"-h", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.help = true;
         return true;
     }},
};

}  // namespace

std::optional<ScanOptions> ScanOptions::parse(const std::vector<std::string>& arguments,
                                              const std::string& computerName,
                                              const std::string& currentFolder,
                                              std::string& error) {
    Parsed parsed;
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
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const Option* option = std::ranges::find(kOptions, name, &Option::name);
        if (option == std::end(kOptions) || (equals != std::string::npos && !option->value)) {
            error = "unknown option: " + argument;
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (option->value) {
            if (++i == arguments.size()) {
                error = std::string(name) + " needs " + option->value;
                return std::nullopt;
            }
            value = arguments[i];
        }
        if (!option->set(parsed, value, error)) return std::nullopt;
        if (parsed.options.help) return parsed.options;
    }
    ScanOptions& options = parsed.options;
    if (parsed.computer == folder.has_value()) {
        error = parsed.computer ? "give either a folder or --computer, not both"
                                : "give a folder to search, or --computer";
        return std::nullopt;
    }
    if (folder && folder->empty()) {
        error = "the folder is an empty text";
        return std::nullopt;
    }
    if (parsed.computer)
        options.settings.target = SearchSettings::Computer{"\\\\" + computerName};
    else
        options.settings.target = SearchSettings::Folder{absoluteFolder(*folder, currentFolder)};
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
