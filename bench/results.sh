#!/usr/bin/env bash
# Times saving, opening and comparing results files of N rows (default 1,000,000) and measures
# the peak memory of opening one against the memory of the same lists after a run; appends the
# table to docs/benchmarks.md (and prints it).
#
#   bench/results.sh [--rows N] [--runs R]
#
# Builds results_benchmark in Release into build-bench/. Files go under $BENCH_DIR
# (default /tmp/lumbrix-bench). Each figure is the median of R runs (default 5).
set -euo pipefail

rows=1000000 runs=5
while (($#)); do
    case $1 in
        --rows) rows=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}/results
mkdir -p "$work"
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLUMBRIX_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$repo/build-bench" --target results_benchmark >/dev/null
bench=$repo/build-bench/bin/results_benchmark

# field NAME LINE: the value of NAME=... in LINE
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
# median of the numbers on standard input
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

now=$work/now.lumbrix earlier=$work/earlier.lumbrix repeated=$work/repeated.lumbrix
"$bench" variant "$rows" "$earlier" >/dev/null
"$bench" repeated "$rows" "$repeated"
save=() open=() compare=() openPeak=() runRss=() saveCpu=() openCpu=() compareCpu=()
comparePeak=() refuse=()
for ((i = 0; i < runs; i++)); do
    line=$("$bench" save "$rows" "$now")
    save+=("$(field seconds "$line")") saveCpu+=("$(field cpu_seconds "$line")")
    line=$("$bench" open "$now")
    open+=("$(field seconds "$line")") openCpu+=("$(field cpu_seconds "$line")")
    openPeak+=("$(field peak_kib "$line")")
    line=$("$bench" compare "$now" "$earlier" 2>/dev/null)
    compare+=("$(field seconds "$line")") compareCpu+=("$(field cpu_seconds "$line")")
    comparePeak+=("$(field peak_kib "$line")")
    line=$("$bench" refuse "$repeated" 2>/dev/null); refuse+=("$(field seconds "$line")")
    line=$("$bench" run "$rows"); runRss+=("$(field rss_kib "$line")")
done
m() { printf '%s\n' "$@" | median; }
saveM=$(m "${save[@]}") openM=$(m "${open[@]}") compareM=$(m "${compare[@]}")
peakM=$(m "${openPeak[@]}") rssM=$(m "${runRss[@]}")
comparePeakM=$(m "${comparePeak[@]}") refuseM=$(m "${refuse[@]}")
saveC=$(m "${saveCpu[@]}") openC=$(m "${openCpu[@]}") compareC=$(m "${compareCpu[@]}")
load=$(cut -d' ' -f1 /proc/loadavg)
ratio=$(awk -v p="$peakM" -v r="$rssM" 'BEGIN {printf "%.2f", p / r}')
compareRatio=$(awk -v p="$comparePeakM" -v r="$rssM" 'BEGIN {printf "%.2f", p / (2 * r)}')
size=$(du -m "$now" | cut -f1)

table=$(cat <<TABLE

## Results files, run of $(date -u '+%Y-%m-%d %H:%M') UTC

$rows rows, every row in both lists; a results file of $size MB. Median of $runs runs on $(nproc)
cores (load average $load at the end). Open is read plus both lists sorted largest first; compare
is reading the earlier file and comparing (10% of sizes changed, 1% renamed), each path checked
to stand once as it is read; memory is the process's resident set, the lists' after freed blocks
are handed back. The compare process holds two sets of lists (the shown ones and the earlier
file's), so its peak is set against twice the lists of one run. A hostile file of $rows rows that
all name one path is refused at its second row.

| step | wall (median) | processor (median) | goal |
| --- | --- | --- | --- |
| save | ${saveM} s | ${saveC} s | < 1 s |
| open to sorted lists | ${openM} s | ${openC} s | < 2 s |
| compare with an earlier file | ${compareM} s | ${compareC} s | < 2 s |
| peak memory of open | $((peakM / 1024)) MiB | | |
| memory of the same lists after a run | $((rssM / 1024)) MiB | | |
| ratio | ${ratio} | | < 1.2 |
| peak memory of compare (open, read the earlier file, compare) | $((comparePeakM / 1024)) MiB | | |
| ratio to two runs' lists | ${compareRatio} | | < 1.2 |
| refuse a file of $rows copies of one path | ${refuseM} s | | |
TABLE
)
printf '%s\n' "$table"
printf '%s\n' "$table" >>"$repo/docs/benchmarks.md"
