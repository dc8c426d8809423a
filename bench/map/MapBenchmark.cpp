// The map's layout over big stores, without a window: how long indexing the folders and laying
// out one picture take, how many tiles it draws, their mean aspect ratio and the memory used.
//
//   map_benchmark file RESULTS [WIDTH HEIGHT]          a results file (e.g. lumbrix-scan --all
//   --save) map_benchmark synthetic FILES FOLDERS [WIDTH HEIGHT] [--totals]
//                                                      a store made in memory: FOLDERS folders ten
//                                                      to a parent, FILES rows spread over them
//                                                      with sizes from 1 KB to some GB; --totals
//                                                      gives every folder a total half again its
//                                                      rows
//
// Prints "store_seconds=S index_seconds=I layout_seconds=L tiles=T mean_aspect=A
// mean_aspect_100=B store_kib=K peak_kib=P": the layout time is the least of five layouts; the
// mean aspect ratio over every tile that holds no others, and over those of 100 square pixels or
// more (the ones large enough to see as rectangles); peak is the process's peak resident memory,
// store is what the store holds. Not a test: nothing is asserted.

#include <sys/resource.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "FolderTree.h"
#include "ResultStore.h"
#include "ResultsFile.h"
#include "TreemapLayout.h"

namespace {

using namespace lumbrix;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Names are built by appending: GCC 12 at -O3 takes a literal + std::string for an overlapping
// copy (-Wrestrict).
std::string numbered(const char* prefix, std::size_t number, const char* suffix = "") {
    std::string name = prefix;
    name += std::to_string(number);
    name += suffix;
    return name;
}

void makeSynthetic(ResultStore& store, std::size_t files, std::size_t folders, bool totals) {
    std::mt19937_64 random(26);
    for (std::size_t f = 0; f < folders; ++f)
        store.addFolder(f == 0 ? kNoFolder : FolderId((f - 1) / 10),
                        f == 0 ? std::string("/synthetic") : numbered("d", f));
    // Log-normal sizes: many small files and a few very large ones, as on real disks.
    std::lognormal_distribution<double> size(11.0, 2.5);
    std::uniform_int_distribution<std::size_t> folder(0, folders - 1);
    for (std::size_t r = 0; r < files; ++r)
        store.addRow(FolderId(folder(random)), numbered("f", r, ".bin"),
                     std::uint64_t(std::min(size(random), 1e12)), 0);
    if (!totals) return;
    std::vector<std::uint64_t> below(folders, 0);
    for (std::size_t r = 0; r < files; ++r) below[store.folder(RowId(r))] += store.size(RowId(r));
    for (std::size_t f = folders; f-- > 1;) below[store.parentFolder(FolderId(f))] += below[f];
    for (std::size_t f = 0; f < folders; ++f)
        store.setFolderTotals(FolderId(f), {below[f] + below[f] / 2, 0, 0, 0, false});
}

}  // namespace

int main(int argc, char** argv) {
    const auto usage = [] {
        std::fputs(
            "usage: map_benchmark file RESULTS [WIDTH HEIGHT]\n"
            "       map_benchmark synthetic FILES FOLDERS [WIDTH HEIGHT] [--totals]\n",
            stderr);
        return 2;
    };
    if (argc < 3) return usage();
    const bool synthetic = std::strcmp(argv[1], "synthetic") == 0;
    if (!synthetic && std::strcmp(argv[1], "file") != 0) return usage();
    if (synthetic && argc < 4) return usage();
    const int sizeArg = synthetic ? 4 : 3;
    const double width = argc > sizeArg + 1 ? std::atof(argv[sizeArg]) : 1920;
    const double height = argc > sizeArg + 1 ? std::atof(argv[sizeArg + 1]) : 1080;
    const bool totals = std::strcmp(argv[argc - 1], "--totals") == 0;

    ResultStore store;
    auto start = Clock::now();
    if (synthetic) {
        makeSynthetic(store, std::strtoull(argv[2], nullptr, 10),
                      std::strtoull(argv[3], nullptr, 10), totals);
    } else {
        ResultsFile::Contents contents;
        ResultsFile::Error error;
        if (!ResultsFile::read(QString::fromLocal8Bit(argv[2]), store, contents, error)) {
            std::fprintf(stderr, "map_benchmark: %s\n", qPrintable(error.message()));
            return 1;
        }
    }
    const double storeSeconds = secondsSince(start);

    start = Clock::now();
    const FolderTree tree(store);
    const TreemapLayout layout(store, tree);
    const double indexSeconds = secondsSince(start);

    double layoutSeconds = 1e9;
    std::vector<TreemapTile> tiles;
    for (int pass = 0; pass < 5; ++pass) {
        start = Clock::now();
        tiles = layout.layout(kNoFolder, QRectF(0, 0, width, height));
        layoutSeconds = std::min(layoutSeconds, secondsSince(start));
    }
    std::printf(
        "rows=%zu folders=%zu store_seconds=%.3f index_seconds=%.3f layout_seconds=%.4f "
        "tiles=%zu mean_aspect=%.2f mean_aspect_100=%.2f store_kib=%zu peak_kib=%ld\n",
        store.rowCount(), store.folderCount(), storeSeconds, indexSeconds, layoutSeconds,
        tiles.size(), TreemapLayout::meanAspect(tiles), TreemapLayout::meanAspect(tiles, 100),
        store.memoryBytes() / 1024, peakKib());
    return 0;
}
