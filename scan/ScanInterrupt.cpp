#include "ScanInterrupt.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace lumbrix {

namespace {

std::int64_t gFirst = -1;  // when the first interrupt was taken; only the main thread takes them

}  // namespace

void ScanInterrupt::blockBeforeThreads() {
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGINT);
    sigaddset(&waited, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &waited, nullptr);
}

bool ScanInterrupt::taken() {
    const std::int64_t time = now();
    if (gFirst < 0) {
        gFirst = time;
        return true;
    }
    return time - gFirst >= kSameInterruptNs;
}

std::int64_t ScanInterrupt::now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace lumbrix
