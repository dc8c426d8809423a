#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lumbrix {

// The computer's mount points, for a walk that must not touch a mount it will not enter: a mount
// point is recognised by its path alone, before any system call on it (opening the root of a dead
// network mount blocks). A folder costs one lookup: only folders that hold a mount point look at
// their entries' paths.
class MountPoints {
public:
    MountPoints() = default;
    // `points` are absolute paths without a trailing "/", as the mount table gives them.
    explicit MountPoints(const std::vector<std::string>& points);

    // Whether a mount point lies directly inside the folder at `path`.
    bool holdsMountPoints(std::string_view path) const { return mParents.contains(path); }
    // Whether `name` inside the folder at `folder` is a mount point.
    bool isMountPoint(std::string_view folder, std::string_view name) const;
    // Whether the folder at `path` is the top of a mount: the root, or a mount point.
    bool isMountTop(std::string_view path) const { return path == "/" || mPoints.contains(path); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;

    Set mPoints;
    Set mParents;
};

}  // namespace lumbrix
