#!/usr/bin/env bash
# Times `lumbrix-scan --duplicates` against jdupes, rmlint, fdupes and rdfind, each restricted to
# the files the scanner lists (above 2 MiB), on one tree: the large files of make-duplicates.py
# (unique files of 2 to 200 MB, exact copies, files equal but for their last or one middle byte,
# hard links) among the 200,000 small files of make-tree.sh. Warm cache (hyperfine, after a
# warm-up run) and cold cache (caches dropped before each run; needs root). Then compares the
# groups every tool found, file by file (names of one file count as one file, since the tools
# differ in how they show hard links), counts the bytes each read (rchar), and, where an XFS
# image can be loop-mounted (root, xfsprogs), finds reflink copies there. Prints the results and
# appends them to docs/benchmarks.md. The tree is removed at the end unless --keep.
#
#   bench/duplicates.sh [--scale S] [--runs R] [--cold-runs C] [--keep]
#
# Defaults: scale 0.5 (about 1,150 names above 2 MiB, 5 GB on disk), 3 timed runs, 2 cold runs. Uses
# $LUMBRIX_SCAN or build/bin/lumbrix-scan; trees under $BENCH_DIR (default /tmp/lumbrix-dup-bench).
#
#   bench/duplicates.sh --every-file [DIR] [--before SCAN] [--runs R] [--cold-runs C]
#
# Copies among every file of DIR (default /usr, mostly small files): `lumbrix-scan --duplicates
# --all DIR` (and the scanner SCAN of an earlier commit beside it, built in a folder of its own)
# against jdupes, rmlint and rdfind on all of DIR (fdupes is left out, to keep the run short).
# Warm: every file of DIR is read once first, since the scanner lets go of the pages it had to
# bring from the disk; then hyperfine with a warm-up run. Cold: caches dropped before each run
# (root). Medians, with the load average before and after each
# batch, and each tool's peak memory (/usr/bin/time). Then the groups compared as above. Set
# $BENCH_CPUS (say 13,14) to pin every tool alike to those processors.
set -euo pipefail

scale=0.5 runs=3 coldRuns=2 keep=0 everyFile="" before=""
while (($#)); do
    case $1 in
        --scale) scale=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cold-runs) coldRuns=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        --every-file)
            everyFile=/usr
            if [[ ${2:-} == /* ]]; then everyFile=$2; shift; fi
            shift ;;
        --before) before=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-dup-bench}
scan=${LUMBRIX_SCAN:-$repo/build/bin/lumbrix-scan}
tree=$work/tree
out=$work/results
mkdir -p "$out"
[[ -x $scan ]] || { echo "no lumbrix-scan at $scan (scripts/build first)"; exit 2; }

need=()
for pair in hyperfine:hyperfine jdupes:jdupes rmlint:rmlint fdupes:fdupes rdfind:rdfind \
            python3:python3 mkfs.xfs:xfsprogs; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if ((${#need[@]})); then
    sudo=$( ((EUID == 0)) || echo sudo)
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

# Compares the groups in the outputs under folder $1 of the tools named after it with those of
# the first, file by file: a line per tool with its groups, the files in them, and the groups the
# first found that it did not (missing) and the other way round (extra).
compareGroups() {
python3 - "$@" <<'PY'
import os, sys
out, tools = sys.argv[1], sys.argv[2:]

def blocks(lines):
    group = []
    for line in lines:
        if line.strip():
            group.append(line.rstrip("\n"))
        elif group:
            yield group
            group = []
    if group:
        yield group

def read(tool):
    text = open(os.path.join(out, tool + ".out"), encoding="utf-8", errors="surrogateescape")
    if tool.startswith("lumbrix-scan"):
        groups = {}
        for line in text:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 5 and fields[0].isdigit() and fields[1].isdigit():
                groups.setdefault(fields[0], []).append(fields[4] + "/" + fields[3])
        return list(groups.values())
    if tool == "rmlint":
        return list(blocks(open(os.path.join(out, "rmlint.txt"), errors="surrogateescape")))
    if tool == "rdfind":
        groups = {}
        for line in open(os.path.join(out, "rdfind.txt"), errors="surrogateescape"):
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split(" ", 7)
            groups.setdefault(abs(int(fields[1])), []).append(fields[7])
        return list(groups.values())
    return list(blocks(text))

def files(groups):
    """Each group as the set of files (device, inode) it names; groups of one file dropped."""
    result = set()
    for group in groups:
        inodes = set()
        for name in group:
            try:
                info = os.stat(name)
            except OSError:  # gone since, or a link to nothing
                continue
            inodes.add((info.st_dev, info.st_ino))
        inodes = frozenset(inodes)
        if len(inodes) > 1:
            result.add(inodes)
    return result

found = {tool: files(read(tool)) for tool in tools}
reference = found[tools[0]]
for tool in tools:
    extra, missing = found[tool] - reference, reference - found[tool]
    print(f"{tool}\t{len(found[tool])}\t{sum(len(g) for g in found[tool])}\t{len(missing)}\t{len(extra)}")
PY
}

cleanup() {
    mountpoint -q "$work/xfs" 2>/dev/null && umount "$work/xfs"
    ((keep)) || rm -rf "$work"
}
trap cleanup EXIT

# --- every file of a folder ------------------------------------------------------------------
if [[ -n $everyFile ]]; then
    every=$work/every
    mkdir -p "$every"
    cd "$every"
    pin=()
    [[ -n ${BENCH_CPUS:-} ]] && pin=(taskset -c "$BENCH_CPUS")
    declare -A command=(
        [lumbrix-scan]="$scan --duplicates --all $everyFile"
        [jdupes]="jdupes -r -q $everyFile"
        [rmlint]="rmlint -T df -o fdupes:$every/rmlint.txt $everyFile"
        [rdfind]="rdfind -outputname $every/rdfind.txt $everyFile"
    )
    tools=(lumbrix-scan)
    if [[ -n $before ]]; then
        [[ -x $before ]] || { echo "no scanner at $before"; exit 2; }
        command[lumbrix-scan-before]="$before --duplicates --all $everyFile"
        tools+=(lumbrix-scan-before)
    fi
    tools+=(jdupes rmlint rdfind)
    load() { cut -d' ' -f1-3 /proc/loadavg; }

    # Groups, bytes read and peak memory, one run each after the cache holds every file.
    find "$everyFile" -xdev -type f -print0 | xargs -0 cat >/dev/null 2>&1 || true
    for tool in "${tools[@]}"; do
        bash -c "${pin[*]} /usr/bin/time -f %M -o $every/$tool.kib ${command[$tool]} \
            >$every/$tool.out 2>/dev/null; grep '^rchar' /proc/\$\$/io" |
            awk '{print $2}' >"$every/$tool.rchar"
    done
    compareGroups "$every" "${tools[@]}" >"$every/groups.txt"

    args=()
    for tool in "${tools[@]}"; do args+=(-n "$tool" "${pin[*]} ${command[$tool]}"); done
    find "$everyFile" -xdev -type f -print0 | xargs -0 cat >/dev/null 2>&1 || true
    warmLoad="$(load) to"
    hyperfine -N -i --warmup 1 --runs "$runs" --export-json "$every/warm.json" "${args[@]}" >/dev/null
    warmLoad+=" $(load)"
    coldLoad="-"
    if ((EUID == 0)) && sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; then
        coldLoad="$(load) to"
        hyperfine -N -i --runs "$coldRuns" --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' \
            --export-json "$every/cold.json" "${args[@]}" >/dev/null
        coldLoad+=" $(load)"
    fi

    files=$(find "$everyFile" -xdev -type f | wc -l)
    report=$(python3 - "$every" "$everyFile" "$files" "$warmLoad" "$coldLoad" "${tools[@]}" <<'PY'
import json, os, statistics, sys
out, folder, files, warm_load, cold_load = sys.argv[1:6]
tools = sys.argv[6:]
def times(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    return {r["command"]: (statistics.median(r["times"]), min(r["times"]), max(r["times"]))
            for r in json.load(open(path))["results"]}
warm, cold = times("warm"), times("cold")
groups = {}
for line in open(os.path.join(out, "groups.txt")):
    tool, n, members, missing, extra = line.split()
    groups[tool] = (n, members, missing, extra)
def cell(t):
    return f"{t[0]:.2f} ({t[1]:.2f} to {t[2]:.2f})" if t else "-"
def ratio(table, tool, peer):
    return f"{table[tool][0] / table[peer][0]:.2f}" if tool in table and peer in table else "-"
print(f"Every file of {folder} ({int(files):,} files); warm runs at load {warm_load}, "
      f"cold runs at load {cold_load}.\n")
print("| Tool | Warm, median (range) s | Cold, median (range) s | Peak memory | Groups | Files in groups | Missing vs lumbrix-scan | Extra | Bytes read (rchar) |")
print("|---|---|---|---|---|---|---|---|---|")
for tool in tools:
    kib = open(os.path.join(out, tool + ".kib")).read().split()[-1]
    rchar = int(open(os.path.join(out, tool + ".rchar")).read().strip() or 0)
    n, members, missing, extra = groups[tool]
    print(f"| {tool} | {cell(warm.get(tool))} | {cell(cold.get(tool))} | {int(kib) / 1024:.1f} MiB "
          f"| {n} | {members} | {missing} | {extra} | {rchar / 1e6:.0f} MB |")
for peer in ("jdupes", "rmlint", "rdfind"):
    print(f"\nlumbrix-scan against {peer}: {ratio(warm, 'lumbrix-scan', peer)} x warm, "
          f"{ratio(cold, 'lumbrix-scan', peer)} x cold.", end="")
if "lumbrix-scan-before" in tools:
    print(f"\nlumbrix-scan against the scanner before: {ratio(warm, 'lumbrix-scan', 'lumbrix-scan-before')} x warm, "
          f"{ratio(cold, 'lumbrix-scan', 'lumbrix-scan-before')} x cold.", end="")
print()
PY
)
    echo "$report"
    {
        echo
        echo "## Copies among every file of $everyFile ($(date -u '+%Y-%m-%d %H:%M') UTC)"
        echo
        echo "bench/duplicates.sh --every-file $everyFile${before:+ --before SCAN} --runs $runs" \
             "--cold-runs $coldRuns, on $(nproc) cores${BENCH_CPUS:+, every tool pinned to processors $BENCH_CPUS}."
        echo
        echo "$report"
    } >>"$repo/docs/benchmarks.md"
    exit 0
fi

# --- the tree -------------------------------------------------------------------------------
if [[ ! -f $tree/.made-by-duplicates ]]; then
    rm -rf "$tree"
    start=$SECONDS
    "$repo/bench/make-tree.sh" "$tree/small" >/dev/null
    python3 "$repo/bench/make-duplicates.py" "$tree/large" "$scale" >"$out/made.txt"
    echo "made in $((SECONDS - start)) s" >>"$out/made.txt"
    touch "$tree/.made-by-duplicates"
fi
min=2097153  # the scanner lists files above its 2 MiB limit
large=$(find "$tree" -type f -size +2048k | wc -l)
largeBytes=$(find "$tree" -type f -size +2048k -printf '%s\n' | awk '{s += $1} END {printf "%.0f\n", s}')
# The bytes of the files that have a file of their size to compare with, each file once.
candidates=$(find "$tree" -type f -size +2048k -printf '%D %i %s\n' | sort -u |
    awk '{n[$3]++} END {for (s in n) if (n[s] > 1) {f += n[s]; b += s * n[s]} printf "%d %.0f\n", f, b}')
disk=$(du -s --block-size=1 "$tree" | cut -f1)

declare -A command=(
    [lumbrix-scan]="$scan --duplicates $tree"
    [jdupes]="jdupes -r -q -X size+:$((min - 1)) $tree"
    [rmlint]="rmlint -T df -s $min-1P -o fdupes:$out/rmlint.txt $tree"
    [fdupes]="fdupes -r -q -G $min $tree"
    [rdfind]="rdfind -minsize $min -outputname $out/rdfind.txt $tree"
)
tools=(lumbrix-scan jdupes rmlint fdupes rdfind)
cd "$out"

# --- groups and bytes read ------------------------------------------------------------------
for tool in "${tools[@]}"; do
    bash -c "${command[$tool]} >$out/$tool.out 2>/dev/null; grep '^rchar' /proc/\$\$/io" \
        | awk '{print $2}' >"$out/$tool.rchar"
done
compareGroups "$out" "${tools[@]}" >"$out/groups.txt"

# --- warm and cold cache ---------------------------------------------------------------------
args=()
for tool in "${tools[@]}"; do args+=(-n "$tool" "${command[$tool]}"); done
hyperfine -N --warmup 1 --runs "$runs" --export-json "$out/warm.json" "${args[@]}" >/dev/null
# The walk alone, to tell what the duplicates cost after it.
hyperfine -N --warmup 1 --runs "$runs" --export-json "$out/walk.json" -n walk "$scan $tree" >/dev/null
cold=0
if ((EUID == 0)) && sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; then
    cold=1
    hyperfine -N --runs "$coldRuns" --prepare 'sh -c "sync; echo 3 > /proc/sys/vm/drop_caches"' \
        --export-json "$out/cold.json" "${args[@]}" >/dev/null
fi

# --- reflinks on XFS --------------------------------------------------------------------------
reflinks="not measured: no loop device or no right to mount"
if ((EUID == 0)); then
    mkdir -p "$work/xfs"
    truncate -s 1G "$work/xfs.img"
    if mkfs.xfs -q -f -m reflink=1 "$work/xfs.img" && mount -o loop "$work/xfs.img" "$work/xfs"; then
        python3 "$repo/bench/make-duplicates.py" "$work/xfs/plain" 0.02 >/dev/null
        mkdir -p "$work/xfs/clones"
        for f in $(find "$work/xfs/plain" -name 'file*.bin' | sort | head -10); do
            cp --reflink=always "$f" "$work/xfs/clones/"
        done
        "$scan" --duplicates "$work/xfs" >"$out/xfs.out"
        shared=$(grep -c $'\t共有\t' "$out/xfs.out" || true)
        bash -c "$scan --duplicates $work/xfs >/dev/null; grep '^rchar' /proc/\$\$/io" >"$out/xfs.rchar"
        reflinks="$shared of 10 reflink copies shown as 共有 (sharing, nothing to free); the scanner read $(awk '{print $2}' "$out/xfs.rchar") bytes of $(du -sb --apparent-size "$work/xfs" | cut -f1) on the image"
        umount "$work/xfs"
    fi
    rm -f "$work/xfs.img"
fi

# --- report -----------------------------------------------------------------------------------
report=$(python3 - "$out" "$cold" "$large" "$largeBytes" "$disk" "$reflinks" "$candidates" "${tools[@]}" <<'PY'
import json, os, sys
out, cold, large, large_bytes, disk, reflinks = sys.argv[1], sys.argv[2] == "1", sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
candidate_files, candidate_bytes = map(int, sys.argv[7].split())
tools = sys.argv[8:]
def times(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    return {r["command"]: (r["mean"], r["stddev"] or 0) for r in json.load(open(path))["results"]}
warm, cold_t, walk = times("warm"), times("cold"), times("walk")
groups = {}
for line in open(os.path.join(out, "groups.txt")):
    tool, n, files, missing, extra = line.split()
    groups[tool] = (n, files, missing, extra)
made = open(os.path.join(out, "made.txt")).read().strip().replace("\n", "; ")
print(f"Tree: {large} files above 2 MiB ({large_bytes / 1e9:.2f} GB) among the 200,000 small files; "
      f"{disk / 1e9:.2f} GB on disk. Made: {made}.\n")
print("| Tool | Warm (s) | Cold (s) | Groups | Files in groups | Missing vs lumbrix-scan | Extra | Bytes read (rchar) |")
print("|---|---|---|---|---|---|---|---|")
for tool in tools:
    w = warm.get(tool); c = cold_t.get(tool)
    rchar = int(open(os.path.join(out, tool + ".rchar")).read().strip() or 0)
    n, files, missing, extra = groups[tool]
    print(f"| {tool} | {w[0]:.2f} ± {w[1]:.2f} | " + (f"{c[0]:.2f} ± {c[1]:.2f}" if c else "-") +
          f" | {n} | {files} | {missing} | {extra} | {rchar / 1e9:.2f} GB |")
print(f"\nCandidates (files above 2 MiB with another file of their size, each file once): "
      f"{candidate_files} files, {candidate_bytes / 1e9:.2f} GB.")
if walk:
    print(f"\nThe walk alone (lumbrix-scan without --duplicates): {walk['walk'][0]:.2f} s warm.")
print(f"\nReflinks: {reflinks}.")
PY
)
echo "$report"
{
    echo
    echo "## Duplicates: lumbrix-scan --duplicates against jdupes, rmlint, fdupes and rdfind ($(date -u +%Y-%m-%d))"
    echo
    echo "bench/duplicates.sh --scale $scale --runs $runs --cold-runs $coldRuns, on $(nproc) cores."
    echo
    echo "$report"
} >>"$repo/docs/benchmarks.md"
