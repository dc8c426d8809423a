#!/usr/bin/env bash
# Times the start of the program to its first frame on the X server against a bare Qt window with a
# menu bar, tabs and two table views (bench/gui/StartupBareWindow.cpp), on one X server, the
# programs started in turn (bench/gui/StartupProbe.cpp takes the time; bench/gui/FirstFrameProbe.cpp,
# loaded into each program, notes its first frame). Prints the medians and their ratio.
#
#   bench/startup.sh [--runs N] [--warmup W] [--cpus LIST] [--before BIN_DIR] [--display :N]
#
# Defaults: 40 timed runs of each after 3 warm-up runs, on CPUs 9,10. --before adds the `lumbrix`
# of another build (an earlier commit) to the same run. Without --display, an Xvfb of its own at
# 1600x1000 with openbox is started on :47 and stopped afterwards. The programs run in the Japanese
# locale with a home and settings of their own under $BENCH_DIR (default /tmp/lumbrix-bench),
# made by a first start before the runs, so each run is a start as the user sees it after the first.
set -euo pipefail

runs=40 warmup=3 cpus=9,10 before='' display=''
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --before) before=$2; shift 2 ;;
        --display) display=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
"$repo/bench/install-missing.sh" cmake:cmake ninja:ninja-build Xvfb:xvfb openbox:openbox
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DLUMBRIX_BENCHMARKS=ON >/dev/null
cmake --build "$repo/build-bench" --target lumbrix startup-bare-window startup-probe \
    first-frame-probe
bin=$repo/build-bench/bin
probe=$(find "$repo/build-bench" -name 'first-frame-probe.so' -o -name 'libfirst-frame-probe.so' | head -1)

server=()
if [[ -z $display ]]; then
    display=:47
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    server+=($!)
    sleep 1
    DISPLAY=$display openbox >/dev/null 2>&1 &
    server+=($!)
    sleep 1
fi
trap 'if ((${#server[@]})); then kill "${server[@]}" 2>/dev/null || true; fi' EXIT

home=$work/startup-home
mkdir -p "$home/config"
mkdir -p -m 700 "$home/runtime"
export DISPLAY=$display LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 HOME=$home XDG_CONFIG_HOME=$home/config \
    XDG_RUNTIME_DIR=$home/runtime
programs=("$bin/startup-bare-window" "$bin/lumbrix")
[[ -n $before ]] && programs+=("$before/lumbrix")
taskset -c "$cpus" "$bin/startup-probe" "$probe" 1 0 "${programs[@]}" >/dev/null
result=$(taskset -c "$cpus" "$bin/startup-probe" "$probe" "$runs" "$warmup" "${programs[@]}")
echo "$result"
echo "$result" | awk '
    { name[NR] = $1; median[NR] = $3 }
    END {
        printf "| program | median (ms) | against the bare window |\n| --- | --- | --- |\n"
        for (i = 1; i <= NR; ++i) printf "| %s | %.1f | %.2f x |\n", name[i], median[i], median[i] / median[1]
    }'
