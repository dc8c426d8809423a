/*
 * Runs dead-fs as a child process on a folder and controls it through a pipe whose read end is the
 * child's standard input. While the write end held here stays open, the file system answers
 * nothing; release() closes it. The constructor waits for the mount to show in the mount table or
 * records a reason in mFailure, and the destructor releases before it unmounts.
 */
#include "DeadMount.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace lumbrix::test {

namespace {

// Whether /proc/self/mountinfo lists a FUSE mount on `mountPoint`: read from the table, since any
// call on the mount point itself would block.
bool listedAsMounted(const std::string& mountPoint) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        // The subtype option makes the type read "fuse.dead", so only its beginning is matched.
        if (point == mountPoint && line.find(" - fuse") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

DeadMount::DeadMount(std::string mountPoint) : mMountPoint(std::move(mountPoint)) {
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
        mFailure = "/dev/fuse cannot be opened here";
        return;
    }
    ::close(fuse);
    int channel[2];
    // Close-on-exec keeps the write end out of dead-fs, which would otherwise hold its own input
    // open; dup2 clears the flag on the copy made standard input.
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        mFailure = "no pipe";
        return;
    }
    mServer = ::fork();
    if (mServer == 0) {
        // The server dies with the test; its mount is then taken away by fusermount3.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(channel[0], STDIN_FILENO);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(DEAD_FS, DEAD_FS, mMountPoint.c_str(), "-f", "-o",
                "auto_unmount,fsname=lumbrix-dead,subtype=dead", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(channel[0]);
    mReleaseFd = channel[1];
    // Waits about 5 seconds at most (200 × 25 ms). A child that exits early ends the wait, and -1
    // keeps the destructor from signalling a reaped process.
    for (int i = 0; i < 200; ++i) {
        if (listedAsMounted(mMountPoint)) return;
        int status = 0;
        if (::waitpid(mServer, &status, WNOHANG) == mServer) {
            mServer = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    mFailure = "dead-fs could not mount (no right to mount here?)";
}

DeadMount::~DeadMount() {
    release();
    ::umount2(mMountPoint.c_str(), MNT_DETACH);
    if (mServer > 0) {
        ::kill(mServer, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(mServer, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(mServer, SIGKILL);
        ::waitpid(mServer, nullptr, 0);
    }
}

void DeadMount::release() {
    // A test may release before the destructor does; the -1 keeps a reused descriptor number from
    // being closed.
    if (mReleaseFd < 0) return;
    ::close(mReleaseFd);
    mReleaseFd = -1;
}

}  // namespace lumbrix::test
