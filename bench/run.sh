#!/usr/bin/env bash
# Times lumbrix-scan (with 1, 2 and the default number of workers) against find, bfs, fd, gdu, du
# and ncdu on two generated trees, each in one hyperfine run, with the program end to end
# (gui-latency: from Run to the sorted lists) on the same trees; then times the first tree on a
# cold cache, measures peak memory and counts system calls, and appends the results to
# docs/benchmarks.md (and prints them).
#
#   bench/run.sh [--files N] [--folders M] [--runs R] [--big-runs B] [--no-big]
#                [--cold-runs C] [--no-cold] [--before REV] [--cores LIST]
#
# Defaults: 200000 files in 20000 folders, 10 timed runs after 2 warm-up runs; then a tree of
# 2,000,000 files in 200,000 folders (about 10 GB on disk, several minutes to make, kept for
# later runs), 5 timed runs after 1 warm-up run; --no-big skips it. Cold cache: the caches are
# dropped (sync; echo 3 > /proc/sys/vm/drop_caches) before each of 5 runs per command, which
# needs root; where that is not permitted the section says so and is skipped. --no-cold skips it.
# --before REV adds lumbrix-scan built from an earlier commit to the first tree's warm and cold
# tables (built from `git archive` under $BENCH_DIR/base-REV, as bench/before-after.sh builds it).
# --cores LIST (as taskset takes it, e.g. 11,12) runs every timed command on those cores only,
# for the figures of a machine of that many cores on a bigger shared one; lumbrix-scan's default
# number of workers follows. Each table gives the kernel's time per file walked (system time over
# the tree's files); the warm one ends with two finds at once, a control for what the two cores
# cost each other whoever the walker is.
# Trees and raw results go under $BENCH_DIR (default /tmp/lumbrix-bench). Installs the tools
# it lacks with apt-get (hyperfine, fd-find, gdu, ncdu, time, strace, jq, xvfb) and builds
# lumbrix-scan and gui-latency in Release into build-bench/.
set -euo pipefail

files=200000 folders=20000 runs=10 bigRuns=5 big=1 coldRuns=5 cold=1 beforeRev= cores=
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --big-runs) bigRuns=$2; shift 2 ;;
        --no-big) big=0; shift ;;
        --cold-runs) coldRuns=$2; shift 2 ;;
        --no-cold) cold=0; shift ;;
        --before) beforeRev=$2; shift 2 ;;
        --cores) cores=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results
mkdir -p "$out"

# --- tools ------------------------------------------------------------------------------
"$repo/bench/install-missing.sh" hyperfine:hyperfine bfs:bfs fdfind:fd-find gdu:gdu ncdu:ncdu \
    /usr/bin/time:time strace:strace jq:jq cmake:cmake ninja:ninja-build c++:g++ Xvfb:xvfb

# --- build and trees --------------------------------------------------------------------
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DLUMBRIX_BENCHMARKS=ON >/dev/null
cmake --build "$repo/build-bench" --target lumbrix-scan gui-latency
scan=$repo/build-bench/bin/lumbrix-scan
gui=$repo/build-bench/bin/gui-latency
before=
if [[ -n $beforeRev ]]; then
    beforeShort=$(git -C "$repo" rev-parse --short "$beforeRev")
    base=$work/base-$beforeShort
    if [[ ! -x $base/build/bin/lumbrix-scan ]]; then
        rm -rf "$base"
        mkdir -p "$base/src"
        git -C "$repo" archive "$beforeShort" | tar -x -C "$base/src"
        cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF -DLUMBRIX_BENCHMARKS=ON >/dev/null
        cmake --build "$base/build" --target lumbrix-scan
    fi
    before=$base/build/bin/lumbrix-scan
fi
# Every timed command runs on the cores asked for, or wherever the kernel puts it.
pinned=()
[[ -n $cores ]] && pinned=(taskset -c "$cores")
# The program's windows go to an X server of their own, started once for every run.
display=${BENCH_DISPLAY:-90}
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb' EXIT
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
for _ in {1..50}; do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

tree=$work/tree-$files-$folders
"$repo/bench/make-tree.sh" "$tree" "$files" "$folders"
bigTree=$work/tree-2000000-200000
((big)) && "$repo/bench/make-tree.sh" "$bigTree" 2000000 200000

load=$(cut -d' ' -f1-3 /proc/loadavg) # other work on the machine shows in the spread

# --- timing -------------------------------------------------------------------------------
names=(lumbrix-scan lumbrix-scan-1 lumbrix-scan-2 program find bfs fd gdu du ncdu)
# Times every command on the tree `$1` in one hyperfine run ($2 timed runs, $3 warm-up runs),
# plus the program's own Run-to-lists time from gui-latency; prints the section's table.
timeTree() {
    local dir=$1 timed=$2 warm=$3 label=$4
    local t; t=$(printf %q "$dir")
    local rowNames=("${names[@]}")
    local cmds=("$scan $t"
                "$scan --workers 1 $t"
                "$scan --workers 2 $t"
                "$gui $t"
                "find $t -type f -size +2M -printf '%s\t%p\n'"
                "bfs $t -type f -size +2M -printf '%s\t%p\n'"
                "fdfind -u -S +2m . $t"
                "gdu -n -p $t"
                "du -a $t"
                "ncdu -0 -o /dev/null $t")
    if [[ -n $before && $label == small ]]; then
        rowNames+=("lumbrix-scan-before")
        cmds+=("$before $t")
    fi
    find "$dir" >/dev/null # warm the page cache
    du -s "$dir" >/dev/null
    local args=()
    for i in "${!rowNames[@]}"; do args+=(-n "${rowNames[i]}" "${cmds[i]} > /dev/null"); done
    local findCmd="find $t -type f -size +2M -printf '%s\t%p\n' > /dev/null"
    args+=(-n find-twice "$findCmd & $findCmd; wait")
    "${pinned[@]}" hyperfine --warmup "$warm" --runs "$timed" --export-json "$out/times-$label.json" \
        --export-markdown "$out/hyperfine-$label.md" "${args[@]}" >&2
    # The program's own clock, from the Run command to the sorted lists, without Qt's start-up.
    local runs=()
    for ((i = 0; i < timed; i++)); do
        runs+=("$("${pinned[@]}" "$gui" "$dir" | sed -n 's/^run: \([0-9.]*\) s.*/\1/p')")
    done
    local inner; inner=$(printf '%s\n' "${runs[@]}" | sort -n | awk '{v[NR] = $1}
        END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
    tableRows "$out/times-$label.json" rowNames cmds "$t" "$(treeFiles "$dir")"
    printf '| program, Run to sorted lists (gui-latency'"'"'s own clock, %d runs) | %.3f s | | | | %.2f | %.2f |\n' \
        "$timed" "$inner" "$(jq -n "$inner / $findMedian")" "$(jq -n "$inner / $scanMedian")"
    read -r twice twiceSys < <(jq -r '.results[] | select(.command == "find-twice") | "\(.median) \(.system)"' \
        "$out/times-$label.json")
    printf '| control: two `find DIR ...` at once (each walks the whole tree) | %.3f s | | | %.2f µs | | |\n' \
        "$twice" "$(jq -n "$twiceSys / (2 * $(treeFiles "$dir")) * 1e6")"
}

# The files of the tree `$1` as its generator made them (the marker file aside, which every tool
# walks too): what the kernel's time per file is counted over.
treeFiles() {
    sed -n 's/^files=\([0-9]*\) .*/\1/p' "$1/.made-by-make-tree"
}

# A section's table from hyperfine's results `$1` for the commands named in the array named `$2`
# and run as in the array named `$3` on the tree whose quoted path is `$4` (shown as DIR) of `$5`
# files: median, spread, processor time, the kernel's time per file and the ratios to find's and
# lumbrix-scan's medians, which it leaves in findMedian and scanMedian.
tableRows() {
    local json=$1 t=$4 treeCount=$5
    local -n tableNames=$2 rowCmds=$3
    findMedian=$(jq '.results[] | select(.command == "find") | .median' "$json")
    scanMedian=$(jq '.results[] | select(.command == "lumbrix-scan") | .median' "$json")
    echo "| command | median | mean ± sd | user + sys (mean) | kernel per file (mean) | ratio to find | to lumbrix-scan |"
    echo "| --- | --- | --- | --- | --- | --- | --- |"
    for i in "${!tableNames[@]}"; do
        read -r median mean sd cpu sys < <(jq -r --arg n "${tableNames[i]}" \
            '.results[] | select(.command == $n) | "\(.median) \(.mean) \(.stddev) \(.user + .system) \(.system)"' "$json")
        local shown=${rowCmds[i]/#"$scan"/lumbrix-scan}
        [[ -n $before ]] && shown=${shown/#"$before"/"lumbrix-scan at $beforeShort"}
        shown=${shown/#"$gui"/gui-latency}
        printf '| `%s` | %.3f s | %.3f ± %.3f s | %.3f s | %.2f µs | %.2f | %.2f |\n' "${shown//"$t"/DIR}" \
            "$median" "$mean" "$sd" "$cpu" "$(jq -n "$sys / $treeCount * 1e6")" \
            "$(jq -n "$median / $findMedian")" "$(jq -n "$median / $scanMedian")"
    done
}

# Peak resident set size in MiB of one run of a shell command.
peak() {
    "${pinned[@]}" /usr/bin/time -v -o "$out/time.txt" sh -c "$1 > /dev/null"
    awk -F': ' '/Maximum resident set size/ {printf "%.1f MiB", $2 / 1024}' "$out/time.txt"
}

# The walk with 2 and with the default number of workers (and the earlier build's, with --before)
# must report what it reports with 1: the report (but its time stamps) and both lists, byte for
# byte.
same() {
    local dir=$1 one
    one=$("$scan" --workers 1 --all --compressed "$dir" | grep -v '^------ ' | md5sum)
    [[ $("$scan" --workers 2 --all --compressed "$dir" | grep -v '^------ ' | md5sum) == "$one" &&
       $("$scan" --all --compressed "$dir" | grep -v '^------ ' | md5sum) == "$one" &&
       (-z $before ||
        $("$before" --all --compressed "$dir" | grep -v '^------ ' | md5sum) == "$one") ]] &&
        echo identical || echo DIFFERENT
}

# The first search after a boot: every command on tree `$1` with the page, dentry and inode
# caches dropped before each of its $2 runs, one run of each a round. Prints the section's table,
# or why there is none.
coldTree() {
    local dir=$1 timed=$2
    if ! (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
        echo "Skipped: the caches cannot be dropped here (writing /proc/sys/vm/drop_caches needs root and a kernel that allows it)."
        return
    fi
    local t; t=$(printf %q "$dir")
    local coldNames=(lumbrix-scan lumbrix-scan-1 find bfs fd gdu)
    local cmds=("$scan $t"
                "$scan --workers 1 $t"
                "find $t -type f -size +2M -printf '%s\t%p\n'"
                "bfs $t -type f -size +2M -printf '%s\t%p\n'"
                "fdfind -u -S +2m . $t"
                "gdu -n -p $t")
    if [[ -n $before ]]; then
        coldNames+=("lumbrix-scan-before")
        cmds+=("$before $t")
    fi
    local args=()
    for i in "${!coldNames[@]}"; do args+=(-n "${coldNames[i]}" "${cmds[i]} > /dev/null"); done
    # Round by round, every command once a round: how fast the disk answers drifts over minutes
    # on a shared machine, and one command's runs all in a row would take that drift as theirs.
    local rounds=()
    for ((r = 1; r <= timed; r++)); do
        "${pinned[@]}" hyperfine --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' --runs 1 \
            --export-json "$out/times-cold-$r.json" "${args[@]}" >&2
        rounds+=("$out/times-cold-$r.json")
    done
    jq -s '{results: [[.[].results[]] | group_by(.command)[] |
        {command: .[0].command, times: [.[].times[]],
         user: ([.[].user] | add / length), system: ([.[].system] | add / length)} |
        .median = (.times | sort | if length % 2 == 1 then .[length / 2 | floor]
                                   else (.[length / 2 - 1] + .[length / 2]) / 2 end) |
        .mean = (.times | add / length) |
        .stddev = ((.times | map(. * .) | add / length) - .mean * .mean | sqrt)]}' \
        "${rounds[@]}" >"$out/times-cold.json"
    tableRows "$out/times-cold.json" coldNames cmds "$t" "$(treeFiles "$dir")"
}

smallTable=$(timeTree "$tree" "$runs" 2 small)
smallSame=$(same "$tree")
if ((big)); then
    bigTable=$(timeTree "$bigTree" "$bigRuns" 1 big)
    bigSame=$(same "$bigTree")
fi
((cold)) && coldTable=$(coldTree "$tree" "$coldRuns")

# --- memory of a full listing ---------------------------------------------------------------
memory="| command | tree | peak RSS |
| --- | --- | --- |
| \`lumbrix-scan DIR\` | $files files | $(peak "$scan $tree") |
| \`lumbrix-scan --all DIR\` | $files files | $(peak "$scan --all $tree") |"
if ((big)); then
    memory+=$'\n'"| \`lumbrix-scan DIR\` | 2000000 files | $(peak "$scan $bigTree") |"
    memory+=$'\n'"| \`lumbrix-scan --all DIR\` | 2000000 files | $(peak "$scan --all $bigTree") |"
fi

# --- system calls ---------------------------------------------------------------------------
"${pinned[@]}" strace -c -f -o "$out/strace-scan.txt" "$scan" "$tree" >/dev/null
strace -c -f -o "$out/strace-find.txt" find "$tree" -type f -size +2M -printf '%s\t%p\n' >/dev/null
calls() { # rows "| call | lumbrix-scan | find |": calls made 100 times or more, the rest, the total
    awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { n[$NF]; c[FILENAME == ARGV[1], $NF] = $4 }
         END { for (s in n) {
                   x = c[1, s]; y = c[0, s]
                   if (s == "total") printf "3\t0\t| total | %d | %d |\n", x, y
                   else if (x >= 100 || y >= 100) printf "1\t%d\t| %s | %d | %d |\n", x + y, s, x, y
                   else { kinds++; a += x; b += y } }
               printf "2\t0\t| %d other kinds | %d | %d |\n", kinds, a, b }' "$@" |
        sort -k1,1n -k2,2nr | cut -f3-
}
syscalls="| system call | lumbrix-scan | find |
| --- | --- | --- |
$(calls "$out/strace-scan.txt" "$out/strace-find.txt")"

# --- report -------------------------------------------------------------------------------
dirty=$(git -C "$repo" status --porcelain --untracked-files=no -- scan search platform settings CMakeLists.txt |
    grep -q . && echo ", with uncommitted changes to the scanner" || true)
coldSection=
if ((cold)); then
    coldSection="
### Cold cache: $files files in $folders folders ($coldRuns rounds of one run each, caches dropped before every run)

$coldTable
"
fi
bigSection=
if ((big)); then
    bigSection="
### 2,000,000 files in 200,000 folders ($(du -sh "$bigTree" | cut -f1) on disk; $bigRuns runs after 1 warm-up run; 1, 2 and the default number of workers: $bigSame)

$bigTable
"
fi
section="## Run of $(date -u '+%Y-%m-%d %H:%M UTC')

- Machine: $(nproc) cores${cores:+ (every timed command held to cores $cores: $("${pinned[@]}" nproc) cores)}, $(lscpu | sed -n 's/^Model name: *//p'), $(free -g | awk '/^Mem:/ {print $2}') GiB RAM, kernel $(uname -r), load average $load before the run (the machine is shared: medians, and user + sys beside them)
- lumbrix-scan and gui-latency at $(git -C "$repo" rev-parse --short HEAD)$dirty; $(find --version | head -1), bfs $(bfs --version | head -1 | cut -d" " -f2), fd $(fdfind --version | cut -d' ' -f2), gdu $(gdu --version | awk '/Version/ {print $2}'), $(du --version | head -1), ncdu $(ncdu -v | cut -d' ' -f2), hyperfine $(hyperfine --version | cut -d' ' -f2)
- Warm page cache (the cold-cache section aside), output to /dev/null, file system $(df --output=fstype "$tree" | tail -1). \`gui-latency DIR\` is the program (main window, Run, progress dialog, sorted lists) on Xvfb; hyperfine times its whole process, its own clock the run alone.

### $files files in $folders folders ($(du -sh "$tree" | cut -f1) on disk, $(find "$tree" -type f -size +2M | wc -l) files above 2 MB; $runs runs after 2 warm-up runs; 1, 2 and the default number of workers${before:+, and the build at $beforeShort}: $smallSame)

$smallTable
$bigSection$coldSection
Peak memory (\`/usr/bin/time -v\`, one run each, default workers):

$memory

System calls on the $files-file tree (\`strace -c -f\`, calls by kind, default workers):

$syscalls
"
echo "$section"
doc=$repo/docs/benchmarks.md
[[ -f $doc ]] || printf '# Benchmarks\n\nMade by `bench/run.sh`; newest run last.\n' >"$doc"
printf '\n%s' "$section" >>"$doc"
