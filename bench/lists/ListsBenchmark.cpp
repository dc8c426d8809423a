// The result lists over 1,000,000 rows of a made-up but realistic search: names that repeat
// (README.md, index.js), camera names that share long prefixes, mixed case, Japanese and accented
// names, folders nested a few levels deep, sizes from 2 MB to 20 GB. Run it as
//
//   lists_benchmark [--rows=N] [google benchmark flags]
//
// It reports time per operation and, as counters, the memory the lists hold per row.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QLocale>
#include <QScrollBar>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ResultListModel.h"
#include "ResultListView.h"
#include "ResultStore.h"

namespace {

using lumbrix::FolderId;
using lumbrix::ResultList;
using lumbrix::ResultListModel;
using lumbrix::ResultListView;
using lumbrix::ResultStore;
using lumbrix::RowId;

std::size_t gRowCount = 1000000;

const char* const kWords[] = {"report", "Report", "data",  "backup", "Backup", "movie",  "video",
                              "disk",   "image",  "Image", "final",  "draft",  "v2",     "old",
                              "photo",  "Foto",   "写真",  "資料",   "ﾃﾞｰﾀ",   "Résumé", "été",
                              "log",    "dump",   "core",  "cache",  "Cache",  "win10",  "ubuntu"};
const char* const kExtensions[] = {".iso",    ".mkv",   ".mp4", ".img",  ".zip",
                                   ".tar.gz", ".qcow2", ".bin", ".pdf",  ".jpg",
                                   ".JPG",    ".log",   ".db",  ".pack", ""};
const char* const kCommonNames[] = {"README.md", "index.js",   "package.json", "__init__.py",
                                    "Makefile",  "LICENSE",    "Thumbs.db",    "cover.jpg",
                                    "data.mdb",  "pack.idx",   "core",         "disk.vmdk",
                                    "video.mp4", "backup.tar", "System.img",   "desktop.ini"};
const char* const kFolderWords[] = {
    "home",           "Documents", "Downloads", "src",     "build", "Videos",    "写真",
    "Projects",       "cache",     ".local",    "share",   "Steam", "steamapps", "node_modules",
    "VirtualBox VMs", "2023",      "2024",      "Archive", "tmp",   "var"};

// The rows a large search might find, added folder by folder as the walk adds them.
struct SearchResult {
    ResultStore store;
    std::vector<RowId> rows;
    std::size_t textBytes = 0;  // name and folder bytes: what every row store must hold anyway

    explicit SearchResult(std::size_t count) {
        std::mt19937_64 random(42);
        const auto below = [&](std::uint64_t n) { return random() % n; };
        const auto pick = [&](const auto& list) {
            return std::string(list[below(std::size(list))]);
        };

        const std::size_t folderCount = std::max<std::size_t>(1, count / 10);
        std::vector<FolderId> folders{store.addFolder(lumbrix::kNoFolder, "/home/user")};
        textBytes += std::strlen("/home/user");
        for (std::size_t i = 1; i < folderCount; ++i) {
            std::string name = pick(kFolderWords);
            if (below(2)) name += '_' + std::to_string(i);
            folders.push_back(
                store.addFolder(folders[below(std::max<std::size_t>(1, i / 8))], name));
            textBytes += name.size();
        }

        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::size_t folder = 0;
        while (rows.size() < count) {
            const std::size_t inFolder = std::min<std::size_t>(count - rows.size(), 1 + below(20));
            for (std::size_t i = 0; i < inFolder; ++i) {
                std::string name;
                const auto kind = below(100);
                if (kind < 25) {
                    name = pick(kCommonNames);
                } else if (kind < 45) {
                    name = (below(2) ? "IMG_2023" : "DSC_") +
                           std::to_string(1000000 + below(9000000)) + (below(2) ? ".jpg" : ".JPG");
                } else {
                    const auto words = 1 + below(3);
                    for (std::uint64_t w = 0; w < words; ++w)
                        name += pick(kWords) + (below(3) ? (below(2) ? "_" : "-") : " ");
                    name += std::to_string(below(1000)) + pick(kExtensions);
                }
                const auto size =
                    std::uint64_t(std::exp(std::log(2e6) + unit(random) * std::log(1e4)));
                const auto shape = below(10);
                const std::uint64_t diskSize = shape < 7 ? (size + 4095) / 4096 * 4096
                                               : shape < 9
                                                   ? std::uint64_t(double(size) * unit(random))
                                                   : 0;
                rows.push_back(store.addRow(folders[folder], name, size, diskSize));
                store.addToSecondList(rows.back());
                textBytes += name.size();
            }
            folder = (folder + 1) % folders.size();
        }
    }
};

SearchResult& searchResult() {
    static SearchResult result(gRowCount);
    return result;
}

std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr std::size_t kBatch = 4096;

void appendInBatches(ResultListModel& model, const std::vector<RowId>& rows) {
    for (std::size_t first = 0; first < rows.size(); first += kBatch)
        model.appendRows(std::span(rows).subspan(first, std::min(kBatch, rows.size() - first)));
}

// Appending every row in batches, as the window takes them from a running search.
void BM_Append(benchmark::State& state) {
    SearchResult& result = searchResult();
    for (auto _ : state) {
        ResultListModel model(result.store, ResultList::Compressed);
        appendInBatches(model, result.rows);
        benchmark::DoNotOptimize(model.rowCount());
    }
    ResultListModel model(result.store, ResultList::Compressed);
    appendInBatches(model, result.rows);
    const double rows = double(result.rows.size());
    state.counters["rows"] = rows;
    state.counters["model_B/row"] = double(model.memoryBytes()) / rows;
    state.counters["store_B/row"] = double(result.store.memoryBytes() - result.textBytes) / rows;
    state.counters["text_B/row"] = double(result.textBytes) / rows;
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through a list view, which takes note of each batch's rows as they arrive.
void BM_AppendToView(benchmark::State& state) {
    SearchResult& result = searchResult();
    for (auto _ : state) {
        ResultListView view(result.store, ResultList::Compressed);
        appendInBatches(*view.resultModel(), result.rows);
        benchmark::DoNotOptimize(view.rowCount());
    }
}
BENCHMARK(BM_AppendToView)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorting a list in walk order by one column, ascending: range(0) is the list, range(1) the
// column.
void BM_Sort(benchmark::State& state) {
    SearchResult& result = searchResult();
    const auto list = state.range(0) == 1 ? ResultList::Sizes : ResultList::Compressed;
    const int column = int(state.range(1));
    ResultListModel model(result.store, list);
    for (auto _ : state) {
        state.PauseTiming();
        model.clear();
        model.appendRows(result.rows);
        state.ResumeTiming();
        model.sort(column, Qt::AscendingOrder);
    }
    state.SetLabel(model.headerData(column, Qt::Horizontal).toString().toStdString());
}
BENCHMARK(BM_Sort)
    ->ArgsProduct({{1}, {0, 1, 2}})
    ->ArgsProduct({{2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Turning a sorted list round, with every row selected: the selection follows the rows.
void BM_SortSelected(benchmark::State& state) {
    SearchResult& result = searchResult();
    ResultListView view(result.store, ResultList::Sizes);
    view.appendRows(result.rows);
    view.selectAll();
    bool descending = false;
    for (auto _ : state) {
        view.resultModel()->sort(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
    state.counters["selected"] = double(view.selectedCount());
}
BENCHMARK(BM_SortSelected)->Unit(benchmark::kMillisecond)->UseRealTime();

// Selecting every row, as the Select all command does.
void BM_SelectAll(benchmark::State& state) {
    SearchResult& result = searchResult();
    ResultListView view(result.store, ResultList::Sizes);
    view.appendRows(result.rows);
    for (auto _ : state) {
        view.clearSelection();
        view.selectAll();
    }
    state.counters["selected"] = double(view.selectedCount());
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view's own layout of all rows, done after each batch and each sort, and what the view keeps
// per row: whatever it records as the rows arrive and as it lays them out, apart from the model.
void BM_ViewLayout(benchmark::State& state) {
    SearchResult& result = searchResult();
    ResultListView view(result.store, ResultList::Sizes);
    view.resize(800, 600);
    const std::size_t before = heapBytes();
    const std::size_t modelBefore = view.resultModel()->memoryBytes();
    view.appendRows(result.rows);
    view.doItemsLayout();
    const std::size_t modelBytes = view.resultModel()->memoryBytes() - modelBefore;
    state.counters["view_B/row"] =
        double(heapBytes() - before - modelBytes) / double(result.rows.size());
    for (auto _ : state) view.doItemsLayout();
}
BENCHMARK(BM_ViewLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

// Painting one screen of rows after a jump to a random place: what scrolling costs.
void BM_PaintPage(benchmark::State& state) {
    SearchResult& result = searchResult();
    ResultListView view(result.store, ResultList::Compressed);
    view.resize(800, 600);
    view.appendRows(result.rows);
    view.show();
    QApplication::processEvents();
    QScrollBar* scroll = view.verticalScrollBar();
    std::mt19937 random(1);
    for (auto _ : state) {
        scroll->setValue(int(random() % std::uint32_t(scroll->maximum() + 1)));
        view.viewport()->repaint();
    }
    state.counters["pages"] = double(scroll->maximum()) / double(scroll->pageStep());
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            gRowCount = std::strtoull(argv[i] + 7, nullptr, 10);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
