/*
 * Turns the scanner's command line into the settings of one run, or into a message saying why it
 * cannot. A table pairs each option's name with a function that checks the value and stores it;
 * parse walks the arguments once, looks options up there and keeps the folder aside. Rules that
 * concern several options wait until the walk is over, so the order of the arguments does not
 * matter to them. The search target is built last, from the computer's name or the folder.
 */
#include "ScanOptions.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "FolderArgument.h"
#include "LimitRule.h"

namespace lumbrix {

// The figures in this text are typed by hand: when kMaxWorkers or a default changes, or kOptions
// gains an entry, the text has to be changed with it.
const char* ScanOptions::usage() {
    return "使い方: lumbrix-scan [--limit N] [--all] [--compressed] [--removable] [--network]\n"
           "                     [--cdrom] [--workers N] [--save FILE] [--compare FILE]\n"
           "                     [--ncdu-export FILE] [--csv] [--folders N] [--types N]\n"
           "                     [--duplicates] [--cleanup] [--exclude PATTERN]\n"
           "                     [--exclude-from FILE] [--exclude-caches]\n"
           "                     [FOLDER | --computer]\n"
           "FOLDER の下 (--computer ではｺﾝﾋﾟｭｰﾀのすべてのﾎﾞﾘｭｰﾑ) で N MB (既定 2) "
           "を超えるﾌｧｲﾙを、\n"
           "検索ﾚﾎﾟｰﾄに続けて一覧にします。\n"
           "  --limit N        N MB を超えるﾌｧｲﾙを一覧にする (既定 2)\n"
           "  --all            空のﾌｧｲﾙも含め、すべてのﾌｧｲﾙを一覧にする\n"
           "  --compressed     ﾃﾞｨｽｸ上のｻｲｽﾞの一覧も出す\n"
           "  --removable, --network, --cdrom\n"
           "                   --computer の検索にそれぞれのﾎﾞﾘｭｰﾑを加える\n"
           "  --workers N      N 個のｽﾚｯﾄﾞで検索する (1 から 256。既定: 使えるﾌﾟﾛｾｯｻごとに 1 個、\n"
           "                   ﾃﾞｨｽｸを待つ間はさらに 2 個)\n"
           "  --save FILE      結果を結果ﾌｧｲﾙにも保存する\n"
           "  --compare FILE   以前の結果ﾌｧｲﾙ (ncdu, gdu のｴｸｽﾎﾟｰﾄも可) と比較する\n"
           "                   (増減の列とﾚﾎﾟｰﾄの行)\n"
           "  --ncdu-export FILE\n"
           "                   すべてのﾌｫﾙﾀﾞとﾌｧｲﾙを ncdu 形式 (JSON) で書き出す (- で\n"
           "                   標準出力に出し、ﾚﾎﾟｰﾄと一覧は出さない)\n"
           "  --csv            ｻｲｽﾞの一覧 (--compressed では圧縮ｻｲｽﾞの一覧) を CSV で出す\n"
           "  --folders N      合計ｻｲｽﾞの大きい N 個のﾌｫﾙﾀﾞを一覧の後に出す (--csv では\n"
           "                   一覧の代わりにﾌｫﾙﾀﾞを CSV で出す)\n"
           "  --types N        合計ｻｲｽﾞの大きい N 種類のﾌｧｲﾙの種類 (拡張子) を出す (--csv\n"
           "                   では一覧の代わりに種類を CSV で出す)\n"
           "  --duplicates     一覧の代わりに、同じ内容のﾌｧｲﾙ (重複ﾌｧｲﾙ) のｸﾞﾙｰﾌﾟを出す\n"
           "  --exclude PATTERN\n"
           "                   PATTERN (gitignore の書き方) に合うﾌｫﾙﾀﾞとﾌｧｲﾙを検索から除く。\n"
           "                   ﾌｫﾙﾀﾞには入らず、ﾚﾎﾟｰﾄに \"ｽｷｯﾌﾟ(除外)\" と書く (何度でも指定可)\n"
           "  --exclude-from FILE\n"
           "                   FILE の各行のﾊﾟﾀｰﾝで除く (空行と # の行は無視。何度でも指定可)\n"
           "  --exclude-caches 署名のある CACHEDIR.TAG を持つﾌｫﾙﾀﾞ (ｷｬｯｼｭ) を除く\n"
           "  --cleanup        ｸﾘｰﾝｱｯﾌﾟ候補 (ｷｬｯｼｭやﾋﾞﾙﾄﾞ出力のﾌｫﾙﾀﾞ) を規則とともに\n"
           "                   大きい順に最後に出す (--csv では一覧の代わりに CSV で出す)\n"
           "Ctrl+C で検索を中断し、それまでに見つけたものを出します。"
           "もう一度押すとすぐに終了します。\n"
           "終了ｽﾃｰﾀｽ: 0 すべてのﾌｫﾙﾀﾞを検索した、1 検索できないﾌｫﾙﾀﾞがあった (ﾚﾎﾟｰﾄに記載。\n"
           "一覧はすべて出す) か結果ﾌｧｲﾙまたは CSV を書き出せなかった、2 引数が正しくない\n"
           "(使えないﾊﾟﾀｰﾝを含む) か --compare のﾌｧｲﾙが使えない、130 Ctrl+C で中断した。\n";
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
    // A plain function pointer, so the lambdas in kOptions must capture nothing; what they need
    // comes in through the parameters.
    bool (*set)(Parsed& parsed, const std::string& value, std::string& error);
};

// A count of at least 1 for `option`, which names what it counts as `what` in its message.
bool setCount(std::size_t& count, std::string_view option, const char* what,
              const std::string& value, std::string& error) {
    // For an unsigned type from_chars takes digits alone, without a sign or leading space. "12x"
    // parses as 12 but leaves `end` before the x, "-1" fails at once, a number too large for
    // size_t gives result_out_of_range, and "0" parses and is caught by the last test.
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (failure != std::errc() || end != value.data() + value.size() || count < 1) {
        error = std::string(option) + " には 1 以上の" + what + "を指定して下さい (\"" + value +
                "\" は使えません)";
        return false;
    }
    return true;
}

// Takes any text but an empty one as the path, without looking at the file system. An empty one
// has to be refused, since an empty path in ScanOptions means that the option was not given:
// "--save=" would otherwise be dropped silently.
bool setFile(std::string& file, std::string_view option, const std::string& value,
             std::string& error) {
    if (value.empty()) {
        error = std::string(option) + " にはﾌｧｲﾙを指定して下さい";
        return false;
    }
    file = value;
    return true;
}

// Every option of lumbrix-scan, given as "--name VALUE" or "--name=VALUE" when it takes a value.
constexpr Option kOptions[] = {
    {"--limit", " MB 数",
     [](Parsed& parsed, const std::string& value, std::string&) {
         // Has no failing case: whatever LimitRule makes of the text becomes the limit, so here a
         // bad number does not stop the parse as it does for the other counts.
         parsed.options.settings.limitMegabytes = LimitRule::value(QString::fromLocal8Bit(value));
         return true;
     }},
    {"--workers", "ｽﾚｯﾄﾞ数",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         // Parsed into a local so that the setting changes only for a usable count. An int lets
         // from_chars accept a minus sign, so "-3" is read and then refused by the lower bound;
         // 256 passes and 257 does not.
         int workers = 0;
         const auto [end, failure] =
             std::from_chars(value.data(), value.data() + value.size(), workers);
         if (failure != std::errc() || end != value.data() + value.size() || workers < 1 ||
             workers > ScanOptions::kMaxWorkers) {
             error = "--workers には 1 から " + std::to_string(ScanOptions::kMaxWorkers) +
                     " までのｽﾚｯﾄﾞ数を指定して下さい (\"" + value + "\" は使えません)";
             return false;
         }
         parsed.options.settings.workers = workers;
         return true;
     }},
    {"--save", "ﾌｧｲﾙ",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setFile(parsed.options.saveFile, "--save", value, error);
     }},
    {"--compare", "ﾌｧｲﾙ",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setFile(parsed.options.compareFile, "--compare", value, error);
     }},
    {"--ncdu-export", "ﾌｧｲﾙ",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setFile(parsed.options.ncduExport, "--ncdu-export", value, error);
     }},
    {"--folders", "ﾌｫﾙﾀﾞ数",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setCount(parsed.options.folders, "--folders", "ﾌｫﾙﾀﾞ数", value, error);
     }},
    {"--types", "種類数",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return setCount(parsed.options.types, "--types", "種類数", value, error);
     }},
    {"--exclude", "ﾊﾟﾀｰﾝ",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         return parsed.options.settings.exclusions.add(value, error);
     }},
    {"--exclude-from", "ﾌｧｲﾙ",
     [](Parsed& parsed, const std::string& value, std::string& error) {
         std::string file;
         // The && stops at an empty name, so addFile is not called for it and `error` keeps the
         // message of setFile.
         return setFile(file, "--exclude-from", value, error) &&
                parsed.options.settings.exclusions.addFile(file, error);
     }},
    {"--exclude-caches", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.settings.excludeCaches = true;
         return true;
     }},
    {"--csv", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.csv = true;
         return true;
     }},
    {"--duplicates", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.duplicates = true;
         return true;
     }},
    {"--cleanup", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         parsed.options.cleanup = true;
         return true;
     }},
    {"--all", nullptr,
     [](Parsed& parsed, const std::string&, std::string&) {
         // Clears skipSmall but leaves limitMegabytes alone, and --limit does not set skipSmall
         // again, so the two options give the same settings in either order.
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
        // A lone "-" and an empty argument count as a folder, as does anything after "--", which
        // is how a folder named "-old" can be given. The empty one is refused further down with a
        // message of its own.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (folder) {
                error = "ﾌｫﾙﾀﾞが 2 つ以上指定されています";
                return std::nullopt;
            }
            folder = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first '=', so "--exclude=a=b" gives the name --exclude and the value
        // "a=b". Without one, find returns npos and substr takes the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const Option* option = std::ranges::find(kOptions, name, &Option::name);
        // The name has to match in full. "--csv=1" is refused as unknown, because a null `value`
        // marks an option that takes none.
        if (option == std::end(kOptions) || (equals != std::string::npos && !option->value)) {
            error = "不明なｵﾌﾟｼｮﾝです: " + argument;
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (option->value) {
            // The next argument is the value whatever it looks like: "--ncdu-export -" depends on
            // this, and "--save --csv" saves to a file named --csv. Advancing i keeps the loop
            // from reading the value again as an argument.
            if (++i == arguments.size()) {
                error = std::string(name) + " には" + option->value + "を指定して下さい";
                return std::nullopt;
            }
            value = arguments[i];
        }
        if (!option->set(parsed, value, error)) return std::nullopt;
        // Help ends the parse at once: later arguments are not looked at, the checks below are
        // skipped and the target is not filled in, so the caller must test `help` before starting
        // a run. An error in an earlier argument still wins.
        if (parsed.options.help) return parsed.options;
    }
    ScanOptions& options = parsed.options;
    // Equal means both or neither: true and true when --computer stands beside a folder, false and
    // false when nothing to search was named.
    if (parsed.computer == folder.has_value()) {
        error = parsed.computer ? "ﾌｫﾙﾀﾞと --computer の両方は指定できません"
                                : "検索するﾌｫﾙﾀﾞか --computer を指定して下さい";
        return std::nullopt;
    }
    if (folder && folder->empty()) {
        error = "ﾌｫﾙﾀﾞが空の文字列です";
        return std::nullopt;
    }
    // --duplicates, --folders, --types and --cleanup each take the place of the list under --csv,
    // so the three checks from here on refuse any two of them together. Without --csv they may be
    // combined.
    if (options.csv && options.duplicates && options.folders > 0) {
        error = "--csv では --folders と --duplicates を同時に指定できません";
        return std::nullopt;
    }
    // One CSV holds one table.
    if (options.csv && options.types > 0 &&
        (options.duplicates || options.folders > 0 || options.cleanup)) {
        error = std::string("--csv では --types と ") +
                (options.duplicates      ? "--duplicates"
                 : options.folders > 0 ? "--folders"
                                         : "--cleanup") +
                " を同時に指定できません";
        return std::nullopt;
    }
    if (options.csv && options.cleanup && (options.duplicates || options.folders > 0)) {
        // The first CSV check has already refused --folders together with --duplicates, so just
        // one of the two is set here and the message names the right one.
        error = std::string("--csv では --cleanup と ") +
                (options.folders > 0 ? "--folders" : "--duplicates") + " を同時に指定できません";
        return std::nullopt;
    }
    if (!options.ncduExport.empty() && parsed.computer) {
        error = "--ncdu-export は 1 つのﾌｫﾙﾀﾞの検索を書き出します (--computer とは使えません)";
        return std::nullopt;
    }
    // With "-" the export has standard output to itself, so the options that would print tables
    // there are refused. --save passes, as it writes to a file of its own.
    if (options.ncduExport == "-" &&
        (options.csv || options.folders > 0 || options.duplicates || options.types > 0 ||
         options.cleanup)) {
        error = "--ncdu-export - では --csv, --folders, --types, --duplicates, --cleanup は使えません";
        return std::nullopt;
    }
    // For a computer named pc1 the target is \\pc1, as the literal holds two backslashes. In the
    // other branch `folder` can be dereferenced, because the check above let exactly one of the
    // two through.
    if (parsed.computer)
        options.settings.target = SearchSettings::Computer{"\\\\" + computerName};
    else
        options.settings.target =
            SearchSettings::Folder{FolderArgument::target(*folder, currentFolder)};
    return options;
}

}  // namespace lumbrix
