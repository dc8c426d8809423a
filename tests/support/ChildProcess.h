#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace lumbrix::test {

// Runs `body` in a child process and returns what it returned (nothing when it threw). The child is
// a fresh start for what a library caches per process (the user's folders that GLib reads once,
// say); when `unprivileged` and the tests run as root, it drops to the user "nobody" first, so that
// file permissions apply to it.
inline std::string inChild(const std::function<std::string()>& body, bool unprivileged = false) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        // The child never returns into its caller: an exception unwinding the test that forked it
        // would run that test's destructors (removing the parent's trees) and then the tests after.
        try {
            const std::string result = body();
            if (write(channel[1], result.data(), result.size()) < 0) _exit(4);
        } catch (...) {
            _exit(5);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

}  // namespace lumbrix::test
