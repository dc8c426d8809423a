#include "ScanOptions.h"

#include <QString>
#include <charconv>

#include "LimitRule.h"

namespace lumbrix {

const char* ScanOptions::usage() {
    return "使い方: lumbrix-scan [--limit N] [--all] [--compressed] [--removable] [--network]\n"
           "                     [--cdrom] [--workers N] [--save FILE] [--compare FILE]\n"
           "                     [--csv] [FOLDER | --computer]\n"
           "FOLDER の下 (--computer ではｺﾝﾋﾟｭｰﾀのすべてのﾎﾞﾘｭｰﾑ) で N MB (既定 2) "
           "を超えるﾌｧｲﾙを、\n"
           "検索ﾚﾎﾟｰﾄに続けて一覧にします。\n"
           "  --limit N        N MB を超えるﾌｧｲﾙを一覧にする (既定 2)\n"
           "  --all            空のﾌｧｲﾙも含め、すべてのﾌｧｲﾙを一覧にする\n"
           "  --compressed     ﾃﾞｨｽｸ上のｻｲｽﾞの一覧も出す\n"
           "  --removable, --network, --cdrom\n"
           "                   --computer の検索にそれぞれのﾎﾞﾘｭｰﾑを加える\n"
           "  --workers N      N 個のｽﾚｯﾄﾞで検索する (1 から 256。既定: ﾊｰﾄﾞｳｪｱｽﾚｯﾄﾞごとに 1 個、\n"
           "                   ﾃﾞｨｽｸを待つ間はさらに 2 個)\n"
           "  --save FILE      結果を結果ﾌｧｲﾙにも保存する\n"
           "  --compare FILE   以前の結果ﾌｧｲﾙと比較する (増減の列とﾚﾎﾟｰﾄの行)\n"
           "  --csv            ｻｲｽﾞの一覧 (--compressed では圧縮ｻｲｽﾞの一覧) を CSV で出す\n"
           "Ctrl+C で検索を中断し、それまでに見つけたものを出します。"
           "もう一度押すとすぐに終了します。\n"
           "終了ｽﾃｰﾀｽ: 0 すべてのﾌｫﾙﾀﾞを検索した、1 検索できないﾌｫﾙﾀﾞがあった (ﾚﾎﾟｰﾄに記載。\n"
           "一覧はすべて出す) か結果ﾌｧｲﾙまたは CSV を書き出せなかった、2 引数が正しくない\n"
           "か --compare のﾌｧｲﾙが使えない、130 Ctrl+C で中断した。\n";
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
                error = "ﾌｫﾙﾀﾞが 2 つ以上指定されています";
                return std::nullopt;
            }
            folder = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--limit" || argument.starts_with("--limit=")) {
            std::string text;
            if (argument == "--limit") {
                if (++i == arguments.size()) {
                    error = "--limit には MB 数を指定して下さい";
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
                error = "--workers にはｽﾚｯﾄﾞ数を指定して下さい";
                return std::nullopt;
            }
            const std::string& text = separate ? arguments[i] : argument.substr(10);
            int workers = 0;
            const auto [end, failure] =
                std::from_chars(text.data(), text.data() + text.size(), workers);
            if (failure != std::errc() || end != text.data() + text.size() || workers < 1 ||
                workers > kMaxWorkers) {
                error = "--workers には 1 から " + std::to_string(kMaxWorkers) +
                        " までのｽﾚｯﾄﾞ数を指定して下さい (\"" + text + "\" は使えません)";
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
                    error = argument + " にはﾌｧｲﾙを指定して下さい";
                    return std::nullopt;
                }
                file = arguments[i];
            } else {
                file = argument.substr(nameLength + 1);
            }
            if (file.empty()) {
                error = argument.substr(0, nameLength) + " にはﾌｧｲﾙを指定して下さい";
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
            error = "不明なｵﾌﾟｼｮﾝです: " + argument;
            return std::nullopt;
        }
    }
    if (computer == folder.has_value()) {
        error = computer ? "ﾌｫﾙﾀﾞと --computer の両方は指定できません"
                         : "検索するﾌｫﾙﾀﾞか --computer を指定して下さい";
        return std::nullopt;
    }
    if (folder && folder->empty()) {
        error = "ﾌｫﾙﾀﾞが空の文字列です";
        return std::nullopt;
    }
    if (computer)
        settings.target = SearchSettings::Computer{"\\\\" + computerName};
    else
        settings.target = SearchSettings::Folder{absoluteFolder(*folder, currentFolder)};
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
