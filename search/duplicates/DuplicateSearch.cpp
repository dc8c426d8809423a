#include "DuplicateSearch.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

#include "FileDescriptor.h"
#include "FileExtents.h"
#include "FileSystem.h"
#include "ListedFile.h"

namespace lumbrix {

namespace {

// The edges hashed first: most files of one size that differ, differ in their first or last
// block (headers, trailers, an appended tail).
constexpr std::uint64_t kEdge = 4096;
constexpr std::size_t kBuffer = std::size_t{1} << 20;
constexpr unsigned kMaxThreads = 4;

struct Candidate {
    RowId row = 0;  // the file's first listed name
    FileIdentity identity;
    std::uint64_t size = 0;
    std::vector<FileExtents::Extent> extents;
    std::uint64_t place = UINT64_MAX;  // where its first block lies, for the order of reading
    std::uint64_t edges = 0;
    XXH128_hash_t hash{0, 0};
    std::int64_t modified = 0;
    std::size_t storage = SIZE_MAX;  // the candidate whose blocks these are (itself: SIZE_MAX)
    bool hashed = false;
    bool leftOut = false;
    int error = 0;  // why it was left out: an errno value, 0 for a file changed since the walk
};

// Where a candidate is opened from: the walk's starting folder at the top of its folders (open
// beneath it, as the walk went down), or where the store has no walk above the file (rows read
// from a file of the first format) its own folder by path, as the location says.
struct Way {
    FolderId start = kNoFolder;  // kNoFolder: opened by its folder's path
    std::string path;            // below the starting folder, or the folder's path
    std::string name;
};

Way wayTo(const ResultStore& store, RowId row) {
    Way way;
    way.name = store.name(row);
    FolderId top = store.folder(row);
    std::vector<FolderId> folders;
    while (store.parentFolder(top) != kNoFolder) {
        folders.push_back(top);
        top = store.parentFolder(top);
    }
    if (!store.folderHasTotals(top)) {
        way.path = store.folderPath(store.folder(row));
        return way;
    }
    way.start = top;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        way.path += store.folderName(*folder);
        way.path += '/';
    }
    way.path += way.name;
    return way;
}

// The descriptors of the folders candidates are opened from: each starting folder once, opened
// by its path as the walk opened it (a link the user named is followed).
class StartFolders {
public:
    // The open starting folder `start` of `store`, or -errno.
    int open(const ResultStore& store, FolderId start) {
        auto [it, fresh] = mFolders.try_emplace(start);
        if (fresh) {
            const std::string path(store.folderName(start));
            const int fd = FileSystem::openStartFolder(path.c_str());
            if (fd < 0) mErrors[start] = fd;
            it->second.reset(fd < 0 ? -1 : fd);
        }
        return it->second.isOpen() ? it->second.get() : mErrors[start];
    }

private:
    std::map<FolderId, FileDescriptor> mFolders;
    std::map<FolderId, int> mErrors;
};

// Opens the file as the row lists it: the same regular file with the size it had. Returns the
// descriptor, or -1 with `file.error` set (0 for a file that is not the one listed any more).
int openListed(const Way& way, int startFd, Candidate& file, ListedFile::Status& status) {
    int fd = -ENOENT;
    if (way.start != kNoFolder) {
        fd = startFd < 0 ? startFd : ListedFile::open(startFd, way.path);
    } else {
        const int folder = FileSystem::openStartFolder(way.path.c_str());
        const FileDescriptor owned(folder);
        fd = folder < 0 ? folder : ListedFile::open(folder, way.name);
    }
    if (fd < 0) {
        // Gone, replaced by a link or with another mount on the way: changed since the walk.
        file.error = FileSystem::isGoneError(-fd) || fd == -ELOOP || fd == -EXDEV ? 0 : -fd;
        return -1;
    }
    FileDescriptor owned(fd);
    file.error = ListedFile::status(fd, status);
    if (file.error != 0 || !status.regular || status.device != file.identity.device ||
        status.inode != file.identity.inode || status.size != file.size)
        return -1;
    return owned.release();
}

// Runs `work(i)` for i below `count` on up to `threads` threads, in the order of i. An exception
// (running out of memory) stops every thread at its next file and is thrown again here.
template <typename Work>
void parallel(std::size_t count, unsigned threads, const CancelToken& token, Work work) {
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto loop = [&] {
        try {
            while (!token.cancelled()) {
                const std::size_t i = next.fetch_add(1);
                if (i >= count) break;
                work(i);
            }
        } catch (...) {
            next = count;
            const std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t) helpers.emplace_back(loop);
    loop();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

DuplicateGroups DuplicateSearch::find(const ResultStore& store, std::span<const RowId> rows,
                                      const CancelToken& token, Progress& progress,
                                      Figures* figures, unsigned threads) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxThreads);

    // Each file once, with all of its listed names.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<RowId>> names;
    std::vector<Candidate> files;
    for (const RowId row : rows) {
        const FileIdentity identity = store.identity(row);
        if (!identity.known() || store.size(row) == 0) continue;
        auto [it, fresh] = names.try_emplace({identity.device, identity.inode});
        it->second.push_back(row);
        if (!fresh) continue;
        Candidate& file = files.emplace_back();
        file.row = row;
        file.identity = identity;
        file.size = store.size(row);
    }
    // Same sizes together; in a size, files in inode order, which is near disk order on most file
    // systems before their places are known.
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(b.size, a.identity.device, a.identity.inode) <
               std::tie(a.size, b.identity.device, b.identity.inode);
    });
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < files.size();) {
        std::size_t end = i;
        while (end < files.size() && files[end].size == files[i].size) ++end;
        if (end - i > 1)
            for (std::size_t k = i; k < end; ++k) candidates.push_back(std::move(files[k]));
        i = end;
    }
    files.clear();

    Figures counted;
    counted.candidateFiles = candidates.size();
    for (const Candidate& c : candidates) {
        counted.candidateBytes += c.size;
        progress.bytesTotal += std::min(c.size, 2 * kEdge);
    }
    progress.filesTotal += candidates.size();
    std::atomic<std::uint64_t> bytesRead{0};

    std::vector<Way> ways(candidates.size());
    StartFolders startFolders;
    std::vector<int> startFds(candidates.size(), -ENOENT);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        ways[i] = wayTo(store, candidates[i].row);
        if (ways[i].start != kNoFolder) startFds[i] = startFolders.open(store, ways[i].start);
    }

    // The edges, where the file is placed and whether it is small enough to be hashed whole.
    parallel(candidates.size(), threads, token, [&](std::size_t i) {
        Candidate& file = candidates[i];
        ListedFile::Status info;
        const FileDescriptor fd(openListed(ways[i], startFds[i], file, info));
        if (!fd.isOpen()) {
            file.leftOut = true;
        } else {
            file.modified = info.modified;
            if (FileExtents::read(fd.get(), file.extents) && !file.extents.empty())
                file.place = file.extents.front().physical;
            const std::size_t whole = std::size_t(std::min(file.size, 2 * kEdge));
            std::unique_ptr<char[]> buffer(new char[whole]);
            if (file.size <= 2 * kEdge) {
                file.error = ListedFile::readAt(fd.get(), buffer.get(), whole, 0);
                file.hash = XXH3_128bits(buffer.get(), whole);
                file.hashed = true;
                file.edges = XXH3_64bits(buffer.get(), whole);
            } else {
                file.error = ListedFile::readAt(fd.get(), buffer.get(), kEdge, 0);
                if (file.error == 0)
                    file.error = ListedFile::readAt(fd.get(), buffer.get() + kEdge, kEdge,
                                                    file.size - kEdge);
                file.edges = XXH3_64bits(buffer.get(), whole);
            }
            bytesRead += whole;
            progress.bytes += whole;
            file.leftOut = file.error != 0;
            // A file that ended early shrank since the walk.
            if (file.error == ENODATA) file.error = 0;
        }
        progress.files += 1;
    });
    if (token.cancelled()) return {};

    // Candidates with equal size and edges; among them, files on the same blocks share them.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].leftOut)
            order.push_back(i);
        else
            ++counted.leftOut;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(candidates[b].size, candidates[a].edges) <
               std::tie(candidates[a].size, candidates[b].edges);
    });
    std::vector<std::pair<std::size_t, std::size_t>> sets;  // [begin, end) in `order`
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        const Candidate& first = candidates[order[i]];
        while (end < order.size() && candidates[order[end]].size == first.size &&
               candidates[order[end]].edges == first.edges)
            ++end;
        if (end - i > 1) {
            sets.emplace_back(i, end);
            std::size_t storages = 0;
            for (std::size_t k = i; k < end; ++k) {
                Candidate& file = candidates[order[k]];
                for (std::size_t j = i; j < k && file.storage == SIZE_MAX; ++j) {
                    const Candidate& earlier = candidates[order[j]];
                    if (earlier.storage == SIZE_MAX &&
                        FileExtents::sameBlocks(earlier.extents, file.extents))
                        file.storage = order[j];
                }
                storages += file.storage == SIZE_MAX;
            }
            // Files of one storage hold the same bytes: only storages that differ need reading.
            if (storages > 1)
                for (std::size_t k = i; k < end; ++k) {
                    const Candidate& file = candidates[order[k]];
                    if (file.storage == SIZE_MAX && !file.hashed) toRead.push_back(order[k]);
                }
        }
        i = end;
    }
    std::sort(toRead.begin(), toRead.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(candidates[a].identity.device, candidates[a].place,
                        candidates[a].identity.inode) < std::tie(candidates[b].identity.device,
                                                                 candidates[b].place,
                                                                 candidates[b].identity.inode);
    });
    std::uint64_t readBytes = 0;
    for (const std::size_t i : toRead) readBytes += candidates[i].size;
    progress.filesTotal += toRead.size();
    progress.bytesTotal += readBytes;

    // The whole content of one file of each storage.
    parallel(toRead.size(), threads, token, [&](std::size_t k) {
        Candidate& file = candidates[toRead[k]];
        ListedFile::Status info;
        const FileDescriptor fd(openListed(ways[toRead[k]], startFds[toRead[k]], file, info));
        bool read = fd.isOpen() && info.modified == file.modified;
        if (read) {
            ListedFile::adviseSequential(fd.get());
            std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                           &XXH3_freeState);
            if (!state) throw std::bad_alloc();
            std::unique_ptr<char[]> buffer(new char[kBuffer]);
            XXH3_128bits_reset(state.get());
            for (std::uint64_t offset = 0; read && offset < file.size && !token.cancelled();) {
                const std::size_t length =
                    std::size_t(std::min<std::uint64_t>(kBuffer, file.size - offset));
                file.error = ListedFile::readAt(fd.get(), buffer.get(), length, offset);
                read = file.error == 0;
                if (read) XXH3_128bits_update(state.get(), buffer.get(), length);
                offset += length;
                bytesRead += length;
                progress.bytes += length;
            }
            file.hash = XXH3_128bits_digest(state.get());
            // Changed while read: its hash is of no one state of the file.
            if (file.error == ENODATA) file.error = 0;
            ListedFile::Status after;
            read = read && ListedFile::status(fd.get(), after) == 0 && after.size == info.size &&
                   after.modified == file.modified;
        }
        file.hashed = read;
        file.leftOut = !read;
        progress.files += 1;
    });
    if (token.cancelled()) return {};

    // Groups: in each set, files whose storages hold the same hash.
    DuplicateGroups result;
    result.computed = true;
    for (const auto& [begin, end] : sets) {
        // Content key of each file: its storage's hash, or its storage itself where no file of
        // the set was read (one storage only).
        std::map<std::tuple<bool, std::uint64_t, std::uint64_t>, std::vector<std::size_t>>
            byContent;
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t index = order[k];
            const std::size_t root =
                candidates[index].storage == SIZE_MAX ? index : candidates[index].storage;
            const Candidate& storage = candidates[root];
            if (storage.leftOut) continue;
            if (storage.hashed)
                byContent[{true, storage.hash.high64, storage.hash.low64}].push_back(index);
            else
                byContent[{false, root, 0}].push_back(index);
        }
        for (auto& [key, members] : byContent) {
            if (members.size() < 2) continue;
            std::sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
                return candidates[a].row < candidates[b].row;
            });
            DuplicateGroups::Group group;
            group.size = candidates[members.front()].size;
            if (std::get<0>(key)) {
                group.hashHigh = std::get<1>(key);
                group.hashLow = std::get<2>(key);
            }
            std::map<std::size_t, std::uint32_t> storageMember;
            // The blocks of the group's storages so far: a later copy frees only what it does not
            // share with them.
            std::vector<const std::vector<FileExtents::Extent>*> earlierBlocks;
            for (const std::size_t index : members) {
                const Candidate& file = candidates[index];
                const std::size_t root = file.storage == SIZE_MAX ? index : file.storage;
                const auto first = std::uint32_t(group.members.size());
                const std::uint32_t storage = storageMember.try_emplace(root, first).first->second;
                std::uint64_t shared = 0;
                if (storage == first) {
                    if (!earlierBlocks.empty())
                        shared = FileExtents::sharedBytes(file.extents, earlierBlocks);
                    earlierBlocks.push_back(&file.extents);
                }
                for (const RowId row : names[{file.identity.device, file.identity.inode}]) {
                    group.members.push_back({row, first, storage, file.modified, shared});
                    shared = 0;
                }
            }
            result.groups.push_back(std::move(group));
        }
    }
    for (const Candidate& file : candidates)
        if (file.leftOut && file.error != 0) result.unreadable.push_back({file.row, file.error});
    std::sort(result.unreadable.begin(), result.unreadable.end(),
              [](const auto& a, const auto& b) { return a.row < b.row; });
    result.sort();
    counted.bytesRead = bytesRead;
    if (figures) *figures = counted;
    return result;
}

bool DuplicateSearch::unchanged(const std::string& path, const FileIdentity& identity,
                                std::uint64_t size, std::int64_t modified) {
    ListedFile::Status status;
    return ListedFile::entryStatus(path, status) == 0 && status.regular &&
           status.device == identity.device && status.inode == identity.inode &&
           status.size == size && status.modified == modified;
}

}  // namespace lumbrix
