#include "CleanupRules.h"

#include <QLocale>
#include <algorithm>

namespace lumbrix {

namespace {

// Where the walk is, for the rules that depend on the folder's place rather than its name.
struct Places {
    std::string_view home;
    std::string_view mountTop;
};

// The path of the folder that holds `path`; "/" for a folder at the root, empty for the root.
std::string_view parentOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() < 2) return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

// The user's home folder, one directly in /home, or root's: a folder a person logs in to.
bool isHome(const Places& places, std::string_view path) {
    if (path.empty()) return false;
    if (path == places.home || path == "/root") return true;
    return path.size() > 6 && path.starts_with("/home/") &&
           path.find('/', 6) == std::string_view::npos;
}

using Folder = CleanupRules::Folder;

// Whether the folder is `relative` below a home folder, by either of its paths.
bool inHomeAs(const Places& places, const Folder& folder, std::string_view relative) {
    for (const std::string_view path : {folder.path, folder.realPath})
        if (path.ends_with(relative) && path.size() > relative.size() &&
            path[path.size() - relative.size() - 1] == '/' &&
            isHome(places, path.substr(0, path.size() - relative.size() - 1)))
            return true;
    return false;
}

// Whether the folder is directly in a home folder.
bool inHome(const Places& places, const Folder& folder) {
    return inHomeAs(places, folder, folder.name);
}

bool isNumber(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool atMountTop(const Places& places, std::string_view path) {
    return !places.mountTop.empty() && parentOf(path) == places.mountTop;
}

bool isVenvName(const Places&, const Folder& folder) {
    return folder.name == ".venv" || folder.name == "venv";
}

// The home trash, or a volume's at its top: for every user (.Trash-UID) or in the shared .Trash
// folder (.Trash/UID).
bool isTrash(const Places& places, const Folder& folder) {
    if (folder.name == "Trash") return inHomeAs(places, folder, ".local/share/Trash");
    if (folder.name.starts_with(".Trash-"))
        return isNumber(folder.name.substr(7)) && atMountTop(places, folder.realPath);
    if (places.mountTop.empty() || !isNumber(folder.name)) return false;
    const std::string_view trash = parentOf(folder.realPath);
    return trash.ends_with("/.Trash") && atMountTop(places, trash);
}

// One rule: its key, its name, the folder name it asks for (empty: any), the markers it asks for
// beside the folder and in it, whether it asks for a cache tag, and what else the folder must be
// (null: nothing). Rules stand in the order they are tried: a folder that two rules match is of
// the first (a Rust target tagged as a cache is Rust's). Most folders are told apart by the
// compares alone, before any matcher is called.
struct Rule {
    CleanupRule rule;
    std::string_view key;
    QStringView name;
    std::string_view folderName;
    std::uint8_t markersBeside;
    std::uint8_t markers;
    bool cacheTagged;
    bool (*matches)(const Places& places, const Folder& folder);
};

constexpr Rule kRules[] = {
    // npm installs a project's packages into node_modules beside its package.json, and
    // `npm install` (or `npm ci`, which deletes the folder first) makes it again from that file.
    // Without a package.json beside it (as in /usr/lib/node_modules, where `npm -g` keeps tools
    // that nothing would reinstall) it is no project's.
    {CleanupRule::NodeModules, "node-modules", u"Node.js のﾊﾟｯｹｰｼﾞ", "node_modules",
     CleanupRules::kPackageJson, 0, false, nullptr},
    // PEP 3147: the import system writes compiled modules into __pycache__ and writes them again
    // whenever they are missing or older than their source.
    {CleanupRule::PythonCache, "python-cache", u"Python のｷｬｯｼｭ", "__pycache__", 0, 0, false,
     nullptr},
    // The XDG base directory convention: $XDG_CACHE_HOME, by default $HOME/.cache, holds
    // "user-specific non-essential data", which programs make again when it is gone.
    {CleanupRule::HomeCache, "home-cache", u"ﾎｰﾑのｷｬｯｼｭ", ".cache", 0, 0, false,
     [](const Places& places, const Folder& folder) { return inHome(places, folder); }},
    // The Cargo book: a package's build output goes to the target folder beside its Cargo.toml,
    // and `cargo clean` removes it; the next build makes it again.
    {CleanupRule::CargoTarget, "cargo-target", u"Rust のﾋﾞﾙﾄﾞ出力", "target",
     CleanupRules::kCargoToml, 0, false, nullptr},
    // CMake writes CMakeCache.txt at the top of every build tree it configures: a build folder
    // beside a project's CMakeLists.txt is a build tree only with it (a project may keep sources
    // in a folder called build), and configuring again makes it again.
    {CleanupRule::CMakeBuild, "cmake-build", u"CMake のﾋﾞﾙﾄﾞ出力", "build",
     CleanupRules::kCMakeLists, CleanupRules::kCMakeCache, false, nullptr},
    // Gradle's documentation of its folders: the project cache folder .gradle in a project holds
    // caches only. The Gradle user home (~/.gradle) also keeps the user's own settings
    // (gradle.properties, init scripts), so a .gradle directly in a home folder is not one.
    {CleanupRule::GradleCache, "gradle-cache", u"Gradle のｷｬｯｼｭ", ".gradle", 0, 0, false,
     [](const Places& places, const Folder& folder) { return !inHome(places, folder); }},
    // The venv module's documentation: a virtual environment, known by the pyvenv.cfg at its top,
    // is disposable and made again from scratch; no project code is placed in it.
    {CleanupRule::PythonVenv, "python-venv", u"Python の仮想環境", "", 0, CleanupRules::kPyvenvCfg,
     false, isVenvName},
    // The freedesktop.org trash convention: the home trash $XDG_DATA_HOME/Trash (by default
    // ~/.local/share/Trash) and, at the top of a volume, $topdir/.Trash/$uid and
    // $topdir/.Trash-$uid. What is in them the user has thrown away already.
    {CleanupRule::Trash, "trash", u"ｺﾞﾐ箱", "", 0, 0, false, isTrash},
    // apt-get(8): the packages apt downloads are kept in /var/cache/apt/archives, which
    // `apt-get clean` empties; apt makes the folder again when it next downloads.
    {CleanupRule::AptArchives, "apt-archives", u"apt のﾊﾟｯｹｰｼﾞｷｬｯｼｭ", "archives", 0, 0, false,
     [](const Places&, const Folder& folder) {
         return folder.realPath == "/var/cache/apt/archives";
     }},
    // npm-cache(5): npm keeps its cache in _cacache in its cache folder, by default ~/.npm; all
    // of it is fetched again from the registry when needed.
    {CleanupRule::NpmCache, "npm-cache", u"npm のｷｬｯｼｭ", "_cacache", 0, 0, false,
     [](const Places& places, const Folder& folder) {
         return inHomeAs(places, folder, ".npm/_cacache");
     }},
    // The FreeDesktop.org Thumbnail Managing Standard: thumbnails are made again from the files
    // they show; ~/.thumbnails is where its earlier versions kept them.
    {CleanupRule::Thumbnails, "thumbnails", u"ｻﾑﾈｲﾙ", ".thumbnails", 0, 0, false,
     [](const Places& places, const Folder& folder) { return inHome(places, folder); }},
    // The cache directory tagging convention: a program marks a folder that holds only what
    // it can make again with a CACHEDIR.TAG file that starts with the tag's signature (backup and
    // archiving tools leave such folders out).
    {CleanupRule::CacheTag, "cache-tag", u"ｷｬｯｼｭ (CACHEDIR.TAG)", "", 0, 0, true, nullptr},
};

const Rule* ruleOf(CleanupRule rule) {
    const auto found = std::find_if(std::begin(kRules), std::end(kRules),
                                    [rule](const Rule& entry) { return entry.rule == rule; });
    return found == std::end(kRules) ? nullptr : found;
}

// A path as the rules compare it: no "/" at its end but for the root.
std::string plain(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

CleanupRules::CleanupRules(std::string_view home, std::string_view mountTop)
    : mHome(home.starts_with('/') ? plain(home) : std::string()), mMountTop(plain(mountTop)) {}

CleanupRule CleanupRules::match(const Folder& given) const {
    const Places places{mHome, mMountTop};
    Folder folder = given;
    if (folder.realPath.empty()) folder.realPath = folder.path;
    for (const Rule& rule : kRules)
        if ((rule.folderName.empty() || rule.folderName == folder.name) &&
            (folder.markersBeside & rule.markersBeside) == rule.markersBeside &&
            (folder.markers & rule.markers) == rule.markers &&
            (folder.cacheTagged || !rule.cacheTagged) &&
            (!rule.matches || rule.matches(places, folder)))
            return rule.rule;
    return CleanupRule::None;
}

std::string_view CleanupRules::key(CleanupRule rule) {
    const Rule* found = ruleOf(rule);
    return found ? found->key : std::string_view();
}

std::optional<CleanupRule> CleanupRules::fromKey(std::string_view key) {
    for (const Rule& rule : kRules)
        if (rule.key == key) return rule.rule;
    return std::nullopt;
}

QString CleanupRules::name(CleanupRule rule) {
    const Rule* found = ruleOf(rule);
    return found ? found->name.toString() : QString();
}

QString CleanupRules::sumLine(std::uint64_t folders, std::uint64_t bytes) {
    const QLocale japanese(QLocale::Japanese);
    return QStringLiteral("ｸﾘｰﾝｱｯﾌﾟ候補: %1 ﾌｫﾙﾀﾞ, %2 ﾊﾞｲﾄ")
        .arg(japanese.toString(qulonglong(folders)), japanese.toString(qulonglong(bytes)));
}

}  // namespace lumbrix
