#pragma once

#include <sys/types.h>

#include <string>

namespace lumbrix::test {

// A FUSE file system (dead-fs) mounted on a folder, whose every request blocks until release(): a
// network mount whose server stopped answering. Whatever happens to the test, the mount is
// released and taken away when the object goes, and by the kernel and fusermount3 when the test
// process dies, so no call stays blocked and no mount is left behind.
class DeadMount {
public:
    // Mounts on the existing empty folder `mountPoint`; see mounted().
    explicit DeadMount(std::string mountPoint);
    ~DeadMount();
    DeadMount(const DeadMount&) = delete;
    DeadMount& operator=(const DeadMount&) = delete;

    // Whether the mount is there; when not, why (no /dev/fuse, no right to mount, ...).
    bool mounted() const { return mFailure.empty(); }
    const std::string& failure() const { return mFailure; }

    // Lets every request, waiting or to come, be answered.
    void release();

private:
    std::string mMountPoint;
    std::string mFailure;
    pid_t mServer = -1;
    int mReleaseFd = -1;
};

}  // namespace lumbrix::test
