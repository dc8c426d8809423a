// lumbrix-scan: the search engine without a window, for scripts, servers and benchmarks.
//
// The search runs on a thread of its own and the main thread only waits for its end or for Ctrl+C,
// so that Ctrl+C is answered at once even while the search is blocked in the kernel (on a network
// mount whose server stopped answering, say): the report so far is printed with its cancellation
// line and totals, and a search still blocked is left behind. A second Ctrl+C ends the scanner at
// once.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Computer.h"
#include "MountTable.h"
#include "ResultStore.h"
#include "ScanOptions.h"
#include "ScanResults.h"
#include "ScanSink.h"
#include "SearchReport.h"
#include "SearchWorker.h"

namespace {

constexpr int kExitIncomplete = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitCancelled = 130;

// How long a cancelled search gets to stop by itself, so that its report ends as it always does; a
// search blocked in the kernel is left behind after that.
constexpr std::chrono::milliseconds kCancelGrace{300};

// Waits for the search's end or a Ctrl+C, both delivered to this thread alone as signals (the
// search's thread sends SIGUSR1 as it ends). true for a Ctrl+C.
bool waitForEndOrInterrupt(const lumbrix::SearchWorker& worker, const sigset_t& waited) {
    while (!worker.ended()) {
        int signal = 0;
        if (sigwait(&waited, &signal) == 0 && signal == SIGINT) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumbrix;
    std::setlocale(LC_ALL, "");
    std::error_code ignored;
    const std::string currentFolder = std::filesystem::current_path(ignored).string();
    std::string error;
    const auto options = ScanOptions::parse(std::vector<std::string>(argv + 1, argv + argc),
                                            Computer::name(), currentFolder, error);
    if (!options) {
        std::fprintf(stderr, "lumbrix-scan: %s\n%s", error.c_str(), ScanOptions::usage());
        return kExitBadArguments;
    }
    if (options->help) {
        std::fputs(ScanOptions::usage(), stdout);
        return 0;
    }
    const bool wantCompressed = options->settings.wantCompressed;
    ScanResults results(*options, stdout, stderr);
    if (!results.begin()) return kExitBadArguments;

    // Blocked before any thread starts, so that every thread inherits the mask and only sigwait
    // takes these signals.
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGINT);
    sigaddset(&waited, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &waited, nullptr);

    ResultStore store;
    const auto sink = std::make_shared<ScanSink>(::isatty(STDERR_FILENO) ? stderr : nullptr);
    SearchWorker worker(std::make_shared<MountTable>(), store, sink);
    sink->watch(worker.progress());
    const pthread_t mainThread = pthread_self();
    worker.start(options->settings, [mainThread] { pthread_kill(mainThread, SIGUSR1); });

    if (waitForEndOrInterrupt(worker, waited)) {
        std::signal(SIGINT, SIG_DFL);
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
        worker.cancel();
        if (!worker.waitEnded(kCancelGrace)) worker.abandon();
    }

    QStringList report;
    int status = 0;
    if (!worker.join()) {
        report = sink->report();
        report.append(SearchReport::cancelLine());
        report += SearchRun::closingLines(false, worker.progress(), store.rowCount(),
                                          store.secondListCount(), wantCompressed);
        sink->finished(true);
        status = kExitCancelled;
    } else if (worker.failed()) {
        report = sink->report();
        report += SearchRun::closingLines(false, worker.progress(), store.rowCount(),
                                          store.secondListCount(), wantCompressed);
        sink->finished(false);
        std::fprintf(stderr, "lumbrix-scan: 検索が止まりました: %s\n",
                     worker.failure().toLocal8Bit().constData());
        status = kExitIncomplete;
    } else {
        SearchRun& run = worker.run();
        run.finish();
        report = sink->report();
        status = !run.progress().Running ? kExitCancelled : run.incomplete() ? kExitIncomplete : 0;
    }
    if (!results.finish(report, store) && status == 0) status = kExitIncomplete;
    std::fflush(stdout);
    // A search left behind may stay in the kernel for long: end without waiting for it or
    // cleaning up after it.
    if (worker.abandoned()) std::_Exit(status);
    return status;
}
