/*
 * Keeps mount points and their parent folders in two sets, so both questions are answered by
 * lookup alone.
 */
#include "MountPoints.h"

namespace lumbrix {

MountPoints::MountPoints(const std::vector<std::string>& points) {
    for (const std::string& point : points) {
        const std::size_t slash = point.rfind('/');
        if (slash == std::string::npos || point.size() < 2) continue;  // the root has no parent
        mPoints.insert(point);
        // For "/mnt" the slash is at 0, so one character is kept and the parent is "/".
        mParents.insert(point.substr(0, slash == 0 ? 1 : slash));
    }
}

bool MountPoints::isMountPoint(std::string_view folder, std::string_view name) const {
    // Each thread reuses its own buffer, so concurrent lookups do not clash.
    thread_local std::string path;
    path.assign(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return mPoints.contains(std::string_view(path));
}

}  // namespace lumbrix
