/*
 * Turns a folder argument into an absolute path in two steps. absolute() works on the text alone
 * and keeps "..", then withoutDotDot() has realpath() resolve the part up to the last one.
 */
#include "FolderArgument.h"

#include <climits>
#include <cstdlib>

namespace lumbrix::FolderArgument {

std::string absolute(std::string_view folder, std::string_view currentFolder) {
    if (folder.empty()) return {};
    std::string whole;
    if (!folder.starts_with('/')) {
        whole = currentFolder;
        whole += '/';
    }
    whole += folder;
    std::string result;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string_view part(whole.data() + start, end - start);
        // Each kept part brings its own "/": "a//b/." against "/home" gives "/home/a/b".
        if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result.empty() ? "/" : result;
}

std::string withoutDotDot(const std::string& folder) {
    std::size_t end = 0;
    // A name such as "..a" also matches "/..", so only a match followed by "/" or the end counts.
    for (std::size_t at = folder.find("/.."); at != std::string::npos;
         at = folder.find("/..", at + 1))
        if (at + 3 == folder.size() || folder[at + 3] == '/') end = at + 3;
    if (end == 0) return folder;
    char resolved[PATH_MAX];
    if (!::realpath(folder.substr(0, end).c_str(), resolved)) return folder;
    const std::string rest = folder.substr(end);
    // Avoids a doubled "/": the root followed by "/b" is "/b".
    if (std::string_view(resolved) == "/") return rest.empty() ? "/" : rest;
    return resolved + rest;
}

std::string target(std::string_view folder, std::string_view currentFolder) {
    return withoutDotDot(absolute(folder, currentFolder));
}

}  // namespace lumbrix::FolderArgument
