#pragma once

namespace lumbrix {

// The threads a program may leave behind: threads blocked in the kernel, perhaps for ever (on a
// network mount whose server stopped answering), that their owner stopped waiting for. Each is
// counted from just before it starts until its last act, and the program's end asks whether any is
// still there.
class DetachedThreads {
public:
    // Counts a thread about to start; it calls remove() as its last act (and so does its owner
    // when the thread could not be started).
    static void add();
    static void remove();
    // Counted threads that have not ended yet.
    static int alive();

    // How main() ends, once every owner of such threads is gone: returns `status` for main to
    // return while no counted thread is alive. Otherwise ends the process at once with `status`,
    // after flushing the C streams: a thread left behind may wake up at any time and would then
    // run into what static destructors and exit handlers are tearing down (Qt's and the C++
    // library's objects alike). _Exit runs none of them, and the kernel ends the thread with the
    // process, blocked or not.
    static int endProgram(int status);
};

}  // namespace lumbrix
