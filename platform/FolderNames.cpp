/*
 * Lists the names of a folder's visible subfolders, sorted. Entries come from a directory stream
 * reading through the open folder descriptor, and the result is 0 or an error number.
 */
#include "FolderNames.h"

#include <dirent.h>

#include <algorithm>

#include "DirectoryStream.h"
#include "FileDescriptor.h"
#include "FileSystem.h"

namespace lumbrix::FolderNames {

int read(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    const int fd = FileSystem::openStartFolder(path.c_str());
    if (fd < 0) return -fd;
    const FileDescriptor folder(fd);
    DirectoryStream stream(DirectoryStream::readKernel, 32 * 1024);
    stream.reset(folder.get());
    DirectoryStream::Entry entry;
    while (stream.next(entry)) {
        // This also drops "." and "..".
        if (entry.name.empty() || entry.name.front() == '.') continue;
        bool isFolder = entry.type == DT_DIR;
        // Some file systems do not report a type, so the entry itself has to be looked up.
        if (entry.type == DT_UNKNOWN) {
            FileSystem::EntryMetadata metadata;
            isFolder = FileSystem::entryMetadata(folder.get(), entry.name.data(), false, true,
                                                 metadata) == 0 &&
                       metadata.isFolder;
        }
        if (isFolder) names.emplace_back(entry.name);
    }
    // The order is by byte value, so "Z" comes before "a". Names read before an error are kept.
    std::sort(names.begin(), names.end());
    return stream.error();
}

}  // namespace lumbrix::FolderNames
