#pragma once

namespace lumbrix {

// Lets the scanner end, and the shell's prompt come back, while a search thread is held in the
// kernel by a network mount that stopped answering. A process cannot end before every one of its
// threads has left the kernel, and a FUSE request the server has taken is waited for even through
// SIGKILL; so the scanner runs in a child process, and the process the shell started only relays.
// It passes on the signals a process sends it alone (a terminal's Ctrl+C reaches both already), and
// ends with the status the child reports as soon as the child has printed everything, without
// waiting for the child itself to go. A child left behind keeps its memory and its entry in the
// process list until the mount answers, its server is stopped or the mount is aborted; then it
// ends at once. Without a stuck thread the child ends as any process does, and the relay with
// its status (or its signal).
class ExitRelay {
public:
    // Called first in main, before any thread starts. In the relaying process it does not return;
    // in the child it does, as it does when no child could be made (the scanner then runs alone).
    static void start();
    // The child has printed all it will: closes standard output and error, so that a reader of a
    // pipe sees their end, and lets the relay end with `status`.
    static void release(int status);
};

}  // namespace lumbrix
