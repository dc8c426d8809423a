#!/usr/bin/env bash
# Times this tree against an earlier commit in one run, on the same machine and the same trees,
# so that a change is judged by figures taken side by side: the walk of `lumbrix-scan FOLDER`
# warm and cold (the caches dropped before every run, which needs root), and the program from Run
# to its last page filled on a tree of a million listed rows (`gui-latency FOLDER --all`: the
# sorted lists, the folder page and the map's first picture, whichever comes last). Appends a
# section to docs/benchmarks.md (and prints it).
#
#   bench/before-after.sh REV [--files N] [--folders M] [--rows R] [--runs K] [--gui-runs G]
#                             [--cold-runs C] [--no-cold]
#
# Defaults: the walk on 200000 files in 20000 folders, 10 timed runs after 2 warm-up runs, 5
# cold runs; the program on 1000000 files in 100000 folders, 3 runs of each build, taken in turn.
# REV is built from `git archive` under $BENCH_DIR/base-REV, this tree into build-bench/, both
# in Release. Trees and raw results go under $BENCH_DIR (default /tmp/lumbrix-bench).
set -euo pipefail

rev=${1:?usage: before-after.sh REV [options]}
shift
files=200000 folders=20000 rows=1000000 runs=10 guiRuns=3 coldRuns=5 cold=1
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --rows) rows=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --gui-runs) guiRuns=$2; shift 2 ;;
        --cold-runs) coldRuns=$2; shift 2 ;;
        --no-cold) cold=0; shift ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
short=$(git -C "$repo" rev-parse --short "$rev")
out=$work/results/before-after
mkdir -p "$out"
"$repo/bench/install-missing.sh" hyperfine:hyperfine cmake:cmake ninja:ninja-build \
    python3:python3 Xvfb:xvfb

# --- builds: this tree and REV -------------------------------------------------------------
build() { # SOURCE BUILD
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DLUMBRIX_BENCHMARKS=ON >/dev/null
    cmake --build "$2" --target lumbrix-scan gui-latency
}
build "$repo" "$repo/build-bench"
base=$work/base-$short
if [[ ! -x $base/build/bin/gui-latency ]]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$repo" archive "$short" | tar -x -C "$base/src"
    build "$base/src" "$base/build"
fi
after=$repo/build-bench/bin
before=$base/build/bin

walkTree=$work/tree-$files-$folders
rowsTree=$work/tree-$rows-$((rows / 10))
"$repo/bench/make-tree.sh" "$walkTree" "$files" "$folders"
"$repo/bench/make-tree.sh" "$rowsTree" "$rows" $((rows / 10))
load=$(cut -d' ' -f1-3 /proc/loadavg)
t=$(printf %q "$walkTree")

# --- the walk --------------------------------------------------------------------------------
medianOf() { # JSON FILE, command index: median (min-max) in ms
    python3 -c 'import json,sys,statistics; r=json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print("%.1f (%.1f-%.1f)" % (statistics.median(r["times"])*1e3, min(r["times"])*1e3,
      max(r["times"])*1e3))' "$1" "$2"
}
hyperfine -N --warmup 2 --runs "$runs" --export-json "$out/warm.json" \
    -n before "$before/lumbrix-scan $t" -n after "$after/lumbrix-scan $t" >/dev/null
warm="| walk, $files files, warm | $(medianOf "$out/warm.json" 0) | $(medianOf "$out/warm.json" 1) |"
coldRow="| walk, $files files, cold | not measured (no right to drop the caches) | |"
if ((cold)) && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    hyperfine -N --runs "$coldRuns" --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' \
        --export-json "$out/cold.json" \
        -n before "$before/lumbrix-scan $t" -n after "$after/lumbrix-scan $t" >/dev/null
    coldRow="| walk, $files files, cold | $(medianOf "$out/cold.json" 0) | $(medianOf "$out/cold.json" 1) |"
fi

# --- the program on a million rows -----------------------------------------------------------
display=90
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb' EXIT
for _ in {1..50}; do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
: >"$out/gui-before.txt"
: >"$out/gui-after.txt"
for ((i = 0; i < guiRuns; i++)); do
    for which in before after; do
        bin=$before
        [[ $which == after ]] && bin=$after
        DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bin/gui-latency" "$rowsTree" --all \
            >>"$out/gui-$which.txt"
    done
done
# Per run: Run to the sorted lists, to the folder page, to the map's first picture, and the last
# of them; medians over the runs, in seconds.
program=$(python3 - "$out" <<'PY'
import re, statistics, sys
out = sys.argv[1]
def figures(which):
    # The folder page may be shown before the lists' line is printed: a run's figures are taken
    # together at its map line, whatever the order of the two before it.
    runs, current = [], {}
    for line in open(f"{out}/gui-{which}.txt"):
        if m := re.match(r"run: ([\d.]+) s, rows: (\d+)", line):
            current.update(lists=float(m[1]), rows=int(m[2]))
        elif m := re.match(r"folder page: ([\d.]+) ms after", line):
            current["folderMs"] = float(m[1])
        elif m := re.match(r"map: first picture [\d.]+ s after the lists, ([\d.]+) s after Run", line):
            current["map"] = float(m[1])
            if "folderMs" in current:
                current["folders"] = current["lists"] + current.pop("folderMs") / 1e3
            current["last"] = max(current["lists"], current.get("folders", 0), current["map"])
            runs.append(current)
            current = {}
    return runs
before, after = figures("before"), figures("after")
rows = []
for key, label in (("lists", "Run to the sorted lists"), ("folders", "Run to the folder page"),
                   ("map", "Run to the map's first picture"), ("last", "Run to the last page filled")):
    cell = lambda runs: "%.2f s" % statistics.median(r[key] for r in runs) if runs else "-"
    rows.append(f"| {label}, {after[0]['rows'] if after else '?'} rows | {cell(before)} | {cell(after)} |")
print("\n".join(rows))
PY
)

section=$(cat <<EOF

## Before and after $short ($(date -u +%Y-%m-%d), $(nproc) cores, load $load)

\`bench/before-after.sh $short\`: \`lumbrix-scan FOLDER\` (median and range, in ms) and the
program (\`gui-latency FOLDER --all\`, median of $guiRuns runs) built from $short and from this tree.

| Measure | before ($short) | after |
|---|---|---|
$warm
$coldRow
$program
EOF
)
echo "$section"
echo "$section" >>"$repo/docs/benchmarks.md"
