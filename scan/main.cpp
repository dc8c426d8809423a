// lumbrix-scan: the search engine without a window, for scripts, servers and benchmarks.
//
// The search runs on a thread of its own and the main thread only waits for its end or for Ctrl+C,
// so that Ctrl+C is answered at once even while the search is blocked in the kernel (on a network
// mount whose server stopped answering, say): the report so far is printed with its cancellation
// line and totals, and a search still blocked is left behind. One Ctrl+C is one however it is
// delivered (to the process group, twice by timeout: see ScanInterrupt). After the walk,
// comparing, the copies search, saving and printing run on a thread of their own too, so that
// Ctrl+C answers in those phases as well (a second one, when the first cancelled the walk): the
// report is printed if printing had not begun, with a line naming the phase cut short, a results
// file being saved is dropped (its name keeps what it held) and the status is 130. Running out of
// memory anywhere is said in one line, with status 2. The scanner runs in a child of the process
// the shell started (ExitRelay), so that the command ends even while a thread it left behind is
// still held by the kernel.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "Computer.h"
#include "ExitRelay.h"
#include "FreedMemory.h"
#include "LeavableTask.h"
#include "MountTable.h"
#include "NcduExportWriter.h"
#include "SafeSave.h"
#include "ScanInterrupt.h"
#include "ScanOptions.h"
#include "ScanOutput.h"
#include "ScanResults.h"
#include "ScanSink.h"
#include "SearchWorker.h"
#include "SystemErrorText.h"

namespace {

constexpr int kExitIncomplete = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitCancelled = 130;

// Said for running out of memory wherever it happens, with the bad-arguments status: the scanner
// was asked for more than this computer can hold, which a second try does not change.
void outOfMemory() { std::fputs("lumbrix-scan: ﾒﾓﾘが足りません\n", stderr); }

// Waits for the search's end or a Ctrl+C, both delivered to this thread alone as signals (the
// search's thread sends SIGUSR1 as it ends). true for a Ctrl+C.
bool waitForEndOrInterrupt(const lumbrix::SearchWorker& worker, const sigset_t& waited) {
    while (!worker.ended()) {
        int signal = 0;
        if (sigwait(&waited, &signal) == 0 && signal == SIGINT && lumbrix::ScanInterrupt::taken())
            return true;
    }
    return false;
}

// Runs `finish` as a task while this thread waits for its end (SIGUSR1) or a Ctrl+C (a new
// interrupt: after one that cancelled the walk, a second Ctrl+C). true when it ended by itself (or
// could not start: then `finish` never ran). With `interrupted` given, a Ctrl+C waits up to one
// grace for the end and sets it; true then too when the end came. `finish` reads the caller's
// locals: a Ctrl+C leaves it behind only for the process to end at once.
template <typename Finish>
bool finishUnlessInterrupted(Finish finish, bool* interrupted = nullptr) {
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGUSR1);
    sigaddset(&waited, SIGINT);
    const pthread_t mainThread = pthread_self();
    lumbrix::LeavableTask task;
    task.start(
        [finish] {
            try {
                finish();
            } catch (const std::bad_alloc&) {
                outOfMemory();
                lumbrix::ExitRelay::release(kExitBadArguments);
                std::_Exit(kExitBadArguments);
            }
        },
        [mainThread] { pthread_kill(mainThread, SIGUSR1); });
    while (!task.ended()) {
        int signal = 0;
        if (sigwait(&waited, &signal) == 0 && signal == SIGINT && lumbrix::ScanInterrupt::taken()) {
            if (interrupted) {
                *interrupted = true;
                if (task.waitEnded(lumbrix::LeavableTask::kGrace)) return task.join();
            }
            task.abandon();
            return false;
        }
    }
    return task.join();
}

// The scanner itself; its search thread's owner is gone when it returns.
int scan(int argc, char** argv) {
    using namespace lumbrix;
    ExitRelay::start();
    FreedMemory::returnLargeBlocks();
    ScanInterrupt::blockBeforeThreads();
    std::setlocale(LC_ALL, "");
    std::error_code ignored;
    const std::string currentFolder = std::filesystem::current_path(ignored).string();
    std::string error;
    std::optional<ScanOptions> options;
    bool parsed = false;
    const auto parse = [&] {
        options = ScanOptions::parse(std::vector<std::string>(argv + 1, argv + argc),
                                     Computer::name(), currentFolder, error);
        parsed = true;
    };
    // A pattern file may be a FIFO nobody writes to, whose open waits: Ctrl+C still answers. One
    // while the arguments are read as usual (at once) cancels the search, as it always has.
    bool interruptedEarly = false;
    if (!finishUnlessInterrupted(parse, &interruptedEarly)) {
        std::fputs("lumbrix-scan: 引数の読み込みは中断されました\n", stderr);
        ExitRelay::release(kExitCancelled);
        std::_Exit(kExitCancelled);
    }
    if (!parsed) parse();
    if (!options) {
        std::fprintf(stderr, "lumbrix-scan: %s\n%s", error.c_str(), ScanOptions::usage());
        return kExitBadArguments;
    }
    if (const char* home = std::getenv("HOME")) options->settings.home = home;
    if (options->help) {
        const int failure = ScanOutput::writeBlock(stdout, ScanOptions::usage());
        if (failure == 0 || failure == EPIPE) return 0;
        std::fprintf(stderr, "lumbrix-scan: 標準出力に書き込めません: %s\n",
                     SystemErrorText::text(failure).c_str());
        return kExitIncomplete;
    }
    ScanResults results(*options, stdout, stderr);
    if (!results.begin()) return kExitBadArguments;
    SearchSettings settings = options->settings;
    std::shared_ptr<NcduExportWriter> exported;
    if (options->ncduExport == "-")
        exported = NcduExportWriter::toDescriptor(STDOUT_FILENO);
    else if (!options->ncduExport.empty())
        exported = NcduExportWriter::toFile(options->ncduExport);
    settings.observer = exported;

    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGINT);
    sigaddset(&waited, SIGUSR1);

    const auto sink = std::make_shared<ScanSink>(::isatty(STDERR_FILENO) ? stderr : nullptr);
    SearchWorker worker(std::make_shared<MountTable>(), sink);
    sink->watch(worker.progress());
    const pthread_t mainThread = pthread_self();
    worker.start(settings, [mainThread] { pthread_kill(mainThread, SIGUSR1); });

    const bool interrupted = interruptedEarly || waitForEndOrInterrupt(worker, waited);
    if (interrupted) {
        worker.cancel();
        if (!worker.waitEnded(LeavableTask::kGrace) && worker.onDisk()) worker.abandon();
    }

    QStringList report;
    int status = 0;
    const bool joined = worker.join();
    RunOutcome outcome = worker.takeOutcome();
    // The scanner shows no folder tree; what the walk's threads freed goes back before the
    // copies search and the printing take their own.
    outcome.tree.reset();
    FreedMemory::returnFreePages();
    if (!joined) {
        report = sink->report() + worker.closingLines(outcome);
        sink->finished(true);
        status = kExitCancelled;
    } else if (worker.failed() &&
               worker.failure() == QString::fromLocal8Bit(std::bad_alloc().what())) {
        // The run's thread tells a failure by its text only.
        outOfMemory();
        return kExitBadArguments;
    } else if (worker.failed()) {
        report = sink->report() + worker.closingLines(outcome);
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
    if (exported && joined && !exported->written() && !exported->failure().empty()) {
        std::fprintf(stderr, "lumbrix-scan: %s に書き出せません: %s\n",
                     options->ncduExport == "-" ? "標準出力" : options->ncduExport.c_str(),
                     exported->failure().c_str());
        if (status == 0) status = kExitIncomplete;
    }
    bool finished = false;
    const bool ended = finishUnlessInterrupted(
        [&] { finished = results.finish(report, *outcome.store, outcome.order); });
    if (!ended) {
        // Ctrl+C while comparing, saving or printing: no results file is left half written, and
        // the report is printed unless the lists' printing had begun with it.
        SafeSave::removeTemporaries();
        if (!options->csv && options->ncduExport != "-" && results.claimOutput()) {
            report << results.cutShortLine();
            for (const QString& line : report) std::printf("%s\n", line.toStdString().c_str());
            std::fflush(stdout);
        }
        ExitRelay::release(kExitCancelled);
        std::_Exit(kExitCancelled);
    }
    if (!finished && status == 0) status = kExitIncomplete;
    std::fflush(stdout);
    // The relay ends with this status now; this process may be held by a thread left behind.
    if (worker.abandoned()) ExitRelay::release(status);
    return status;
}

}  // namespace

// A search left behind may stay in the kernel for long: the scanner then ends without waiting for
// it or cleaning up after it.
int main(int argc, char** argv) {
    int status = kExitBadArguments;
    try {
        status = scan(argc, argv);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        lumbrix::ExitRelay::release(kExitBadArguments);
    }
    return lumbrix::LeavableTask::endProgram(status);
}
