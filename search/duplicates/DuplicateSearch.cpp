#include "DuplicateSearch.h"

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "FileDescriptor.h"
#include "FileExtents.h"
#include "FileSystem.h"
#include "FreedMemory.h"
#include "ListedFile.h"

namespace lumbrix {

namespace {

// The edges hashed first: most files of one size that differ, differ in their first or last
// block (headers, trailers, an appended tail).
constexpr std::uint64_t kEdge = 4096;
// Files up to this size are read whole when first opened: one open and one read cost less than
// reading the edges and opening the file again for the rest, and a disk serves a stretch this
// short in about the time it takes for one block.
constexpr std::uint64_t kWhole = 64 * 1024;
// The reads of files read whole after their edges: as large as the first pass's buffer, so that
// the second pass's threads take theirs where the first pass's threads let theirs go, rather than
// holding one of each.
constexpr std::size_t kBuffer = kWhole;
constexpr unsigned kMaxThreads = 4;
// The most reads in flight once reads wait for the disk.
constexpr unsigned kMaxReads = 16;
// Files a thread takes in a row when it first opens them: neighbours in inode order are mostly of
// one folder, which the thread then opens once.
constexpr std::size_t kRun = 64;
constexpr std::uint32_t kNone = UINT32_MAX;

// What the search keeps of a file that has a same-sized file to compare with: 48 bytes, as a
// search among every file of a system holds one for most of its files. Its device and inode are
// its first row's; its names are a stretch of the search's list of names, up to where the next
// candidate's begin. The blocks of a file some of whose blocks are shared, rare, are kept aside
// (SharedBlocks).
struct Candidate {
    RowId row = 0;                  // the file's first listed name
    std::uint32_t names = 0;        // where its names begin
    std::uint32_t storage = kNone;  // the candidate whose blocks these are (itself: kNone)
    // Why it was left out: an errno value (all fit), 0 for one changed since the walk.
    std::int16_t error = 0;
    bool hashed = false;
    bool leftOut = false;
    std::uint64_t size = 0;
    // Of the whole content once `hashed`. Until then, for a file to be read again: in `low64` of
    // its edges only, and in `high64` where its first block lies (UINT64_MAX: not known), for the
    // order of reading it again.
    XXH128_hash_t hash{0, 0};
    std::int64_t modified = 0;

    void setError(int value) { error = std::int16_t(value); }
    std::uint64_t place() const { return hash.high64; }
};
static_assert(sizeof(Candidate) == 48);

// The blocks of the candidates some of whose blocks are shared with other files (reflinks): a
// file without can be no other's storage and shares no bytes with another. Filled by the
// threads of the first pass (add), then read once ordered (seal).
class SharedBlocks {
public:
    void add(std::uint32_t candidate, const std::vector<FileExtents::Extent>& extents) {
        const std::lock_guard lock(mMutex);
        mBlocks.emplace_back(candidate, extents);
    }
    void seal() {
        std::sort(mBlocks.begin(), mBlocks.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The blocks of `candidate`, or null when none of them is shared. Only once sealed.
    const std::vector<FileExtents::Extent>* of(std::uint32_t candidate) const {
        if (mBlocks.empty()) return nullptr;
        const auto found = std::lower_bound(
            mBlocks.begin(), mBlocks.end(), candidate,
            [](const auto& entry, std::uint32_t index) { return entry.first < index; });
        return found != mBlocks.end() && found->first == candidate ? &found->second : nullptr;
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<std::uint32_t, std::vector<FileExtents::Extent>>> mBlocks;
};

// The descriptors of the starting folders candidates are opened from, each opened once by its
// path as the walk opened it (a link the user named is followed), before the workers read them.
class StartFolders {
public:
    // Opens the starting folder `start` of `store` unless it is open.
    void open(const ResultStore& store, FolderId start) {
        auto [it, fresh] = mFolders.try_emplace(start);
        if (!fresh) return;
        const std::string path(store.folderName(start));
        const int fd = FileSystem::openStartFolder(path.c_str());
        it->second.first.reset(fd < 0 ? -1 : fd);
        it->second.second = fd;
    }
    // The open folder `start`, or -errno.
    int get(FolderId start) const {
        const auto it = mFolders.find(start);
        return it == mFolders.end() ? -ENOENT : it->second.second;
    }

private:
    std::map<FolderId, std::pair<FileDescriptor, int>> mFolders;
};

// What one worker thread needs to open and read candidates: the folder of the last file it
// opened stays open, since files are taken in inode order, which keeps the files of a folder
// together on most file systems; and a buffer of its own.
class Reader {
public:
    // `tops` gives each folder of `store` the folder at the top of its path.
    Reader(const ResultStore& store, const std::vector<FolderId>& tops, const StartFolders& starts,
           std::size_t buffer, DuplicateSearch::Progress& progress,
           std::atomic<std::uint64_t>& bytesRead)
        : mStore(store),
          mTops(tops),
          mStarts(starts),
          mBuffer(new char[buffer]),
          mProgress(progress),
          mBytesRead(bytesRead) {}
    ~Reader() { publish(); }

    // Counts a file done after `bytes` were read of it, for the next publish().
    void done(std::uint64_t bytes) {
        ++mFiles;
        mBytes += bytes;
    }
    // Adds the files and bytes counted since the last call to the shared counters: once for many
    // small files, which the threads would otherwise take turns to count.
    void publish() {
        if (mFiles == 0) return;
        mProgress.files += mFiles;
        mProgress.bytes += mBytes;
        mBytesRead += mBytes;
        mFiles = mBytes = 0;
    }

    char* buffer() { return mBuffer.get(); }
    std::vector<FileExtents::Extent>& extents() { return mExtents; }

    // Opens `file` as its row lists it: from its starting folder, one name at a time (or, where
    // the store has no walk above the file, as rows read from a file of the first format have,
    // from its folder's path), and only the same regular file with the size it had. Returns the
    // descriptor, or -1 with `file.error` set (0 for a file that is not the one listed any more).
    int openListed(Candidate& file, const FileIdentity& identity, ListedFile::Status& status) {
        const int folder = openFolder(mStore.folder(file.row));
        const int fd = folder < 0 ? folder : ListedFile::open(folder, mStore.name(file.row));
        if (fd < 0) {
            // Gone, replaced by a link or with another mount on the way: changed since the walk.
            file.setError(FileSystem::isGoneError(-fd) || fd == -ELOOP || fd == -EXDEV ? 0 : -fd);
            return -1;
        }
        FileDescriptor owned(fd);
        file.setError(ListedFile::status(fd, status));
        if (file.error != 0 || !status.regular || status.device != identity.device ||
            status.inode != identity.inode || status.size != file.size)
            return -1;
        return owned.release();
    }

    // Whether files on the file system of `fd` (on `device`) may share blocks, asked once per
    // device.
    bool mayShare(int fd, std::uint64_t device) {
        for (const auto& [known, share] : mShares)
            if (known == device) return share;
        return mShares.emplace_back(device, FileExtents::mayShare(fd)).second;
    }

private:
    // The open folder `folder`, or -errno; the last one asked stays open.
    int openFolder(FolderId folder) {
        if (folder == mFolder) return mFolderFd;
        mFolder = folder;
        mOwned.reset();
        const FolderId top = mTops[folder];
        if (!mStore.folderHasTotals(top)) {
            mFolderFd = FileSystem::openStartFolder(mStore.folderPath(folder).c_str());
        } else {
            mFolderFd = mStarts.get(top);
            if (mFolderFd < 0 || folder == top) return mFolderFd;
            mPath.clear();
            for (FolderId f = folder; f != top; f = mStore.parentFolder(f)) {
                const std::string_view name = mStore.folderName(f);
                mPath.insert(0, mPath.empty() ? 0 : 1, '/');
                mPath.insert(0, name);
            }
            mFolderFd = ListedFile::openFolder(mFolderFd, mPath);
        }
        if (mFolderFd >= 0) mOwned.reset(mFolderFd);
        return mFolderFd;
    }

    const ResultStore& mStore;
    const std::vector<FolderId>& mTops;
    const StartFolders& mStarts;
    std::unique_ptr<char[]> mBuffer;
    DuplicateSearch::Progress& mProgress;
    std::atomic<std::uint64_t>& mBytesRead;
    std::uint64_t mFiles = 0;
    std::uint64_t mBytes = 0;
    std::vector<FileExtents::Extent> mExtents;
    std::vector<std::pair<std::uint64_t, bool>> mShares;
    FolderId mFolder = kNoFolder;
    FileDescriptor mOwned;
    int mFolderFd = -ENOENT;
    std::string mPath;
};

// The reads of one open file: what the page cache holds is taken from it, and what had to come
// from the disk is let go again once read, so that hashing many files does not push out of the
// cache what other programs (and the next search) use.
class CachedReads {
public:
    // `throughEnd`: reads that go on to the file's end, whose read-ahead is let go too (all from
    // the first byte that came from the disk on); else exactly the bytes read from the disk, for
    // reads of a few blocks with read-ahead turned off.
    CachedReads(int fd, bool throughEnd) : mFd(fd), mThroughEnd(throughEnd) {}
    CachedReads(const CachedReads&) = delete;
    CachedReads& operator=(const CachedReads&) = delete;
    ~CachedReads() {
        if (mThroughEnd && mFromDisk != UINT64_MAX) ListedFile::forget(mFd, mFromDisk);
    }

    // Whether some of the bytes read so far had to come from the disk.
    bool fromDisk() const { return mFromDisk != UINT64_MAX; }

    // As ListedFile::readAt.
    int read(char* buffer, std::size_t length, std::uint64_t offset) {
        if (mAsking) {
            const long got = ListedFile::readCached(mFd, buffer, length, offset);
            if (got >= 0 && std::size_t(got) == length) return 0;
            if (got < 0) {
                // The kernel cannot tell what is cached: nothing is let go.
                mAsking = false;
                return ListedFile::readAt(mFd, buffer, length, offset);
            }
            buffer += got;
            length -= std::size_t(got);
            offset += std::uint64_t(got);
            // Reads that go on to the end find the rest of the file coming from the disk too.
            if (mThroughEnd) mAsking = false;
            mFromDisk = std::min(mFromDisk, offset);
        }
        const int error = ListedFile::readAt(mFd, buffer, length, offset);
        if (mFromDisk != UINT64_MAX) ListedFile::forget(mFd, offset, length);
        return error;
    }

private:
    int mFd;
    bool mThroughEnd;
    bool mAsking = true;
    std::uint64_t mFromDisk = UINT64_MAX;  // none, or where the kernel cannot tell
};

// Runs `work(i, reader)` for i below `count` on up to `threads` threads, in the order of i, each
// thread with a reader `makeReader()` made for it and taking `run` values of i in a row (files of
// one folder stay with one thread). `work` returns whether it waited for the disk: from the first
// time it did, up to `moreThreads` more threads join, since a disk serves several reads at once
// faster than one after the other, while reads from the page cache want no more threads than
// there are processors. Where no more threads can be had, fewer do the work. An exception
// (running out of memory) stops every thread at its next file and is thrown again here.
template <typename MakeReader, typename Work>
void parallel(std::size_t count, std::size_t run, unsigned threads, unsigned moreThreads,
              const CancelToken& token, const MakeReader& makeReader, Work work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> waited{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto loop = [&] {
        try {
            auto reader = makeReader();
            while (!token.cancelled()) {
                const std::size_t first = next.fetch_add(run);
                if (first >= count) break;
                for (std::size_t i = first; i < std::min(count, first + run) && !token.cancelled();
                     ++i)
                    if (work(i, reader) && !waited.exchange(true)) waited.notify_all();
                reader.publish();
            }
        } catch (...) {
            next = count;
            const std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    const auto waitingLoop = [&] {
        waited.wait(false);
        if (next < count) loop();
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < threads && t < count; ++t) helpers.emplace_back(loop);
        for (unsigned t = 0; t < moreThreads && threads + t < count; ++t)
            helpers.emplace_back(waitingLoop);
    } catch (const std::system_error&) {
    }
    loop();
    // Those still waiting find nothing left to do.
    if (!waited.exchange(true)) waited.notify_all();
    for (std::thread& helper : helpers) helper.join();
    // Each thread took its buffer from a pool of the allocator's of its own, which keeps it once
    // freed: given back, so that the next pass and the groups do not come on top of them.
    FreedMemory::returnFreePages();
    if (failure) std::rethrow_exception(failure);
}

// The candidates among `rows`: every file (device and inode) once, in its first listed name,
// that has a file of its size to compare with; with all of its names appended to `names` in the
// order of `rows`. In the order of device and inode, near disk order on most file systems before
// places are known: the order the search first opens them in.
std::vector<Candidate> candidatesOf(const ResultStore& store, std::span<const RowId> rows,
                                    std::vector<RowId>& names) {
    struct Key {
        std::uint64_t size;
        std::uint64_t inode;
        std::uint32_t device;  // its rank among the devices met, by number
        std::uint32_t position;
    };
    std::vector<std::uint64_t> devices;
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileIdentity identity = store.identity(rows[i]);
        const std::uint64_t size = store.size(rows[i]);
        if (!identity.known() || size == 0) continue;
        auto device = std::find(devices.begin(), devices.end(), identity.device);
        if (device == devices.end()) device = devices.insert(device, identity.device);
        keys.push_back(
            {size, identity.inode, std::uint32_t(device - devices.begin()), std::uint32_t(i)});
    }
    std::vector<std::uint32_t> rank(devices.size());
    for (std::uint32_t d = 0; d < devices.size(); ++d)
        rank[d] =
            std::uint32_t(std::count_if(devices.begin(), devices.end(),
                                        [&](std::uint64_t other) { return other < devices[d]; }));
    for (Key& key : keys) key.device = rank[key.device];
    const auto sameFile = [](const Key& a, const Key& b) {
        return a.device == b.device && a.inode == b.inode;
    };
    const auto byFile = [](const Key& a, const Key& b) {
        return std::tie(a.device, a.inode, a.position) < std::tie(b.device, b.inode, b.position);
    };
    // Sizes held by one file alone take no part.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        return a.size != b.size ? a.size < b.size : byFile(a, b);
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t end = i + 1;
        std::size_t files = 1;
        for (; end < keys.size() && keys[end].size == keys[i].size; ++end)
            files += !sameFile(keys[end], keys[end - 1]);
        for (std::size_t k = i; files > 1 && k < end; ++k) keys[kept++] = keys[k];
        i = end;
    }
    keys.resize(kept);
    std::sort(keys.begin(), keys.end(), byFile);
    // The names in their final order and where each file's begin: the keys, as large as the
    // candidates, are let go before the candidates are made.
    names.reserve(keys.size());
    std::vector<bool> firstName(keys.size());
    std::size_t count = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        names.push_back(rows[keys[k].position]);
        firstName[k] = k == 0 || !sameFile(keys[k], keys[k - 1]);
        count += firstName[k];
    }
    keys.clear();
    keys.shrink_to_fit();
    std::vector<Candidate> candidates;
    candidates.reserve(count);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!firstName[k]) continue;
        Candidate& file = candidates.emplace_back();
        file.row = names[k];
        file.names = std::uint32_t(k);
        file.size = store.size(names[k]);
    }
    return candidates;
}

// The folder at the top of each folder's path in `store`: a folder is stored after its parent.
std::vector<FolderId> topsOf(const ResultStore& store) {
    std::vector<FolderId> tops(store.folderCount());
    for (FolderId folder = 0; folder < tops.size(); ++folder) {
        const FolderId parent = store.parentFolder(folder);
        tops[folder] = parent == kNoFolder ? folder : tops[parent];
    }
    return tops;
}

}  // namespace

DuplicateGroups DuplicateSearch::find(const ResultStore& store, std::span<const RowId> rows,
                                      const CancelToken& token, Progress& progress,
                                      Figures* figures, unsigned threads) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxThreads);
    const unsigned more = threads < kMaxReads ? kMaxReads - threads : 0;

    std::vector<RowId> names;
    std::vector<Candidate> candidates = candidatesOf(store, rows, names);
    const auto namesOf = [&](std::size_t index) {
        const std::size_t end =
            index + 1 < candidates.size() ? candidates[index + 1].names : names.size();
        return std::span<const RowId>(names).subspan(candidates[index].names,
                                                     end - candidates[index].names);
    };

    Figures counted;
    counted.candidateFiles = candidates.size();
    for (const Candidate& c : candidates) {
        counted.candidateBytes += c.size;
        progress.bytesTotal += c.size <= kWhole ? c.size : 2 * kEdge;
    }
    progress.filesTotal += candidates.size();
    std::atomic<std::uint64_t> bytesRead{0};

    const std::vector<FolderId> tops = topsOf(store);
    StartFolders starts;
    for (const Candidate& c : candidates) {
        const FolderId top = tops[store.folder(c.row)];
        if (store.folderHasTotals(top)) starts.open(store, top);
    }
    const auto readers = [&](std::size_t buffer) {
        return [&, buffer] { return Reader(store, tops, starts, buffer, progress, bytesRead); };
    };

    // Every candidate opened once, in their order (inode order): where it is placed, and its
    // content whole when it is small, or else its edges.
    SharedBlocks sharedBlocks;
    parallel(candidates.size(), kRun, threads, more, token, readers(kWhole),
             [&](std::size_t k, Reader& reader) {
                 Candidate& file = candidates[k];
                 const FileIdentity identity = store.identity(file.row);
                 ListedFile::Status info;
                 const FileDescriptor fd(reader.openListed(file, identity, info));
                 if (!fd.isOpen()) {
                     file.leftOut = true;
                     reader.done(0);
                     return false;
                 }
                 file.modified = info.modified;
                 const bool whole = file.size <= kWhole;
                 // Where files cannot share blocks, only a file read again later needs its place.
                 std::uint64_t place = UINT64_MAX;
                 if (!whole || reader.mayShare(fd.get(), identity.device)) {
                     std::vector<FileExtents::Extent>& extents = reader.extents();
                     if (FileExtents::read(fd.get(), extents) && !extents.empty()) {
                         place = extents.front().physical;
                         if (std::any_of(extents.begin(), extents.end(),
                                         [](const FileExtents::Extent& e) { return e.shared; }))
                             sharedBlocks.add(std::uint32_t(k), extents);
                     }
                 }
                 char* buffer = reader.buffer();
                 const std::size_t length = whole ? std::size_t(file.size) : std::size_t(2 * kEdge);
                 bool fromDisk = false;
                 {
                     CachedReads reads(fd.get(), whole);
                     if (!whole) ListedFile::adviseRandom(fd.get());
                     if (whole) {
                         file.setError(reads.read(buffer, length, 0));
                         file.hash = XXH3_128bits(buffer, length);
                         file.hashed = true;
                     } else {
                         file.setError(reads.read(buffer, kEdge, 0));
                         if (file.error == 0)
                             file.setError(reads.read(buffer + kEdge, kEdge, file.size - kEdge));
                         file.hash = {XXH3_64bits(buffer, length), place};
                     }
                     fromDisk = reads.fromDisk();
                 }
                 reader.done(length);
                 // A file that ended early shrank since the walk; one that changed while read has a
                 // hash of no one state of it.
                 ListedFile::Status after;
                 file.leftOut =
                     file.error != 0 ||
                     (whole && (ListedFile::status(fd.get(), after) != 0 ||
                                after.size != info.size || after.modified != info.modified));
                 if (file.error == ENODATA) file.error = 0;
                 return fromDisk;
             });
    if (token.cancelled()) return {};
    sharedBlocks.seal();

    // Candidates with equal size and edges; among them, files on the same blocks share them.
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].leftOut)
            order.push_back(i);
        else
            ++counted.leftOut;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(candidates[b].size, candidates[a].hash.low64) <
               std::tie(candidates[a].size, candidates[b].hash.low64);
    });
    std::vector<std::pair<std::size_t, std::size_t>> sets;  // [begin, end) in `order`
    std::vector<std::uint32_t> toRead;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        const Candidate& first = candidates[order[i]];
        while (end < order.size() && candidates[order[end]].size == first.size &&
               candidates[order[end]].hash.low64 == first.hash.low64)
            ++end;
        if (end - i > 1) {
            sets.emplace_back(i, end);
            std::size_t storages = 0;
            for (std::size_t k = i; k < end; ++k) {
                Candidate& file = candidates[order[k]];
                const std::vector<FileExtents::Extent>* blocks = sharedBlocks.of(order[k]);
                for (std::size_t j = i; j < k && blocks && file.storage == kNone; ++j) {
                    const std::vector<FileExtents::Extent>* earlier = sharedBlocks.of(order[j]);
                    if (candidates[order[j]].storage == kNone && earlier &&
                        FileExtents::sameBlocks(*earlier, *blocks))
                        file.storage = order[j];
                }
                storages += file.storage == kNone;
            }
            // Files of one storage hold the same bytes: only storages that differ need reading.
            if (storages > 1)
                for (std::size_t k = i; k < end; ++k) {
                    const Candidate& file = candidates[order[k]];
                    if (file.storage == kNone && !file.hashed) toRead.push_back(order[k]);
                }
        }
        i = end;
    }
    {
        std::vector<
            std::pair<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>, std::uint32_t>>
            places;
        places.reserve(toRead.size());
        for (const std::uint32_t i : toRead) {
            const FileIdentity identity = store.identity(candidates[i].row);
            places.push_back({{identity.device, candidates[i].place(), identity.inode}, i});
        }
        std::sort(places.begin(), places.end());
        for (std::size_t k = 0; k < places.size(); ++k) toRead[k] = places[k].second;
    }
    std::uint64_t readBytes = 0;
    for (const std::uint32_t i : toRead) readBytes += candidates[i].size;
    progress.filesTotal += toRead.size();
    progress.bytesTotal += readBytes;

    // The whole content of one file of each storage, in the order of their places on disk.
    parallel(toRead.size(), 1, threads, more, token, readers(kBuffer),
             [&](std::size_t k, Reader& reader) {
                 Candidate& file = candidates[toRead[k]];
                 ListedFile::Status info;
                 const FileDescriptor fd(reader.openListed(file, store.identity(file.row), info));
                 bool read = fd.isOpen() && info.modified == file.modified;
                 bool fromDisk = false;
                 if (read) {
                     ListedFile::adviseSequential(fd.get());
                     std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(
                         XXH3_createState(), &XXH3_freeState);
                     if (!state) throw std::bad_alloc();
                     char* buffer = reader.buffer();
                     XXH3_128bits_reset(state.get());
                     CachedReads reads(fd.get(), true);
                     for (std::uint64_t offset = 0;
                          read && offset < file.size && !token.cancelled();) {
                         const std::size_t length =
                             std::size_t(std::min<std::uint64_t>(kBuffer, file.size - offset));
                         file.setError(reads.read(buffer, length, offset));
                         read = file.error == 0;
                         if (read) XXH3_128bits_update(state.get(), buffer, length);
                         offset += length;
                         bytesRead += length;
                         progress.bytes += length;
                     }
                     file.hash = XXH3_128bits_digest(state.get());
                     fromDisk = reads.fromDisk();
                     // Changed while read: its hash is of no one state of the file.
                     if (file.error == ENODATA) file.error = 0;
                     ListedFile::Status after;
                     read = read && ListedFile::status(fd.get(), after) == 0 &&
                            after.size == info.size && after.modified == file.modified;
                 }
                 file.hashed = read;
                 file.leftOut = !read;
                 progress.files += 1;
                 return fromDisk;
             });
    if (token.cancelled()) return {};

    // Groups: in each set, files whose storages hold the same hash.
    DuplicateGroups result;
    result.computed = true;
    for (const auto& [begin, end] : sets) {
        // Content key of each file: its storage's hash, or its storage itself where no file of
        // the set was read (one storage only).
        std::map<std::tuple<bool, std::uint64_t, std::uint64_t>, std::vector<std::uint32_t>>
            byContent;
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t index = order[k];
            const std::uint32_t root =
                candidates[index].storage == kNone ? index : candidates[index].storage;
            const Candidate& storage = candidates[root];
            if (storage.leftOut) continue;
            if (storage.hashed)
                byContent[{true, storage.hash.high64, storage.hash.low64}].push_back(index);
            else
                byContent[{false, root, 0}].push_back(index);
        }
        for (auto& [key, members] : byContent) {
            if (members.size() < 2) continue;
            std::sort(members.begin(), members.end(), [&](std::uint32_t a, std::uint32_t b) {
                return candidates[a].row < candidates[b].row;
            });
            DuplicateGroups::Group group;
            group.size = candidates[members.front()].size;
            if (std::get<0>(key)) {
                group.hashHigh = std::get<1>(key);
                group.hashLow = std::get<2>(key);
            }
            std::map<std::uint32_t, std::uint32_t> storageMember;
            // The shared blocks of the group's storages so far: a later copy frees only what it
            // does not share with them.
            std::vector<const std::vector<FileExtents::Extent>*> earlierBlocks;
            for (const std::uint32_t index : members) {
                const Candidate& file = candidates[index];
                const std::uint32_t root = file.storage == kNone ? index : file.storage;
                const auto first = std::uint32_t(group.members.size());
                const std::uint32_t storage = storageMember.try_emplace(root, first).first->second;
                std::uint64_t shared = 0;
                const std::vector<FileExtents::Extent>* blocks = sharedBlocks.of(index);
                if (storage == first && blocks) {
                    if (!earlierBlocks.empty())
                        shared = FileExtents::sharedBytes(*blocks, earlierBlocks);
                    earlierBlocks.push_back(blocks);
                }
                for (const RowId row : namesOf(index)) {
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
