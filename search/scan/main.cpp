// lumbrix-scan: the search engine without a window, for scripts, servers and benchmarks.

#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Computer.h"
#include "MountTable.h"
#include "ResultStore.h"
#include "ScanOptions.h"
#include "ScanResults.h"
#include "ScanSink.h"
#include "SearchRun.h"

namespace {

// A signal handler receives no context argument, so it reaches the run through this global.
lumbrix::RunState* gInterruptible = nullptr;

// Ctrl+C stops the run as the Cancel button would: the report still gets its closing lines.
void onInterrupt(int) {
    if (gInterruptible) gInterruptible->requestCancel();
}

constexpr int kExitBadArguments = 2;
// The shell convention for a process ended by a signal: 128 plus SIGINT's number, 2.
constexpr int kExitCancelled = 130;

}  // namespace

int main(int argc, char** argv) {
    using namespace lumbrix;
    std::setlocale(LC_ALL, "");
    std::error_code ignored;
    // The error_code overload does not throw; if the folder cannot be read, the path is empty.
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

    ScanResults results(*options, stdout, stderr);
    // Called before the walk, so a failure here ends the program before any time goes into
    // searching.
    if (!results.begin()) return kExitBadArguments;
    const MountTable volumes;
    ResultStore store;
    // Progress goes to stderr, so it does not mix with results piped from stdout.
    ScanSink sink(::isatty(STDERR_FILENO) ? stderr : nullptr);
    SearchRun run(volumes, store, sink);
    sink.watch(run.state());

    // Set before the handler is installed, so an interrupt arriving right after sigaction()
    // already finds the run.
    gInterruptible = &run.state();
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);

    run.search(options->settings);
    run.finish();
    const bool written = results.finish(sink.report(), store);
    std::fflush(stdout);
    // A failed write outranks a cancellation: a run that had both exits with 1, not 130.
    if (!written) return 1;
    return run.state().Running ? 0 : kExitCancelled;
}
