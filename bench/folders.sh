#!/usr/bin/env bash
# Measures the folder totals: the walk with totals against the walk before them (commit 03e1c10,
# built from `git archive`), warm and cold, on the generated tree and on the whole computer; the
# store's bytes per folder and the time from the end of a run to the folder page shown
# (gui-latency); and every folder's totals against `du` and, where installed, gdu's and ncdu's
# exports of the same tree. Appends the results to docs/benchmarks.md (and prints them).
#
#   bench/folders.sh [--files N] [--folders M] [--runs R] [--cold-runs C] [--no-cold]
#                    [--no-computer]
#
# Defaults: 200000 files in 20000 folders (bench/make-tree.sh), 10 timed runs after 2 warm-up
# runs, 5 cold runs (caches dropped before each, which needs root; skipped where not permitted).
# Installs what it lacks with apt-get (hyperfine, gdu, ncdu, xvfb). Trees and raw results go under
# $BENCH_DIR (default /tmp/lumbrix-bench).
#
# Lumbrix counts a folder's total as du does, the entries of the folder and of the folders below
# it included (du -b for the size, du -B1 for the size on disk), so the figures are compared as
# they are: they must be equal, byte for byte, for every folder. The peers' exports are summed the
# same way, each folder's own entry with its contents.
set -euo pipefail

files=200000 folders=20000 runs=10 coldRuns=5 cold=1 computer=1
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cold-runs) coldRuns=$2; shift 2 ;;
        --no-cold) cold=0; shift ;;
        --no-computer) computer=0; shift ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results/folders
mkdir -p "$out"

need=()
for pair in hyperfine:hyperfine gdu:gdu ncdu:ncdu Xvfb:xvfb cmake:cmake ninja:ninja-build \
            python3:python3; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if ((${#need[@]})); then
    sudo=$( ((EUID == 0)) || echo sudo)
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${need[@]}" || true
fi

# --- builds: this tree, and the walk before the totals ----------------------------------------
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DLUMBRIX_BENCHMARKS=ON >/dev/null
cmake --build "$repo/build-bench" --target lumbrix-scan gui-latency
scan=$repo/build-bench/bin/lumbrix-scan
gui=$repo/build-bench/bin/gui-latency
base=$work/base-03e1c10
if [[ ! -x $base/build/bin/lumbrix-scan ]]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$repo" archive 03e1c10 | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$base/build" --target lumbrix-scan
fi
before=$base/build/bin/lumbrix-scan

tree=$work/tree-$files-$folders
"$repo/bench/make-tree.sh" "$tree" "$files" "$folders"
load=$(cut -d' ' -f1-3 /proc/loadavg)
t=$(printf %q "$tree")

# --- walk with totals against the walk before them ---------------------------------------------
meanOf() { # JSON FILE, command index: mean ± standard deviation, median and fastest run, in ms
    python3 -c 'import json,sys,statistics; r=json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print("%.1f ± %.1f (median %.1f, min %.1f)" % (r["mean"]*1e3, r["stddev"]*1e3,
      statistics.median(r["times"])*1e3, min(r["times"])*1e3))' "$1" "$2"
}
hyperfine -N --warmup 2 --runs "$runs" --export-json "$out/warm.json" \
    -n before "$before $t" -n totals "$scan $t" >/dev/null
warm="| $files files, warm | $(meanOf "$out/warm.json" 0) | $(meanOf "$out/warm.json" 1) |"
coldRow="| $files files, cold | not measured (no right to drop the caches) | |"
if ((cold)) && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    hyperfine -N --runs "$coldRuns" --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' \
        --export-json "$out/cold.json" -n before "$before $t" -n totals "$scan $t" >/dev/null
    coldRow="| $files files, cold | $(meanOf "$out/cold.json" 0) | $(meanOf "$out/cold.json" 1) |"
fi
computerRow=""
if ((computer)); then
    hyperfine -N --warmup 1 --runs 3 -i --export-json "$out/computer.json" \
        -n before "$before --computer" -n totals "$scan --computer" >/dev/null
    computerRow="| whole computer, warm | $(meanOf "$out/computer.json" 0) | $(meanOf "$out/computer.json" 1) |"
fi

# --- the store and the folder page ---------------------------------------------------------------
display=90
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb' EXIT
for _ in {1..50}; do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$gui" "$tree" >"$out/gui.txt"
page=$(grep '^folder page' "$out/gui.txt")

# --- totals against du, gdu and ncdu -------------------------------------------------------------
"$scan" --folders 100000000 "$tree" | awk 'BEGIN { RS = "\n\n" } { last = $0 } END { print last }' \
    >"$out/lumbrix.tsv"
du -b "$tree" >"$out/du-apparent.txt"
du -B1 "$tree" >"$out/du-disk.txt"
exports=()
if command -v gdu >/dev/null; then gdu -n -o "$out/gdu.json" "$tree" >/dev/null && exports+=(gdu); fi
if command -v ncdu >/dev/null; then ncdu -0 -o "$out/ncdu.json" "$tree" && exports+=(ncdu); fi
agreement=$(python3 - "$out" "$tree" "${exports[@]}" <<'PY'
import json, os, sys
out, tree, exports = sys.argv[1], sys.argv[2], sys.argv[3:]
ours = {}
for line in open(f"{out}/lumbrix.tsv", encoding="utf-8", errors="surrogateescape"):
    if not line.strip(): continue
    size, disk, files, path = line.rstrip("\n").split("\t")[:4]
    ours[path] = (int(size), int(disk))
def du(name, index):
    equal = differ = 0
    for line in open(f"{out}/{name}", encoding="utf-8", errors="surrogateescape"):
        value, path = line.rstrip("\n").split("\t", 1)
        if path not in ours: continue
        if int(value) == ours[path][index]: equal += 1
        else: differ += 1
    return equal, differ
rows = []
for label, name, index in (("du -b (size)", "du-apparent.txt", 0), ("du -B1 (size on disk)", "du-disk.txt", 1)):
    e, d = du(name, index)
    rows.append(f"| {label} | {len(ours)} | {e} | {d} |")
for tool in exports:
    data = json.load(open(f"{out}/{tool}.json"))
    totals = {}
    seen = set()
    def walk(node, base):
        info = node[0]
        path = info["name"] if base is None else base + "/" + info["name"]
        # ncdu's export gives each folder's own entry; gdu's leaves it out (gdu counts it in its
        # own totals), so it is taken from the folder itself.
        if "asize" in info:
            size, disk = info["asize"], info.get("dsize", 0)
        else:
            entry = os.lstat(path)
            size, disk = entry.st_size, entry.st_blocks * 512
        for child in node[1:]:
            if isinstance(child, list):
                s, d = walk(child, path)
            else:
                key = (child.get("dev", 0), child.get("ino")) if child.get("hlnkc") else None
                if key and key in seen: continue
                if key: seen.add(key)
                s, d = child.get("asize", 0), child.get("dsize", 0)
            size += s; disk += d
        totals[path] = (size, disk)
        return size, disk
    walk(data[3], None)
    for label, index in (("size", 0), ("size on disk", 1)):
        e = sum(1 for p, t in totals.items() if p in ours and t[index] == ours[p][index])
        d = sum(1 for p, t in totals.items() if p in ours and t[index] != ours[p][index])
        rows.append(f"| {tool} export ({label}) | {len(ours)} | {e} | {d} |")
print("\n".join(rows))
PY
)

section=$(cat <<EOF

## Folder totals ($(date -u +%Y-%m-%d), $(nproc) cores, load $load)

Walk of \`lumbrix-scan FOLDER\` (default options, in ms) before the totals
(03e1c10) and with them:

| Tree | before | with totals |
|---|---|---|
$warm
$coldRow
$computerRow

The program on the same tree (gui-latency): $page.

Every folder's totals against du and the peers' exports, compared as they are (the folders' own
entries counted by all):

| Against | folders | equal | different |
|---|---|---|---|
$agreement
EOF
)
echo "$section"
echo "$section" >>"$repo/docs/benchmarks.md"
