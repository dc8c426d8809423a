// Generator behind bench/make-tree.sh: writes a reproducible folder tree for the benchmarks.
//
//   make-tree DIR FILES FOLDERS
//
// DIR must not exist. Layout, all drawn from one fixed-seed generator so two runs give the
// same names and sizes:
//   - FOLDERS folders (DIR counts as one). Folder i hangs below a random one of the first
//     i/8 folders, so the tree is a few levels deep (6-8 for 20,000 folders).
//   - FILES files spread at random over the folders, names of 6-30 characters with common
//     extensions. About 1% are empty; the rest hold 200 bytes to 8 KiB of text (log-uniform).
//   - min(100, FILES/100) of them are big and sparse (ftruncate, no data blocks): 3 MB to
//     5 GiB, log-uniform, so a size filter has something to find without filling the disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::uint64_t state = 0x2545F4914F6CDD1DULL;

std::uint64_t next() {  // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
}

std::uint64_t below(std::uint64_t n) { return n ? next() % n : 0; }

double unit() { return double(next() >> 11) / double(1ULL << 53); }

std::uint64_t logUniform(double low, double high) {
    return std::uint64_t(std::exp(std::log(low) + unit() * (std::log(high) - std::log(low))));
}

const char* const kSyllables[] = {"ba", "ko", "ri", "ten", "mar", "lo", "sa", "vi",  "den", "pho",
                                  "to", "ar", "chi", "ve", "con", "fig", "da", "ta", "re", "port",
                                  "img", "doc", "src", "lib", "note", "mu", "sic", "vid", "eo", "x"};
const char* const kExtensions[] = {".txt", ".jpg", ".png", ".c",   ".h",   ".cpp", ".json", ".md",
                                   ".log", ".pdf", ".html", ".py", ".xml", ".mp3", ".ogg",  ""};
const char* const kBigExtensions[] = {".iso", ".mkv", ".img", ".tar", ".zip", ".mp4", ".bin", ".qcow2"};

template <typename T, std::size_t N>
const char* pick(T (&list)[N]) { return list[below(N)]; }

// A word of a few syllables, then the index so every name in the tree is unique.
std::string name(std::uint64_t index, const char* extension) {
    std::string result;
    const auto syllables = 1 + below(5);
    for (std::uint64_t s = 0; s < syllables; ++s) result += pick(kSyllables);
    result += below(2) ? '_' : '-';
    result += std::to_string(index);
    return result + extension;
}

void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-tree DIR FILES FOLDERS\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::uint64_t files = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t folders = std::max<std::uint64_t>(1, std::strtoull(argv[3], nullptr, 10));
    const std::uint64_t big = std::min<std::uint64_t>(100, files / 100);

    std::vector<std::string> paths{root};
    paths.reserve(folders);
    if (mkdir(root.c_str(), 0755) != 0) fail(root);
    for (std::uint64_t i = 1; i < folders; ++i) {
        const auto parent = below(std::max<std::uint64_t>(1, i / 8));
        paths.push_back(paths[parent] + '/' + name(i, ""));
        if (mkdir(paths.back().c_str(), 0755) != 0) fail(paths.back());
    }

    std::string text;  // real content to copy from
    while (text.size() < 8192) text += "Lumbrix benchmark file, line " + std::to_string(text.size()) + ".\n";

    for (std::uint64_t i = 0; i < files; ++i) {
        const bool isBig = i < big;
        const std::string path = paths[below(folders)] + '/' +
                                 name(i, isBig ? pick(kBigExtensions) : pick(kExtensions));
        const std::uint64_t size = isBig            ? logUniform(3e6, 5.0 * (1ULL << 30))
                                   : below(100) == 0 ? 0
                                                     : logUniform(200, 8192);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) fail(path);
        const bool ok = isBig ? ::ftruncate(fd, off_t(size)) == 0
                              : ::write(fd, text.data(), size) == ssize_t(size);
        if (!ok || ::close(fd) != 0) fail(path);
    }
    return 0;
}
