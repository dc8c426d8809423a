/*
 * Keeps one atomic count for the whole process and chooses by it between a normal return and an
 * immediate exit.
 */
#include "DetachedThreads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumbrix {

namespace {

std::atomic<int> gAlive{0};

}  // namespace

void DetachedThreads::add() { ++gAlive; }

void DetachedThreads::remove() { --gAlive; }

int DetachedThreads::alive() { return gAlive.load(); }

int DetachedThreads::endProgram(int status) {
    if (alive() == 0) return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace lumbrix
