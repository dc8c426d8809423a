// Results files over a million rows of a made-up search: names from a mix of words (some
// Japanese, some not valid UTF-8), folders nested a few levels deep, sizes from 2 MB to 20 GB,
// every row in both lists. Each step runs in a process of its own so that its peak memory is its
// own:
//
//   results_benchmark run N              the lists as a run leaves them (store + sorted rows)
//   results_benchmark save N FILE        makes them, then saves them (only the save is timed)
//   results_benchmark variant N FILE     the same with 10% of sizes changed, 1% renamed
//   results_benchmark open FILE          opens a file to sorted lists
//   results_benchmark compare NOW EARLIER  opens NOW, then compares it with EARLIER
//   results_benchmark repeated N FILE    writes a file that lists one path N times
//   results_benchmark refuse FILE        reads FILE, which must be refused (exit 0 when it is)
//
// Each prints "seconds=S cpu_seconds=C rss_kib=R peak_kib=P": wall and processor time of the step,
// resident and peak resident memory at the end.

#include <malloc.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "ResultComparison.h"
#include "ResultOrder.h"
#include "ResultStore.h"
#include "ResultsFile.h"

namespace {

using namespace lumbrix;

const char* const kWords[] = {"report", "data",  "backup", "movie", "video", "disk", "image",
                              "final",  "draft", "写真",   "資料",  "ﾃﾞｰﾀ",  "été",  "\xff\xfe"};
const char* const kExtensions[] = {".iso", ".mkv", ".mp4", ".img", ".zip", ".tar.gz", ""};
const char* const kFolderWords[] = {"Documents", "Downloads", "src",   "Videos", "写真",
                                    "Projects",  "cache",     "Steam", "2024",   "VirtualBox VMs"};

struct Lists {
    ResultStore store;
    std::vector<RowId> sizeList;
    std::vector<RowId> secondList;
};

// Adds `count` rows as a walk would, ten to a folder; a variant changes the sizes of every tenth
// row and renames every hundredth.
void makeRows(Lists& lists, std::size_t count, bool variant) {
    std::mt19937_64 random(42);
    std::mt19937_64 changes(7);  // apart, so that a variant has the same rows
    const auto below = [&](std::uint64_t n) { return random() % n; };
    std::vector<FolderId> folders{lists.store.addFolder(kNoFolder, "/home/user")};
    for (std::size_t row = 0; row < count; ++row) {
        if (row % 10 == 0 && row > 0) {
            // Parents among the first folders keep the tree a few levels deep, as real trees are.
            const FolderId parent = folders[below(std::max<std::size_t>(1, folders.size() / 8))];
            folders.push_back(lists.store.addFolder(
                parent, std::string(kFolderWords[below(std::size(kFolderWords))]) + '_' +
                            std::to_string(folders.size())));
        }
        std::string name = std::string(kWords[below(std::size(kWords))]) + '_' +
                           std::to_string(row) + kExtensions[below(std::size(kExtensions))];
        std::uint64_t size = (2u << 20) + below(20ull << 30);
        if (variant && row % 10 == 3) size += changes() % (1u << 30);
        if (variant && row % 100 == 7) name += ".renamed";
        const RowId id = lists.store.addRow(folders.back(), name, size, size / 2);
        lists.store.addToSecondList(id);
    }
    ResultOrder::Lists order = ResultOrder::endOfRun(lists.store);
    lists.sizeList = std::move(order.sizeList);
    lists.secondList = std::move(order.secondList);
}

long statusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return std::atol(line.constData() + std::strlen(field));
    return -1;
}

// Wall time and this process's processor time since a start; on a busy machine the second shows
// what the step costs apart from waiting for a core.
struct Start {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
};

struct Elapsed {
    double wall;
    double cpu;
};

Elapsed since(const Start& start) {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start.wall).count(),
            double(std::clock() - start.cpu) / CLOCKS_PER_SEC};
}

// Resident memory is measured after the allocator has handed back what it keeps of freed blocks,
// so that it counts what the lists hold.
void print(Elapsed elapsed) {
    malloc_trim(0);
    std::printf("seconds=%.3f cpu_seconds=%.3f rss_kib=%ld peak_kib=%ld\n", elapsed.wall,
                elapsed.cpu, statusKib("VmRSS:"), statusKib("VmHWM:"));
}

bool open(const QString& path, Lists& lists) {
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    if (!ResultsFile::read(path, lists.store, contents, error)) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return false;
    }
    ResultOrder::Lists order = ResultOrder::endOfRun(lists.store, std::move(contents.sizeList),
                                                     std::move(contents.secondList));
    lists.sizeList = std::move(order.sizeList);
    lists.secondList = std::move(order.secondList);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const Start start;
    Lists lists;
    if (args.size() == 2 && args[0] == "run") {
        makeRows(lists, std::stoul(args[1]), false);
        print(since(start));
    } else if (args.size() == 3 && (args[0] == "save" || args[0] == "variant")) {
        makeRows(lists, std::stoul(args[1]), args[0] == "variant");
        ResultsFacts facts;
        facts.computer = "bench";
        facts.started = facts.ended = QDateTime::currentDateTime();
        ResultsFile::Error error;
        const Start saving;
        if (!ResultsFile::write(QString::fromStdString(args[2]), facts, {}, lists.store,
                                lists.sizeList, lists.secondList, error))
            return 1;
        print(since(saving));
    } else if (args.size() == 2 && args[0] == "open") {
        if (!open(QString::fromStdString(args[1]), lists)) return 1;
        print(since(start));
    } else if (args.size() == 3 && args[0] == "compare") {
        if (!open(QString::fromStdString(args[1]), lists)) return 1;
        const Start comparing;
        Lists earlier;
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        if (!ResultsFile::read(QString::fromStdString(args[2]), earlier.store, contents, error))
            return 1;
        ResultComparison comparison;
        comparison.compare(lists.store, ResultOrder::sizeListRows(lists.store), earlier.store,
                           contents.sizeList);
        std::fprintf(stderr, "new=%llu grown=%llu shrunk=%llu gone=%zu\n",
                     static_cast<unsigned long long>(comparison.newCount()),
                     static_cast<unsigned long long>(comparison.grownCount()),
                     static_cast<unsigned long long>(comparison.shrunkCount()),
                     comparison.gone().size());
        print(since(comparing));
    } else if (args.size() == 3 && args[0] == "repeated") {
        // A hostile file: one path N times; the reader refuses it at its second row.
        QFile file(QString::fromStdString(args[2]));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        std::string text =
            "Lumbrix results 1\ncomputer\tbench\ntarget\t1\t/d\nlimit\t2\noptions\n"
            "started\t2026-12-16T07:31:15.000Z\nended\t2026-12-16T07:32:00.000Z\nversion\t0\n"
            "report\t0\nrows\t" +
            args[1] + "\n";
        for (std::size_t i = 0, n = std::stoul(args[1]); i < n; ++i)
            text += "12\tsame\t3000000\t3000000\t/d\n";
        text += "end\n";
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) return 1;
    } else if (args.size() == 2 && args[0] == "refuse") {
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        if (ResultsFile::read(QString::fromStdString(args[1]), lists.store, contents, error))
            return 1;
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        print(since(start));
    } else {
        std::fputs("usage: see the comment at the top of ResultsBenchmark.cpp\n", stderr);
        return 2;
    }
    return 0;
}
