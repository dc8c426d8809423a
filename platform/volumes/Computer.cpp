#include "Computer.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace lumbrix {

namespace {

// The home folder from the password database, or empty when the user has no entry there.
std::string passwordDatabaseHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // The suggested size is only a hint; a long entry asks for a bigger buffer with ERANGE.
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    return error == 0 && found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

}  // namespace

std::string Computer::name() {
    std::array<char, HOST_NAME_MAX + 1> buffer{};
    // One byte is held back so that the name ends in a null whatever the C library does when it
    // does not fit.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return buffer.data();
}

std::string Computer::homeFolder() {
    const char* fromEnvironment = std::getenv("HOME");
    std::string home = fromEnvironment != nullptr && *fromEnvironment != '\0'
                           ? fromEnvironment
                           : passwordDatabaseHome();
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    return home;
}

std::vector<std::string> Computer::searchTargets() {
    return {"\\\\" + name(), "/", "/usr", "/opt", homeFolder()};
}

}  // namespace lumbrix
