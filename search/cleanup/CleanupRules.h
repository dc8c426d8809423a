#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

// The kinds of folder that hold only what a program makes again (caches, build output, packages
// it downloads, the trash): a user who removes one loses nothing that cannot come back. None is
// an ordinary folder. The values are kept in the store, never in a file: files name a rule by
// its key.
enum class CleanupRule : std::uint8_t {
    None,
    NodeModules,
    PythonCache,
    HomeCache,
    CargoTarget,
    CMakeBuild,
    GradleCache,
    PythonVenv,
    Trash,
    AptArchives,
    CacheTag,
    NpmCache,
    Thumbnails,
};

// The rule table of reclaimable folders (each rule's key, name, what it matches and why it is
// safe are in the .cpp, one place), and the matching of one folder the walk enters. Every rule is
// conservative: a folder that a user may keep their own data in never matches, so where a name
// alone could mislead, the rule also asks for a file that only the making program leaves beside
// the folder or in it (a marker). The walk notes markers as it reads each folder (marker(), one
// length check for most names), so a rule costs no system call; only a folder that lists a
// CACHEDIR.TAG costs one, to read the tag's signature.
class CleanupRules {
public:
    // The marker files, as bits of a folder listing's markers.
    static constexpr std::uint8_t kCargoToml = 1;
    static constexpr std::uint8_t kCMakeLists = 2;
    static constexpr std::uint8_t kCMakeCache = 4;
    static constexpr std::uint8_t kPackageJson = 8;
    static constexpr std::uint8_t kPyvenvCfg = 16;
    static constexpr std::uint8_t kCacheTag = 32;

    // The marker bit of a file called `name`, or 0: almost every name is told apart by its
    // length alone.
    static std::uint8_t marker(std::string_view name) {
        switch (name.size()) {
            case 10:
                return name == "Cargo.toml" ? kCargoToml : name == "pyvenv.cfg" ? kPyvenvCfg : 0;
            case 12:
                return name == "CACHEDIR.TAG"   ? kCacheTag
                       : name == "package.json" ? kPackageJson
                                                : 0;
            case 14:
                return name == "CMakeLists.txt"   ? kCMakeLists
                       : name == "CMakeCache.txt" ? kCMakeCache
                                                  : 0;
            default:
                return 0;
        }
    }

    // A folder as the walk enters it: its whole path as the walk names it and as the kernel
    // resolves it (the same unless the starting folder was reached through a symbolic link; empty
    // for the same), its name (the path's last part), the markers of the folder that holds it (0
    // where that is not known: a starting folder) and its own, and whether its CACHEDIR.TAG holds
    // the tag's signature. A home folder is known by either path (a home reached through a link
    // is where $HOME names it), a volume's top and a system folder by the resolved one.
    struct Folder {
        std::string_view path;
        std::string_view realPath;
        std::string_view name;
        std::uint8_t markersBeside = 0;
        std::uint8_t markers = 0;
        bool cacheTagged = false;
    };

    // Matching within one walk: `home` is the user's home folder (empty for none; a path that
    // is not absolute is taken as none), `mountTop` the walk's starting folder when it is the top
    // of a mount (empty otherwise), where the per-volume trash folders are.
    CleanupRules() = default;
    CleanupRules(std::string_view home, std::string_view mountTop);

    // The rule `folder` matches, or None. A folder inside a reclaimable one is the caller's to
    // pass over: only the outermost counts.
    CleanupRule match(const Folder& folder) const;

    // The rule's key in results files and the scanner's output: ASCII, never changed.
    static std::string_view key(CleanupRule rule);
    // The rule of `key`; nullopt for a key no rule has (None has none either).
    static std::optional<CleanupRule> fromKey(std::string_view key);
    // The rule's name as the window shows it.
    static QString name(CleanupRule rule);
    // `sum` + `bytes`, held at the largest count where it would pass it: a results file may say
    // its folders hold more together than any disk.
    static std::uint64_t added(std::uint64_t sum, std::uint64_t bytes) {
        constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
        return bytes > kMost - sum ? kMost : sum + bytes;
    }
    // The summary of the reclaimable folders: "ｸﾘｰﾝｱｯﾌﾟ候補: N ﾌｫﾙﾀﾞ, N ﾊﾞｲﾄ", the figures grouped
    // in threes as every sentence of the program has them.
    static QString sumLine(std::uint64_t folders, std::uint64_t bytes);

private:
    std::string mHome;
    std::string mMountTop;
};

}  // namespace lumbrix
