#include "ExitRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

#include "ScanInterrupt.h"

namespace lumbrix {

namespace {

int gReleaseFd = -1;  // in the child: where its status goes

// Ends this process by `signal`, as the child ended or is ending.
[[noreturn]] void endBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    ::_exit(128 + signal);
}

// Mirrors the child's end: its exit status, or the signal that ended it.
[[noreturn]] void endLike(int status) {
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    endBy(WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL);
}

[[noreturn]] void relay(pid_t child, int statusFd) {
    sigset_t passed;
    sigemptyset(&passed);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&passed, signal);
    ::sigprocmask(SIG_BLOCK, &passed, nullptr);
    const int signals = ::signalfd(-1, &passed, SFD_CLOEXEC);
    pollfd waited[2] = {{statusFd, POLLIN, 0}, {signals, POLLIN, 0}};
    std::int64_t firstInterrupt = -1;
    for (;;) {
        if (::poll(waited, signals >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        signalfd_siginfo info{};
        if ((waited[1].revents & POLLIN) && ::read(signals, &info, sizeof info) == sizeof info) {
            // A signal the kernel sent (the terminal's) reached the child too; one a process sent
            // is passed on, as it may have been sent to this process alone (the child drops the
            // copy of one sent to the group). The first Ctrl+C has the child print its report and
            // say so, and so do the copies of it that come within a moment; a later one, or any
            // other signal, ends both at once.
            const int signal = int(info.ssi_signo);
            if ((info.ssi_code == SI_USER || info.ssi_code == SI_QUEUE) &&
                pid_t(info.ssi_pid) != child)
                ::kill(child, signal);
            const std::int64_t now = ScanInterrupt::now();
            if (signal != SIGINT ||
                (firstInterrupt >= 0 && now - firstInterrupt >= ScanInterrupt::kSameInterruptNs))
                endBy(signal);
            if (firstInterrupt < 0) firstInterrupt = now;
        }
        if (waited[0].revents & (POLLIN | POLLHUP)) {
            unsigned char status = 0;
            const ssize_t got = ::read(statusFd, &status, 1);
            if (got == 1) ::_exit(status);
            if (got == 0 || errno != EINTR) break;
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    endLike(status);
}

}  // namespace

void ExitRelay::start() {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return;
    }
    if (child == 0) {
        ::close(channel[0]);
        gReleaseFd = channel[1];
        return;
    }
    ::close(channel[1]);
    relay(child, channel[0]);
}

void ExitRelay::release(int status) {
    if (gReleaseFd < 0) return;
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    const auto byte = static_cast<unsigned char>(status);
    while (::write(gReleaseFd, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace lumbrix
