// Times programs from their start to their first frame on the X server: each is started RUNS
// times, the programs in turn, with the first-frame probe loaded (FirstFrameProbe.cpp), and the
// time from just before the start to the moment the probe reports is taken. Prints, for each
// program, the median, fastest and slowest in milliseconds, and every time taken.
// Usage: startup-probe PROBE_LIBRARY RUNS WARMUP PROGRAM... (each PROGRAM a path, run without
// arguments; DISPLAY and the rest of the environment are handed on)

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The milliseconds from the start of `program` to its first frame, or a negative number when it
// showed none within 20 s (it is killed then) or ended without one.
double firstFrameMs(const std::string& program, const std::string& probe) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    std::vector<std::string> variables{"LD_PRELOAD=" + probe,
                                       "FIRST_FRAME_FD=" + std::to_string(channel[1])};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("FIRST_FRAME_", 0) != 0)
            variables.push_back(text);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string path = program;
    char* arguments[] = {path.data(), nullptr};

    const double startedMs = monotonicMs();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments,
                                    environment.data());
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return -1;
    }
    double frameMs = -1;
    pollfd ready{channel[0], POLLIN, 0};
    char line[64] = {};
    if (poll(&ready, 1, 20000) == 1 && read(channel[0], line, sizeof line - 1) > 0)
        frameMs = static_cast<double>(std::strtoll(line, nullptr, 10)) / 1e6 - startedMs;
    else
        kill(child, SIGKILL);
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return frameMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: startup-probe PROBE_LIBRARY RUNS WARMUP PROGRAM...\n", stderr);
        return 2;
    }
    const std::string probe = argv[1];
    const int runs = std::atoi(argv[2]);
    const int warmup = std::atoi(argv[3]);
    std::vector<std::string> programs(argv + 4, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    for (int run = 0; run < warmup + runs; ++run) {
        for (std::size_t index = 0; index < programs.size(); ++index) {
            const double ms = firstFrameMs(programs[index], probe);
            if (ms < 0) {
                std::fprintf(stderr, "%s showed no frame\n", programs[index].c_str());
                return 1;
            }
            if (run >= warmup) times[index].push_back(ms);
            // The window manager lets the window go before the next one comes.
            usleep(150000);
        }
    }
    for (std::size_t index = 0; index < programs.size(); ++index) {
        std::vector<double> sorted = times[index];
        std::sort(sorted.begin(), sorted.end());
        const std::size_t count = sorted.size();
        const double median = count % 2 ? sorted[count / 2]
                                        : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
        std::printf("%s median %.1f fastest %.1f slowest %.1f runs %zu times", programs[index].c_str(),
                    median, sorted.front(), sorted.back(), count);
        for (double ms : times[index]) std::printf(" %.1f", ms);
        std::printf("\n");
    }
    return 0;
}
