#!/usr/bin/env bash
# Times lumbrix-scan against find, fd, gdu and du on one generated tree, in one hyperfine run,
# then measures peak memory and counts system calls, and appends the results to
# docs/benchmarks.md (and prints them).
#
#   bench/run.sh [--files N] [--folders M] [--runs R] [--no-million]
#
# Defaults: 200000 files in 20000 folders, 10 timed runs after 2 warm-up runs.
# Also makes a tree of 1,000,000 files in 100,000 folders (about 5 GB on disk, a minute to make,
# kept for later runs) for the peak memory of `lumbrix-scan --all`; --no-million skips that.
# Trees and raw results go under $BENCH_DIR (default /tmp/lumbrix-bench). Installs the tools
# it lacks with apt-get (hyperfine, fd-find, gdu, time, strace, jq) and builds lumbrix-scan
# in Release into build-bench/.
set -euo pipefail

files=200000 folders=20000 runs=10 million=1
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --no-million) million=0; shift ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results
mkdir -p "$out"

# --- tools ------------------------------------------------------------------------------
need=()
for pair in hyperfine:hyperfine fdfind:fd-find gdu:gdu /usr/bin/time:time strace:strace \
            jq:jq cmake:cmake ninja:ninja-build c++:g++; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if ((${#need[@]})); then
    sudo=$( ((EUID == 0)) || echo sudo)
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

# --- build and trees --------------------------------------------------------------------
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$repo/build-bench" --target lumbrix-scan
scan=$repo/build-bench/bin/lumbrix-scan

tree=$work/tree-$files-$folders
"$repo/bench/make-tree.sh" "$tree" "$files" "$folders"
big=$work/tree-1000000-100000
((million)) && "$repo/bench/make-tree.sh" "$big" 1000000 100000

load=$(cut -d' ' -f1-3 /proc/loadavg) # other work on the machine shows in the spread
find "$tree" >/dev/null # warm the page cache
du -s "$tree" >/dev/null

# --- timing -------------------------------------------------------------------------------
t=$(printf %q "$tree")
names=(lumbrix-scan find fd gdu du)
cmds=("$scan $t"
      "find $t -type f -size +2M -printf '%s\t%p\n'"
      "fdfind -u -S +2m . $t"
      "gdu -n -p $t"
      "du -a $t")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[i]}" "${cmds[i]} > /dev/null"); done
hyperfine --warmup 2 --runs "$runs" --export-json "$out/times.json" \
    --export-markdown "$out/hyperfine.md" "${args[@]}"

# Peak resident set size in MiB of one run of a shell command.
peak() {
    /usr/bin/time -v -o "$out/time.txt" sh -c "$1 > /dev/null"
    awk -F': ' '/Maximum resident set size/ {printf "%.1f MiB", $2 / 1024}' "$out/time.txt"
}

find_median=$(jq '.results[] | select(.command == "find") | .median' "$out/times.json")
table="| command | median | mean ± sd | ratio to find (median) | user + sys (mean) | peak RSS |
| --- | --- | --- | --- | --- | --- |"
for i in "${!names[@]}"; do
    read -r median mean sd cpu < <(jq -r --arg n "${names[i]}" \
        '.results[] | select(.command == $n) | "\(.median) \(.mean) \(.stddev) \(.user + .system)"' "$out/times.json")
    shown=${cmds[i]/#"$scan"/lumbrix-scan}
    table+=$'\n'"| \`${shown//"$t"/DIR}\` | $(printf '%.3f s | %.3f ± %.3f s | %.2f | %.3f s' \
        "$median" "$mean" "$sd" "$(jq -n "$median / $find_median")" "$cpu") | $(peak "${cmds[i]}") |"
done
ratio=$(jq -n "$(jq '.results[0].median' "$out/times.json") / $find_median" | xargs printf %.3f)

# --- memory of a full listing ---------------------------------------------------------------
memory="| command | tree | peak RSS |
| --- | --- | --- |
| \`lumbrix-scan --all DIR\` | $files files | $(peak "$scan --all $t") |"
if ((million)); then
    find "$big" >/dev/null
    memory+=$'\n'"| \`lumbrix-scan DIR\` | 1000000 files | $(peak "$scan $big") |"
    memory+=$'\n'"| \`lumbrix-scan --all DIR\` | 1000000 files | $(peak "$scan --all $big") |"
fi

# --- system calls ---------------------------------------------------------------------------
strace -c -f -o "$out/strace-scan.txt" "$scan" "$tree" >/dev/null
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
dirty=$(git -C "$repo" status --porcelain --untracked-files=no -- search platform settings CMakeLists.txt |
    grep -q . && echo ", with uncommitted changes to the scanner" || true)
section="## Run of $(date -u '+%Y-%m-%d %H:%M UTC')

- Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p'), $(free -g | awk '/^Mem:/ {print $2}') GiB RAM, kernel $(uname -r), load average $load before the run
- Tree: $files files in $folders folders ($(du -sh "$tree" | cut -f1) on disk, $(find "$tree" -type f -size +2M | wc -l) files above 2 MB, of which lumbrix-scan lists $("$scan" "$tree" | grep -c $'\t')), file system $(df --output=fstype "$tree" | tail -1)
- lumbrix-scan at $(git -C "$repo" rev-parse --short HEAD)$dirty; $(find --version | head -1), fd $(fdfind --version | cut -d' ' -f2), gdu $(gdu --version | awk '/Version/ {print $2}'), $(du --version | head -1), hyperfine $(hyperfine --version | cut -d' ' -f2)
- Warm page cache, $runs runs after 2 warm-up runs, output to /dev/null; peak RSS from \`/usr/bin/time -v\`, one run each.

$table

lumbrix-scan median / find median: **$ratio** (goal: at most 0.95).

Peak memory of a full listing:

$memory

System calls on the $files-file tree (\`strace -c -f\`, calls by kind):

$syscalls
"
echo "$section"
doc=$repo/docs/benchmarks.md
[[ -f $doc ]] || printf '# Benchmarks\n\nMade by `bench/run.sh`; newest run last.\n' >"$doc"
printf '\n%s' "$section" >>"$doc"
