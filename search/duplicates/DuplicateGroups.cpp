/*
 * Weighs groups of duplicates, picks the rows to remove from them and ranks them. It all rests on
 * the indexes in each member: one whose file or storage equals its own position is the first of
 * that file or those blocks, and later ones point back to it. Sorting ranks by the waste computed
 * here, while selecting goes by times and paths and ignores storage.
 */
#include "DuplicateGroups.h"

#include <algorithm>
#include <tuple>

namespace lumbrix {

std::uint32_t DuplicateGroups::Group::storages() const {
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < members.size(); ++i) count += members[i].storage == i;
    return count;
}

std::uint64_t DuplicateGroups::Group::waste() const {
    std::uint64_t freed = 0;
    bool first = true;
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        if (members[i].storage != i || members[i].file != i) continue;
        if (first) {
            first = false;
            continue;
        }
        // With size 100 and three storages sharing 0, 30 and 0 bytes, this adds 70 and 100. The
        // min keeps the unsigned subtraction from wrapping.
        const std::uint64_t own = size - std::min(size, members[i].shared);
        freed = own > UINT64_MAX - freed ? UINT64_MAX : freed + own;
    }
    return freed;
}

DuplicateGroups::Group::Kind DuplicateGroups::Group::kind(std::uint32_t index) const {
    const Member& member = members[index];
    // Tested before storage: a second name also points to an earlier storage and would otherwise
    // pass for Shared.
    if (member.file != index) return Kind::Name;
    if (member.storage != index) return Kind::Shared;
    return Kind::Copy;
}

const char* DuplicateGroups::Group::kindText(Kind kind) {
    switch (kind) {
        case Kind::Copy:
            return "ｺﾋﾟｰ";
        case Kind::Name:
            return "ﾘﾝｸ";
        case Kind::Shared:
            return "共有";
    }
    return "";
}

namespace {

bool inside(const std::string& path, std::string_view folder) {
    if (folder.empty() || !path.starts_with(folder)) return false;
    // The slash check keeps "/a/bc" out of "/a/b"; the folder's own path is not inside it either.
    return folder.back() == '/' || (path.size() > folder.size() && path[folder.size()] == '/');
}

}  // namespace

DuplicateGroups::Selection DuplicateGroups::allButOne(const ResultStore& store, Keep keep,
                                                      std::string_view folder) const {
    Selection selection;
    for (const Group& group : groups) {
        // The best file so far, and whether it stands where the rule wants it.
        std::uint32_t kept = 0;
        bool placed = false;
        std::uint32_t files = 0;
        for (std::uint32_t i = 0; i < group.members.size(); ++i) {
            const Member& member = group.members[i];
            if (member.file != i) continue;
            ++files;
            const bool in = inside(store.filePath(member.row), folder);
            const bool wanted = keep == Keep::OldestOutside  ? !in
                                : keep == Keep::OldestInside ? in
                                                             : true;
            const std::int64_t best = group.members[kept].modified;
            const bool better =
                keep == Keep::Newest ? member.modified > best : member.modified < best;
            // A wanted file displaces an unwanted one whatever their times. For OldestOutside,
            // times 5 (inside), 9 and 7 (both outside) keep index 0, then 1, then 2.
            if (i == 0 || (wanted && !placed) || (wanted == placed && better)) {
                kept = i;
                placed = wanted;
            }
        }
        if (keep == Keep::OldestInside && !placed) {
            // The names of a single file have nothing to select anyway.
            if (files > 1) ++selection.leftAlone;
            continue;
        }
        for (const Member& member : group.members)
            if (member.file != kept) selection.rows.push_back(member.row);
    }
    return selection;
}

void DuplicateGroups::sort() {
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        const RowId firstA = a.members.empty() ? 0 : a.members.front().row;
        const RowId firstB = b.members.empty() ? 0 : b.members.front().row;
        // Swapping a and b puts larger waste and size first, while rows still ascend.
        return std::make_tuple(b.waste(), b.size, firstA) <
               std::make_tuple(a.waste(), a.size, firstB);
    });
}

}  // namespace lumbrix
