// dead-fs: a FUSE file system that answers no request until it is released, as a network mount
// does whose server stopped answering. It is released when its standard input reaches its end
// (the test closes the pipe, or ends); from then on it shows one folder holding one 3 MB file,
// "file".
//
//   dead-fs MOUNT_POINT [fuse options]     (runs in the foreground)

#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr off_t kFileSize = 3 << 20;
constexpr const char* kFileName = "file";

// Blocks until standard input ends; every request waits here first.
void waitForRelease() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        if (poll(&input, 1, -1) < 0 && errno == EINTR) continue;
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0) return;
    }
}

int getAttributes(const char* path, struct stat* status, fuse_file_info*) {
    waitForRelease();
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path + 1, kFileName) == 0) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        status->st_size = kFileSize;
        return 0;
    }
    return -ENOENT;
}

int openFolder(const char* path, fuse_file_info*) {
    waitForRelease();
    return std::strcmp(path, "/") == 0 ? 0 : -ENOENT;
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
    waitForRelease();
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, kFileName, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int volumeStatus(const char*, struct statvfs* status) {
    waitForRelease();
    std::memset(status, 0, sizeof *status);
    status->f_bsize = 4096;
    status->f_namemax = 255;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.opendir = openFolder;
    operations.readdir = readFolder;
    operations.statfs = volumeStatus;
    return fuse_main(argc, argv, &operations, nullptr);
}
