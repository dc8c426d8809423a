#pragma once

#include <string>

namespace lumbrix::test {

// Lets a test program run as the user "nobody" when started as root, so that rights on files hold
// for it, with a home made for the run (trash, caches and runtime folder) on the volume of the test
// trees. Made first thing in main(); the home goes with the object.
class UnprivilegedRun {
public:
    UnprivilegedRun();
    ~UnprivilegedRun();
    UnprivilegedRun(const UnprivilegedRun&) = delete;
    UnprivilegedRun& operator=(const UnprivilegedRun&) = delete;

    // false when the rights could not be given up or the home could not be made: the tests would
    // prove nothing.
    explicit operator bool() const { return mReady; }

private:
    std::string mHome;
    bool mReady = false;
};

}  // namespace lumbrix::test
