#!/usr/bin/env bash
# Opening a scan exported in the format of ncdu and gdu, against opening the same scan in our own
# results file and against ncdu reading it, in one run: wall time and peak memory (/usr/bin/time).
#
#   bench/ncdu.sh [BUILD_DIR] [WORK_DIR]      defaults: build, /tmp/lumbrix-bench-ncdu
#
# A generated tree of 1,000,000 files in 100,000 folders (bench/make-tree.sh) is scanned once,
# writing our results file (--save) and our export (--ncdu-export). Each is then opened as
# `lumbrix-scan --compare FILE` does before its search (the search is of an empty folder), and
# the export by ncdu: `ncdu -f FILE` in a tmux session until its browser shows the totals (its
# peak memory then, from /proc), and `ncdu -f FILE -o /dev/null`, which streams it through. The
# 10,000,000-entry export is the same export ten times below one folder, opened by us and by ncdu;
# our own file of it (the tree itself would need 10 million inodes) is written from the export by
# export_to_results, a benchmark program of BUILD_DIR (configured with -DLUMBRIX_BENCHMARKS=ON:
# cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
# -DLUMBRIX_BENCHMARKS=ON), the same rows and folder totals as opening the export gives.
set -euo pipefail
build=${1:-build}
work=${2:-/tmp/lumbrix-bench-ncdu}
scan="$build/bin/lumbrix-scan"
convert="$build/bin/export_to_results"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/empty"

"$here/make-tree.sh" "$work/tree" 1000000 100000 >/dev/null
"$scan" --save "$work/1m.lumbrix" --ncdu-export "$work/1m.json" "$work/tree" >/dev/null

# Ten copies of the tree's folder as the subfolders copy0..copy9 of one starting folder.
if [[ ! -s $work/10m.json ]]; then
    {
        printf '[1,2,{"progname":"lumbrix-bench"},\n[{"name":"%s/ten","asize":4096,"dsize":4096}' "$work"
        body=$(mktemp)
        # The tree's own folder array without the outer array's head and end.
        sed '1d' "$work/1m.json" | sed '$ s/]$//' >"$body"
        for i in 0 1 2 3 4 5 6 7 8 9; do
            printf ',\n'
            sed "1 s|\"name\":\"[^\"]*\"|\"name\":\"copy$i\"|; 1 s|^,||" "$body"
        done
        printf ']]\n'
        rm -f "$body"
    } >"$work/10m.json"
fi
if [[ -x $convert && ( ! -s $work/10m.lumbrix || $work/10m.json -nt $work/10m.lumbrix ) ]]; then
    "$convert" "$work/10m.json" "$work/10m.lumbrix" >/dev/null
fi

measure() {
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    # A command that fails gets a line "Command exited with non-zero status N" first.
    if (($(wc -l <"$work/time") > 1)); then
        printf '%-44s %s\n' "$label" "failed: $(head -n 1 "$work/time")"
        return
    fi
    read -r seconds kilobytes <"$work/time"
    printf '%-44s %8s s %9s MiB\n' "$label" "$seconds" "$((kilobytes / 1024))"
}

# ncdu's browser on FILE, in a tmux session of its own, until it shows its totals.
ncdu_browse() {
    local label=$1 file=$2 session=lumbrix-bench-ncdu start end pid peak
    command -v tmux >/dev/null || return 0
    start=$(date +%s.%N)
    tmux new-session -d -s "$session" -x 120 -y 40 "exec ncdu --ignore-config -f '$file'"
    pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
    until tmux capture-pane -p -t "$session" | grep -q "Total disk usage"; do sleep 0.05; done
    end=$(date +%s.%N)
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    tmux kill-session -t "$session"
    printf '%-44s %8.2f s %9s MiB\n' "$label" "$(echo "$end - $start" | bc)" "$((peak / 1024))"
}

echo "files: $(du -h "$work/1m.lumbrix" | cut -f1) ours, $(du -h "$work/1m.json" | cut -f1) export," \
    "$(du -h "$work/10m.json" | cut -f1) export of 10 million" \
    "$([[ -s $work/10m.lumbrix ]] && du -h "$work/10m.lumbrix" | cut -f1) ours of 10 million"
measure "1M entries, the scan itself" "$scan" "$work/tree"
measure "1M entries, our results file" "$scan" --compare "$work/1m.lumbrix" "$work/empty"
measure "1M entries, export" "$scan" --compare "$work/1m.json" "$work/empty"
if command -v ncdu >/dev/null; then
    measure "1M entries, export, ncdu -f -o /dev/null" ncdu --ignore-config -f "$work/1m.json" -o /dev/null
    ncdu_browse "1M entries, export, ncdu -f (browser)" "$work/1m.json"
fi
if [[ -s $work/10m.lumbrix ]]; then
    measure "10M entries, our results file" "$scan" --compare "$work/10m.lumbrix" "$work/empty"
else
    echo "10M entries, our results file: not made ($convert is missing)"
fi
measure "10M entries, export" "$scan" --compare "$work/10m.json" "$work/empty"
if command -v ncdu >/dev/null; then
    measure "10M entries, export, ncdu -f -o /dev/null" ncdu --ignore-config -f "$work/10m.json" -o /dev/null
    ncdu_browse "10M entries, export, ncdu -f (browser)" "$work/10m.json"
fi
