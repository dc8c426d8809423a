#!/usr/bin/env bash
# Measures the map page: the layout of the 200,000-file tree (listed whole, from a results file of
# lumbrix-scan --all) and of a store of 1,000,000 files in 100,000 folders made in memory, with
# and without folder totals (map_benchmark: index and layout time, tiles, mean aspect ratio, peak
# memory); the program end to end on the tree on Xvfb (gui-latency --all: Run to the lists, the
# lists to the first picture, the longest GUI-thread gaps while laying out, drawing and resizing);
# and side by side, a peer that draws a picture of the same tree, QDirStat, from its start to its
# picture on the same X server (see below). Prints the figures and appends them to
# docs/benchmarks.md.
#
#   bench/map.sh [--runs R] [--also DIR]
#
# R runs of each end-to-end timing (default 3); --also measures the layout and the program on the
# tree DIR too (e.g. one of 1,000,000 files made by bench/make-tree.sh DIR 1000000 100000).
#
# Trees and raw results go under $BENCH_DIR (default /tmp/lumbrix-bench); the tree is the one
# bench/run.sh makes. Installs what it lacks with apt-get (qdirstat, xvfb, x11-apps, bc, time)
# and builds in Release into build-bench/ (or uses $BENCH_BUILD).
set -euo pipefail

runs=3 also=""
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --also) also=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results
mkdir -p "$out"

"$repo/bench/install-missing.sh" qdirstat:qdirstat Xvfb:xvfb xwd:x11-apps bc:bc \
    /usr/bin/time:time cmake:cmake ninja:ninja-build

# BENCH_BUILD names a build folder configured already (with -DLUMBRIX_BENCHMARKS=ON) to use
# instead of making build-bench/.
build=${BENCH_BUILD:-}
if [[ -z $build ]]; then
    build=$repo/build-bench
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DLUMBRIX_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --target lumbrix-scan gui-latency map_benchmark >/dev/null
bin=$build/bin
tree=$work/tree-200000-20000
"$repo/bench/make-tree.sh" "$tree" 200000 20000

report=$out/map-$(date +%Y%m%d-%H%M%S).md
say() { echo "$*" | tee -a "$report"; }

# --- layout -----------------------------------------------------------------------------------
"$bin/lumbrix-scan" --all --save "$work/tree-all.lumbrix" "$tree" >/dev/null
say "### Layout at 1920 x 1080 (map_benchmark; least of 5 layouts; peak = whole process)"
say ""
say '| Store | Rows | Folders | Index (s) | Layout (s) | Tiles | Mean aspect (all / ≥ 100 px²) | Store (MiB) | Peak (MiB) |'
say '|---|---|---|---|---|---|---|---|---|'
row() {
    local name=$1; shift
    local line
    line=$("$bin/map_benchmark" "$@")
    eval "$(tr ' ' '\n' <<<"$line" | sed 's/^/local /')"
    say "| $name | $rows | $folders | $index_seconds | $layout_seconds | $tiles | $mean_aspect / $mean_aspect_100 |" \
        "$((store_kib / 1024)) | $((peak_kib / 1024)) |"
}
row "200,000-file tree, every file listed (results file)" file "$work/tree-all.lumbrix"
if [[ -n $also ]]; then
    "$bin/lumbrix-scan" --all --save "$work/also-all.lumbrix" "$also" >/dev/null
    row "$also, every file listed (results file)" file "$work/also-all.lumbrix"
fi
row "synthetic, rows only" synthetic 1000000 100000
row "synthetic, with folder totals" synthetic 1000000 100000 1920 1080 --totals
say ""

# --- end to end on an X server of its own ------------------------------------------------------
display=90
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
trap 'kill $xserver 2>/dev/null || true' EXIT
export DISPLAY=":$display"
sleep 1

say "### The program on the tree, every file listed (gui-latency --all, Xvfb, $runs runs)"
say ""
say '```'
for ((i = 0; i < runs; i++)); do
    QT_QPA_PLATFORM=xcb "$bin/gui-latency" "$tree" --all 2>/dev/null | tee -a "$report"
done
say '```'
say ""
if [[ -n $also ]]; then
    say "### The program on $also, every file listed (gui-latency --all, Xvfb, 1 run)"
    say ""
    say '```'
    QT_QPA_PLATFORM=xcb /usr/bin/time -f 'peak memory: %M KiB' "$bin/gui-latency" "$also" --all \
        2>&1 | grep -v '^QStandardPaths' | tee -a "$report"
    say '```'
    say ""
fi

# QDirStat: from the start of its reading to its picture. It logs the start of its reading and
# its end ("Reading finished after N sec", in /tmp/qdirstat-USER/qdirstat.log), but not when its
# treemap is drawn; so after the reading the screen is grabbed (xwd) every 100 ms, and the picture
# is there at the last change of the screen before it stays the same for 2 s. The figure is the
# time from the log's start of reading to that change (the program's own start, which it spends
# looking for package managers, is left out, as the window's start is for Lumbrix).
log=/tmp/qdirstat-$(id -un)/qdirstat.log
stamp() { date -d "$(cut -c1-23 <<<"$1")" +%s.%N; }
say "### QDirStat $(dpkg-query -W -f '${Version}' qdirstat 2>/dev/null) on the same tree (Xvfb, $runs runs)"
say ""
say '```'
for ((i = 0; i < runs; i++)); do
    rm -f "$log"
    qdirstat "$tree" >/dev/null 2>&1 &
    pid=$!
    finished=""
    for ((wait = 0; wait < 1200; wait++)); do
        finished=$(grep -m1 'Reading finished after' "$log" 2>/dev/null || true)
        [[ -n $finished ]] && break
        sleep 0.05
    done
    if [[ -z $finished ]]; then
        say "run $((i + 1)): the reading did not finish within 60 s"
    else
        started=$(grep -m1 'startReading():     url:' "$log")
        last=$(date +%s.%N) shot="" still=0
        while ((still < 20)); do
            now=$(xwd -root -silent | md5sum)
            if [[ $now != "$shot" ]]; then shot=$now last=$(date +%s.%N) still=0; else still=$((still + 1)); fi
            sleep 0.1
        done
        begin=$(stamp "$started")
        say "run $((i + 1)): reading $(sed 's/.*after //' <<<"$finished")," \
            "start of reading to picture $(printf '%.2f' "$(echo "$last - $begin" | bc)") s"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
say '```'

echo
echo "results in $report; add them to docs/benchmarks.md with what they mean"
