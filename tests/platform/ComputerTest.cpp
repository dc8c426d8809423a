/*
 * Checks how the home folder is derived from $HOME, with the password database behind it, and
 * which places a search offers first. The environment belongs to the whole process, so each test
 * changes $HOME through a scoped guard that must outlive the calls it is meant to affect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Computer.h"

namespace lumbrix {
namespace {

// Sets or clears $HOME for one test and puts the old value back afterwards.
class HomeVariable {
public:
    explicit HomeVariable(const char* value) {
        // The value is copied because setenv and unsetenv may invalidate the pointer getenv
        // returned. An empty optional records that HOME was unset, which differs from set but
        // empty.
        if (const char* old = std::getenv("HOME")) mOld = old;
        if (value != nullptr) {
            setenv("HOME", value, 1);
        } else {
            unsetenv("HOME");
        }
    }
    ~HomeVariable() {
        if (mOld) {
            setenv("HOME", mOld->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> mOld;
};

TEST(ComputerTest, HomeFolderComesFromHomeWithoutTrailingSlashes) {
    struct Case {
        const char* home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/home/ann", "/home/ann"},
        {"/home/ann/", "/home/ann"},
        {"/home/ann//", "/home/ann"},
        {"/", "/"},
        {"//", "/"},
        {"/home/\xff\xfe", "/home/\xff\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        const HomeVariable home(c.home);
        EXPECT_EQ(Computer::homeFolder(), c.expected);
    }
}

TEST(ComputerTest, EmptyHomeFallsBackToThePasswordDatabase) {
    std::string fromDatabase;
    {
        // This guard ends with the block, after the database's answer is taken and before HOME is
        // set to the empty string.
        const HomeVariable home(nullptr);
        fromDatabase = Computer::homeFolder();
    }
    const HomeVariable home("");
    EXPECT_EQ(Computer::homeFolder(), fromDatabase);
    // A lone "/" is the one answer allowed to end in a slash.
    EXPECT_TRUE(fromDatabase.size() <= 1 || !fromDatabase.ends_with('/')) << fromDatabase;
}

TEST(ComputerTest, SearchTargetsStartWithTheWholeComputer) {
    const HomeVariable home("/home/ann/");
    const std::vector<std::string> targets = Computer::searchTargets();
    const std::string twoBackslashes(2, '\\');
    // The computer comes first, as two backslashes and its name. The home folder comes last, with
    // the slash given in HOME trimmed.
    EXPECT_EQ(targets, (std::vector<std::string>{twoBackslashes + Computer::name(), "/", "/usr",
                                                 "/opt", "/home/ann"}));
}

}  // namespace
}  // namespace lumbrix
