/*
 * Works on groups already found, reading only their members' indices, sizes and times, never the
 * files themselves. A member whose file or storage index equals its own position stands for a file
 * or a set of blocks, and counting, labelling and choosing what to remove all rest on that test.
 * Sorting calls waste() for its first key, so the members must be filled in before it.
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
        // With size 100 and shared 30 a copy adds 70; the min keeps a larger shared count from
        // wrapping below zero.
        const std::uint64_t own = size - std::min(size, members[i].shared);
        freed = own > UINT64_MAX - freed ? UINT64_MAX : freed + own;
    }
    return freed;
}

DuplicateGroups::Group::Kind DuplicateGroups::Group::kind(std::uint32_t index) const {
    const Member& member = members[index];
    // Tested before storage, since a further name of a file on shared blocks differs in both
    // indices.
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

std::vector<RowId> DuplicateGroups::allButOne(const ResultStore& store,
                                              std::string_view folder) const {
    std::vector<RowId> rows;
    for (const Group& group : groups) {
        std::uint32_t kept = 0;
        bool keptOutside = false;
        for (std::uint32_t i = 0; i < group.members.size(); ++i) {
            const Member& member = group.members[i];
            if (member.file != i) continue;
            const bool outside = !inside(store.filePath(member.row), folder);
            const bool older = member.modified < group.members[kept].modified;
            // For folder /a, times 5 in /a, then 9 and 7 outside, move the choice from 0 to 1 to
            // 2; a file inside never displaces one outside.
            if (i == 0 || (outside && !keptOutside) || (outside == keptOutside && older)) {
                kept = i;
                keptOutside = outside;
            }
        }
        for (const Member& member : group.members)
            if (member.file != kept) rows.push_back(member.row);
    }
    return rows;
}

void DuplicateGroups::sort() {
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        const RowId firstA = a.members.empty() ? 0 : a.members.front().row;
        const RowId firstB = b.members.empty() ? 0 : b.members.front().row;
        // Swapping a and b in the first two keys makes them descend, while the row ascends.
        return std::make_tuple(b.waste(), b.size, firstA) <
               std::make_tuple(a.waste(), a.size, firstB);
    });
}

}  // namespace lumbrix
