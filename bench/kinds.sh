#!/usr/bin/env bash
# Measures the kinds of file: the walk that counts them against the walk before them (commit
# 1155631, built from `git archive`), warm and cold, on the generated tree and on /usr, the two
# builds taken in turn run by run (before, after, before, after, ...), so that a load that comes
# and goes weighs on both alike; then checks `lumbrix-scan --types 1000 /usr` against the count
# bench/kinds-by-find.sh makes from `find -printf` alone. Appends the results to
# docs/benchmarks.md (and prints them).
#
#   bench/kinds.sh [--files N] [--folders M] [--runs R] [--cold-runs C] [--no-cold]
#
# Defaults: 200000 files in 20000 folders (bench/make-tree.sh), 15 timed runs of each after 2
# warm-up runs, 5 cold runs of each (caches dropped before each, which needs root; skipped where
# not permitted). Both builds are Release: this tree into build-bench/, 1155631 under
# $BENCH_DIR/base-1155631. Trees and raw results go under $BENCH_DIR (default /tmp/lumbrix-bench).
#
# Each run is `lumbrix-scan FOLDER` with its default options (the lists, every folder's totals,
# and after the change every folder's kinds); the figures are the median wall time with its range
# and the median processor time (user and system) of the scanner, in ms. The processor time is
# the steadier measure of what counting costs on a shared machine.
set -euo pipefail

files=200000 folders=20000 runs=15 coldRuns=5 cold=1
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cold-runs) coldRuns=$2; shift 2 ;;
        --no-cold) cold=0; shift ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results/kinds
mkdir -p "$out"
"$repo/bench/install-missing.sh" cmake:cmake ninja:ninja-build python3:python3

# --- builds: this tree, and the walk before the kinds ------------------------------------------
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build "$repo/build-bench" --target lumbrix-scan
after=$repo/build-bench/bin/lumbrix-scan
base=$work/base-1155631
if [[ ! -x $base/build/bin/lumbrix-scan ]]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$repo" archive 1155631 | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$base/build" --target lumbrix-scan
fi
before=$base/build/bin/lumbrix-scan

tree=$work/tree-$files-$folders
"$repo/bench/make-tree.sh" "$tree" "$files" "$folders"
load=$(cut -d' ' -f1-3 /proc/loadavg)
dropping=0
if ((cold)) && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then dropping=1; fi

# --- the walk with kinds against the walk without, in turn ---------------------------------------
# Prints one table row per (folder, warm or cold): median wall time (range) and median processor
# time of each build.
python3 - "$before" "$after" "$runs" "$coldRuns" "$dropping" "$tree" /usr >"$out/walk.md" <<'PY'
import os, statistics, subprocess, sys, time
before, after, runs, coldRuns, dropping = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
folders = sys.argv[6:]
def once(scan, folder, cold):
    if cold:
        subprocess.run(["sh", "-c", "sync; echo 3 > /proc/sys/vm/drop_caches"], check=True)
    start = os.times()
    t0 = time.perf_counter()
    subprocess.run([scan, folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - t0
    end = os.times()
    cpu = (end.children_user - start.children_user) + (end.children_system - start.children_system)
    return wall * 1e3, cpu * 1e3
def cell(samples):
    walls = [w for w, _ in samples]
    cpus = [c for _, c in samples]
    return "%.1f (%.1f-%.1f), cpu %.1f" % (statistics.median(walls), min(walls), max(walls),
                                          statistics.median(cpus))
def cost(b, a):
    mb = statistics.median(w for w, _ in b)
    ma = statistics.median(w for w, _ in a)
    cb = statistics.median(c for _, c in b)
    ca = statistics.median(c for _, c in a)
    return "%+.1f %% (cpu %+.1f %%)" % ((ma - mb) / mb * 100, (ca - cb) / cb * 100)
for folder in folders:
    label = "tree" if folder != "/usr" else "/usr"
    for cold in ([False, True] if dropping else [False]):
        count = coldRuns if cold else runs
        if not cold:
            for scan in (before, after, before, after):
                once(scan, folder, False)
        b, a = [], []
        for _ in range(count):
            b.append(once(before, folder, cold))
            a.append(once(after, folder, cold))
        print(f"| {label}, {'cold' if cold else 'warm'} | {cell(b)} | {cell(a)} | {cost(b, a)} |")
PY
rows=$(cat "$out/walk.md")
((dropping)) || rows+=$'\n'"| cold | not measured (no right to drop the caches) | | |"

# --- the kinds of /usr against find's ------------------------------------------------------------
"$after" --limit 99 --types 1000 /usr | tac | sed '/^$/q' | tac | sed 1d >"$out/usr-types.tsv"
"$repo/bench/kinds-by-find.sh" /usr | head -n 1000 >"$out/usr-find.tsv"
kinds=$(wc -l <"$out/usr-find.tsv")
if diff -q "$out/usr-types.tsv" "$out/usr-find.tsv" >/dev/null; then
    check="equal: the same $kinds lines, byte for byte"
else
    check="DIFFERENT ($(diff "$out/usr-types.tsv" "$out/usr-find.tsv" | grep -c '^[<>]') lines differ; see $out)"
fi

section=$(cat <<EOF

## Kinds of file ($(date -u +%Y-%m-%d), $(nproc) cores, load $load)

\`bench/kinds.sh\`: \`lumbrix-scan FOLDER\` before the kinds (1155631) and counting them, taken in
turn; median wall time (range) and median processor time, in ms, $runs warm runs each (after 2
warm-up runs each) and $coldRuns cold runs each. The tree: $files files in $folders folders.

| Walk | before (1155631) | with kinds | cost |
|---|---|---|---|
$rows

\`lumbrix-scan --types 1000 /usr\` against \`bench/kinds-by-find.sh /usr | head -n 1000\`: $check.
EOF
)
echo "$section"
echo "$section" >>"$repo/docs/benchmarks.md"
