/*
 * Gives up root if the process has it, then makes a temporary home and points the environment at
 * it, before libraries read either.
 */
#include "UnprivilegedRun.h"

#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumbrix::test {

UnprivilegedRun::UnprivilegedRun() {
    constexpr gid_t kNobody = 65534;
    // Groups go first and the user last, since after setuid() the process may no longer change its
    // groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        return;
    const char* base = std::getenv("TMPDIR");
    std::string home = std::string(base && *base ? base : "/tmp") + "/lumbrix-home-XXXXXX";
    if (!mkdtemp(home.data())) return;
    mHome = home;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
    mReady = true;
}

UnprivilegedRun::~UnprivilegedRun() {
    // Empty when no home was made, so there is nothing to remove.
    if (mHome.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(mHome, ignored);
}

}  // namespace lumbrix::test
