#!/usr/bin/env python3
"""Kernel time per file of the warm walk: lumbrix-scan against find and bfs, taking turns.

    bench/kernel-time.py [--rounds N] [--cores LIST] [--before SCAN] [--scan SCAN] [TREE]

Each round runs every command once, one after another, so that a change in the machine's load
touches them all alike; a first round warms the cache and is not counted. The kernel's time of
each run is the system time the kernel accounts to the finished process (wait4), over the files
of the tree. Prints the median, the lowest and the highest per file, and the median wall time.
Defaults: 21 rounds on cores 11,12, the 200,000-file tree bench/run.sh makes under $BENCH_DIR
(default /tmp/lumbrix-bench), build-bench/bin/lumbrix-scan (bench/run.sh builds it). --before
adds the scanner of an earlier build beside it.
"""

import argparse
import os
import shutil
import statistics
import sys
import time
from pathlib import Path


def timed(command):
    """Runs `command` with its output discarded; returns (system seconds, wall seconds)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed: {os.waitstatus_to_exitcode(status)}")
    return usage.ru_stime, wall


def main():
    repo = Path(__file__).resolve().parent.parent
    bench = Path(os.environ.get("BENCH_DIR", "/tmp/lumbrix-bench"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree", nargs="?", default=str(bench / "tree-200000-20000"))
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--cores", default="11,12")
    parser.add_argument("--scan", default=str(repo / "build-bench/bin/lumbrix-scan"))
    parser.add_argument("--before")
    args = parser.parse_args()

    tree = Path(args.tree)
    if not tree.is_dir():
        sys.exit(f"{tree}: no such tree (bench/run.sh makes it)")
    files = sum(len(names) for _, _, names in os.walk(tree))
    pin = ["taskset", "-c", args.cores]
    commands = {"lumbrix-scan": pin + [args.scan, str(tree)]}
    if args.before:
        commands["lumbrix-scan before"] = pin + [args.before, str(tree)]
    commands["find"] = pin + ["find", str(tree), "-type", "f", "-size", "+2M", "-printf", "%s\t%p\n"]
    if shutil.which("bfs"):
        commands["bfs"] = pin + ["bfs", str(tree), "-type", "f", "-size", "+2M", "-printf",
                                 "%s\t%p\n"]

    system = {name: [] for name in commands}
    wall = {name: [] for name in commands}
    for round_ in range(args.rounds + 1):
        for name, command in commands.items():
            spent, took = timed(command)
            if round_:
                system[name].append(spent)
                wall[name].append(took)

    print(f"{files} files, {args.rounds} rounds on cores {args.cores}, "
          f"load {' '.join(f'{x:.2f}' for x in os.getloadavg())} at the end")
    print("| command | kernel per file, median | lowest | highest | wall, median |")
    print("| --- | --- | --- | --- | --- |")
    per_file = 1e6 / files
    for name in commands:
        s = system[name]
        print(f"| `{name}` | {statistics.median(s) * per_file:.2f} µs | {min(s) * per_file:.2f} µs"
              f" | {max(s) * per_file:.2f} µs | {statistics.median(wall[name]) * 1000:.0f} ms |")


if __name__ == "__main__":
    main()
