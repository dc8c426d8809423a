/*
 * Sorts one folder's entries into three lists in a single pass over a directory stream. An entry's
 * type comes from the stream or, where that is unknown, from a metadata call, and its name then
 * decides the list. The lists are put in byte order once the reading ends.
 */
#include "FolderNames.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>

#include "DirectoryStream.h"
#include "FileDescriptor.h"
#include "FileSystem.h"

namespace lumbrix::FolderNames {

namespace {

bool endsWithSuffix(std::string_view name, std::string_view suffix) {
    // Something must stand before the dot: with the suffix "csv", "a.csv" matches and ".csv" does
    // not.
    return name.size() > suffix.size() + 1 && name[name.size() - suffix.size() - 1] == '.' &&
           ::strncasecmp(name.data() + name.size() - suffix.size(), suffix.data(),
                         suffix.size()) == 0;
}

bool endsWithOneOf(std::string_view name, std::string_view suffixes) {
    for (std::size_t start = 0; start < suffixes.size();) {
        const std::size_t end = std::min(suffixes.find(' ', start), suffixes.size());
        if (endsWithSuffix(name, suffixes.substr(start, end - start))) return true;
        // For "csv tsv", start goes from 0 to 4 and then to 8, past the end, which stops the loop.
        start = end + 1;
    }
    return false;
}

}  // namespace

int read(const std::string& path, const std::string& fileSuffix, Listing& listing) {
    listing = {};
    const int fd = FileSystem::openStartFolder(path.c_str());
    if (fd < 0) return -fd;
    const FileDescriptor folder(fd);
    DirectoryStream stream(DirectoryStream::readKernel, 32 * 1024);
    stream.reset(folder.get());
    DirectoryStream::Entry entry;
    while (stream.next(entry)) {
        if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
        bool isFolder = entry.type == DT_DIR;
        if (entry.type == DT_UNKNOWN) {
            FileSystem::EntryMetadata metadata;
            // A failed call leaves isFolder false, so the entry is still listed, by its name, as
            // no folder.
            isFolder = FileSystem::entryMetadata(folder.get(), entry.name.data(), false, true,
                                                 metadata) == 0 &&
                       metadata.isFolder;
        }
        const bool hidden = entry.name.front() == '.';
        if (isFolder && !hidden)
            listing.folders.emplace_back(entry.name);
        else if (fileSuffix.empty())
            continue;
        else if (!isFolder && !hidden && endsWithOneOf(entry.name, fileSuffix))
            listing.files.emplace_back(entry.name);
        else
            listing.others.emplace_back(entry.name);
    }
    for (std::vector<std::string>* names : {&listing.folders, &listing.files, &listing.others})
        std::sort(names->begin(), names->end());
    // Names read before a failure stay in the listing, sorted, beside the returned errno.
    return stream.error();
}

}  // namespace lumbrix::FolderNames
