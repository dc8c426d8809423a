/*
 * Checks which folders count as reclaimable, first by asking the matcher directly and then by
 * walking a real tree. The direct tests hand CleanupRules a folder's path, name, markers and
 * resolved path and compare the rule returned, then check the keys, names and sums built on the
 * rules. The walk test builds a home folder on disk, runs SearchWalk over it and reads the marked
 * folders back from a ResultStore. Markers set by hand in the direct test come from actual files
 * in the walk, so the two cover different halves of the same decision.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CancelToken.h"
#include "CleanupRules.h"
#include "RecordingSink.h"
#include "ResultStore.h"
#include "RunOptions.h"
#include "RunProgress.h"
#include "SearchWalk.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

// Written alone into some tag files and followed by more text in another; both must be recognised,
// so only the start of the file may decide.
const std::string kSignature = "Signature: 8a477f597d28d172789f06886806bc55";

// The rules that go by a folder's place: homes, a volume's top, a fixed path. The markers and the
// tag are seen by the walk, below.
TEST(CleanupRules, PlacesMatchOnlyWhereTheConventionPutsThem) {
    // The home is given with a trailing slash, yet "/srv/me/.cache" has to match: the slash must
    // not count as part of the name.
    const CleanupRules rules("/srv/me/", "/media/stick");
    const struct {
        const char* path;
        std::uint8_t markers;
        CleanupRule rule;
    } cases[] = {
        {"/srv/me/.cache", 0, CleanupRule::HomeCache},
        {"/home/ann/.cache", 0, CleanupRule::HomeCache},
        {"/root/.cache", 0, CleanupRule::HomeCache},
        {"/home/.cache", 0, CleanupRule::None},
        {"/home/ann/work/.cache", 0, CleanupRule::None},
        {"/srv/.cache", 0, CleanupRule::None},
        {"/home/ann/.local/share/Trash", 0, CleanupRule::Trash},
        {"/srv/me/.local/share/Trash", 0, CleanupRule::Trash},
        {"/home/ann/x/.local/share/Trash", 0, CleanupRule::None},
        {"/media/stick/.Trash-1000", 0, CleanupRule::Trash},
        {"/media/stick/.Trash/1000", 0, CleanupRule::Trash},
        {"/media/stick/.Trash-ann", 0, CleanupRule::None},
        {"/media/stick/.Trash/ann", 0, CleanupRule::None},
        {"/media/stick/sub/.Trash-1000", 0, CleanupRule::None},
        {"/media/.Trash-1000", 0, CleanupRule::None},
        {"/var/cache/apt/archives", 0, CleanupRule::AptArchives},
        {"/srv/var/cache/apt/archives", 0, CleanupRule::None},
        {"/home/ann/.gradle", 0, CleanupRule::None},
        {"/home/ann/app/.gradle", 0, CleanupRule::GradleCache},
        {"/home/ann/.npm/_cacache", 0, CleanupRule::NpmCache},
        {"/home/ann/x/.npm/_cacache", 0, CleanupRule::None},
        {"/home/ann/.thumbnails", 0, CleanupRule::Thumbnails},
        {"/home/ann/venv", CleanupRules::kPyvenvCfg, CleanupRule::PythonVenv},
        {"/home/ann/venv", 0, CleanupRule::None},
        {"/home/ann/env", CleanupRules::kPyvenvCfg, CleanupRule::None},
    };
    for (const auto& c : cases) {
        const std::string_view path = c.path;
        // A fresh folder for each case, with realPath left unset, so the path, name and markers
        // alone decide here.
        CleanupRules::Folder folder;
        folder.path = path;
        folder.name = path.substr(path.rfind('/') + 1);
        folder.markers = c.markers;
        EXPECT_EQ(rules.match(folder), c.rule) << c.path;
    }
    CleanupRules::Folder other;
    other.path = "/home/ann/.cache";
    other.name = ".cache";
    EXPECT_EQ(CleanupRules("relative/home", "").match(other), CleanupRule::HomeCache)
        << "a home in /home whatever $HOME says";
    // Reached through a link: a home by the path the user named, a system folder by the path
    // the kernel resolves.
    other.path = "/srv/me/.cache";
    // The resolved path lies outside any home, so this matches only if the home rules look at the
    // path as named.
    other.realPath = "/data/me/.cache";
    EXPECT_EQ(rules.match(other), CleanupRule::HomeCache);
    other.path = "/mnt/link/archives";
    other.realPath = "/var/cache/apt/archives";
    other.name = "archives";
    EXPECT_EQ(rules.match(other), CleanupRule::AptArchives);
    // The reverse of the case before: the path reads like the system folder but resolves
    // elsewhere, so it must not match.
    other.path = "/var/cache/apt/archives";
    other.realPath = "/mnt/real/archives";
    EXPECT_EQ(rules.match(other), CleanupRule::None);
}

TEST(CleanupRules, EveryRuleHasAKeyAndAName) {
    // Relies on None coming directly before the first rule and Thumbnails being the last; a rule
    // added after Thumbnails would go unchecked until this bound moves.
    for (int value = int(CleanupRule::None) + 1; value <= int(CleanupRule::Thumbnails); ++value) {
        const auto rule = CleanupRule(value);
        EXPECT_EQ(CleanupRules::fromKey(CleanupRules::key(rule)), rule) << value;
        EXPECT_FALSE(CleanupRules::name(rule).isEmpty()) << value;
    }
    // Keys are case-sensitive: the key of the trash rule is "trash".
    EXPECT_FALSE(CleanupRules::fromKey("Trash"));
    EXPECT_FALSE(CleanupRules::fromKey(""));
    EXPECT_EQ(CleanupRules::sumLine(1234, 5678901),
              QStringLiteral("ｸﾘｰﾝｱｯﾌﾟ候補: 1,234 ﾌｫﾙﾀﾞ, 5,678,901 ﾊﾞｲﾄ"));
    // The plain sum would wrap round to 3; it has to stop at the largest value instead.
    EXPECT_EQ(CleanupRules::added(~0ull - 1, 5), ~0ull) << "a sum never wraps";
}

// A home folder with every kind of reclaimable folder beside its near misses, at the top of a
// volume: the walk marks each outermost one with its rule, however many threads read.
TEST(CleanupWalk, MarksEachOutermostReclaimableFolder) {
    TestTree tree;
    const auto write = [&](const std::string& relative, const std::string& text) {
        // Goes first because std::ofstream creates no folders; the stream then replaces the empty
        // file with the text.
        tree.file(relative, 0);
        std::ofstream(tree / relative) << text;
    };
    tree.file("home/web/package.json", 10);
    tree.file("home/web/node_modules/left-pad/package.json", 10);
    // A node_modules inside another: only the outer one is expected.
    tree.file("home/web/node_modules/left-pad/node_modules/x/index.js", 10);
    // No package.json stands beside this node_modules, so it stays unmarked.
    tree.folder("home/tools/node_modules/npm");
    tree.file("home/rust/Cargo.toml", 10);
    tree.file("home/rust/target/debug/app", 5000);
    // Both the Cargo.toml beside it and the tag inside fit this folder; cargo-target is the rule
    // expected to win.
    write("home/rust/target/CACHEDIR.TAG", kSignature);
    // A target folder with neither Cargo.toml nor a tag: the name alone is not enough.
    tree.folder("home/site/target");
    tree.file("home/cm/CMakeLists.txt", 10);
    tree.file("home/cm/build/CMakeCache.txt", 10);
    tree.file("home/cm/build/app", 100);
    tree.file("home/src/CMakeLists.txt", 10);
    // CMakeLists.txt stands beside this build folder, but there is no CMakeCache.txt inside, so it
    // is taken for sources.
    tree.file("home/src/build/scripts.sh", 10);
    tree.file("home/py/.venv/pyvenv.cfg", 10);
    tree.file("home/py/.venv/lib/python3.11/__pycache__/a.pyc", 10);
    // Named like an environment but without pyvenv.cfg, so unmarked.
    tree.file("home/py/venv/notes.txt", 10);
    tree.file("home/py/pkg/__pycache__/b.pyc", 10);
    tree.file("home/.cache/pip/http", 100);
    // Tagged, but already covered by the marked .cache above it.
    write("home/.cache/fontconfig/CACHEDIR.TAG", kSignature);
    tree.folder("home/work/.cache");
    tree.file("home/.local/share/Trash/files/old", 100);
    write("home/blobs/CACHEDIR.TAG", kSignature + "\n# made by a cache\n");
    // Well formed but with the wrong signature, so the tag's mere presence must not count.
    write("home/notes/CACHEDIR.TAG", "Signature: 00000000000000000000000000000000");
    tree.folder("home/.gradle/caches");
    tree.folder("home/app/.gradle");
    tree.folder(".Trash-1000/files");
    tree.folder(".Trash/1000/files");
    tree.folder("home/.Trash-1000");

    const std::map<std::string, std::string> expected = {
        {"home/web/node_modules", "node-modules"},
        {"home/rust/target", "cargo-target"},
        {"home/cm/build", "cmake-build"},
        {"home/py/.venv", "python-venv"},
        {"home/py/pkg/__pycache__", "python-cache"},
        {"home/.cache", "home-cache"},
        {"home/.local/share/Trash", "trash"},
        {"home/blobs", "cache-tag"},
        {"home/app/.gradle", "gradle-cache"},
        {".Trash-1000", "trash"},
        {".Trash/1000", "trash"},
    };
    for (const int workers : {1, 4}) {
        RunOptions options;
        // The largest file in the tree has 5,000 bytes against a limit of 1,048,576, so folders
        // have to be marked without holding a file that reaches it.
        options.LimitBytes = 1 << 20;
        options.workers = workers;
        options.takeCacheAsCold = workers > 1;
        options.home = tree / "home";
        // Makes the tree's root a volume's top: .Trash-1000 there is marked, while the one under
        // home is not.
        options.mountPoints = MountPoints({tree.path()});
        RunProgress progress;
        CancelToken token;
        ResultStore store;
        RecordingSink sink;
        SearchWalk(options, progress, token, store, sink).SearchFolder(tree.path());
        std::map<std::string, std::string> marked;
        for (const CleanupCandidate& candidate : store.cleanupCandidates()) {
            // Cuts the root and the slash after it, so "/tmp/t/home/blobs" under "/tmp/t" becomes
            // "home/blobs", the form the expected keys use.
            marked[store.folderPath(candidate.folder).substr(tree.path().size() + 1)] =
                CleanupRules::key(candidate.rule);
            // The candidate list and the lookup by folder have to agree.
            EXPECT_EQ(store.cleanupRule(candidate.folder), candidate.rule);
        }
        // Comparing whole maps catches a near miss that was marked as well as a folder that was
        // missed.
        EXPECT_EQ(marked, expected) << workers << " workers";
    }
}

}  // namespace
}  // namespace lumbrix::test
