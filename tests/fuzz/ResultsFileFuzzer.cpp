// Feeds arbitrary bytes to the results-file reader: it must refuse or accept them without a crash,
// a leak or undefined behaviour, and what it accepts must make sense: rows inside the store, each
// path once, every path absolute with no empty, "." or ".." part, no NUL in the facts or the
// report, no raw CR anywhere in the file, a version written as a plain number, every folder within
// its parent's totals and with no more folders below it than it counts, a folder not entered
// without totals or a newest time, kinds counted in folders with totals whose subtrees hold no
// more than those totals, and copies whose members name their own file as its first name. Seeds:
// tests/fuzz/seeds (files of the second and third formats, with folders and copies, and times and
// kinds in the third).

#include <QBuffer>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ResultsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // One store for every input: a fresh one costs its chunk directories, megabytes to clear.
    static ResultStore store;
    store.clear();
    ResultsFile::Contents contents;
    ResultsFile::Error error;
    if (ResultsFile::read(buffer, QStringLiteral("fuzz"), store, contents, error)) {
        std::unordered_set<std::string> paths;
        for (RowId row = 0; row < store.rowCount(); ++row) {
            const std::string path = store.filePath(row);
            if (path.size() < 2 || path.front() != '/' || !paths.insert(path).second) std::abort();
            for (const std::string_view bad : {"//", "/./", "/../"})
                if (path.find(bad) != std::string::npos) std::abort();
            if (path.ends_with("/.") || path.ends_with("/..") || path.ends_with('/')) std::abort();
        }
        for (const RowId row : contents.sizeList)
            if (row >= store.rowCount()) std::abort();
        if (contents.facts.computer.find('\0') != std::string::npos ||
            contents.report.contains(QChar(u'\0')))
            std::abort();
        // The writer escapes every CR: a name may hold one, the file never.
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        if (text.starts_with("Lumbrix results 0") || text.find('\r') != std::string_view::npos)
            std::abort();
        std::vector<std::uint64_t> below(store.folderCount(), 0);
        // Files and bytes of each folder's kinds, its own and its subfolders'.
        std::vector<std::array<unsigned __int128, 3>> kinds(store.folderCount(), {0, 0, 0});
        for (auto f = FolderId(store.folderCount()); f-- > 0;) {
            std::unordered_set<KindId> seen;
            store.kinds().forEach(f, [&](const FolderKinds::Count& count) {
                if (count.kind >= store.kinds().kindCount() || !seen.insert(count.kind).second ||
                    count.files == 0)
                    std::abort();
                kinds[f][0] += count.files;
                kinds[f][1] += count.size;
                kinds[f][2] += count.diskSize;
            });
            if (!store.folderHasTotals(f)) {
                if (!seen.empty()) std::abort();
                continue;
            }
            const FolderTotals totals = store.folderTotals(f);
            if (below[f] > totals.folders || kinds[f][0] > totals.files ||
                kinds[f][1] > totals.size || kinds[f][2] > totals.diskSize)
                std::abort();
            if (totals.skipped != FolderTotals::Skipped::No &&
                (totals.size != 0 || totals.files != 0 || totals.folders != 0 || below[f] != 0 ||
                 store.unlistedNewest(f) != kUnknownTime))
                std::abort();
            const FolderId parent = store.parentFolder(f);
            if (parent == kNoFolder || !store.folderHasTotals(parent)) continue;
            const FolderTotals above = store.folderTotals(parent);
            if (totals.size > above.size || totals.diskSize > above.diskSize ||
                totals.files > above.files || totals.folders >= above.folders)
                std::abort();
            below[parent] += below[f] + 1;
            for (std::size_t i = 0; i < 3; ++i) kinds[parent][i] += kinds[f][i];
        }
        for (const DuplicateGroups::Group& group : contents.duplicates.groups) {
            for (std::uint32_t i = 0; i < group.members.size(); ++i) {
                const DuplicateGroups::Member& member = group.members[i];
                const FileIdentity identity = store.identity(member.row);
                std::uint32_t first = i;
                for (std::uint32_t k = 0; k < i && first == i; ++k)
                    if (store.identity(group.members[k].row).sameFile(identity)) first = k;
                if (!identity.known() || member.file != first || member.shared > group.size ||
                    (member.shared > 0 && (i == 0 || member.storage != i || member.file != i)))
                    std::abort();
            }
        }
    } else if (error.message().isEmpty()) {
        std::abort();
    }
    return 0;
}
