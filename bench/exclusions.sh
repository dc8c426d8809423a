#!/usr/bin/env bash
# Measures the exclusions on a real tree (default /usr), in one run:
#   - lumbrix-scan --all with a set of patterns and --exclude-caches lists the same files, and
#     counts the same folders, as find -xdev with the matching -prune;
#   - under strace -f -y it makes no call below an excluded folder, none on an excluded folder or
#     file (the directory read says what they are), and in a tagged cache none but the look at its
#     tag, with one worker and with the default number;
#   - the walk's time without patterns before the exclusions (785b621, built from `git archive`)
#     and now, with the patterns, and find's with and without -prune (hyperfine, warm cache).
# Appends the results to docs/benchmarks.md (and prints them).
#
#   bench/exclusions.sh [--root DIR] [--runs R]
#
# Installs what it lacks with apt-get (hyperfine, strace). Builds and raw results go under
# $BENCH_DIR (default /tmp/lumbrix-bench).
set -euo pipefail

root=/usr runs=10
while (($#)); do
    case $1 in
        --root) root=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) sed -n '2,/^set/p' "$0" | grep '^#'; exit 2 ;;
    esac
done
root=$(cd "$root" && pwd -P)

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${BENCH_DIR:-/tmp/lumbrix-bench}
out=$work/results/exclusions
mkdir -p "$out"
export LC_ALL=C

need=()
for pair in hyperfine:hyperfine strace:strace cmake:cmake ninja:ninja-build; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if ((${#need[@]})); then
    sudo=$( ((EUID == 0)) || echo sudo)
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${need[@]}" || true
fi

# --- builds: this tree, and the walk before the exclusions ---------------------------------------
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build "$repo/build-bench" --target lumbrix-scan >/dev/null
scan=$repo/build-bench/bin/lumbrix-scan
base=$work/base-785b621
if [[ ! -x $base/build/bin/lumbrix-scan ]]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$repo" archive 785b621 | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$base/build" --target lumbrix-scan >/dev/null
fi
before=$base/build/bin/lumbrix-scan

# --- the patterns, and find's expression for the same ---------------------------------------------
patterns=(__pycache__ '*.pyc' '*.[ao]' "$root/share/doc" 'locale/' "$root/lib/**/test"
          '**/share/man/man3')
args=(--all)
for pattern in "${patterns[@]}"; do args+=(--exclude "$pattern"); done
args+=(--exclude-caches)
signature='Signature: 8a477f597d28d172789f06886806bc55'
caches=()
while IFS= read -r -d '' tag; do
    [[ $(head -c ${#signature} "$tag" 2>/dev/null) == "$signature" ]] && caches+=("${tag%/*}")
done < <(find "$root" -xdev -name CACHEDIR.TAG -type f -print0 2>/dev/null)
prune=(\( -name __pycache__ -o -name '*.pyc' -o -name '*.[ao]' -o -path "$root/share/doc"
       -o \( -type d -name locale \) -o -path "$root/lib/test" -o -path "$root/lib/*/test"
       -o -path '*/share/man/man3')
for cache in "${caches[@]}"; do prune+=(-o -path "$cache"); done
prune+=(\) -prune)

# --- the lists against find's --------------------------------------------------------------------
escaped() { sed -z 's/\\/\\\\/g; s/\t/\\t/g; s/\n/\\n/g; s/\r/\\r/g' | tr '\0' '\n'; }
rows() {
    awk -F'\t' '/ﾌｧｲﾙを抽出しました/ { counted = 1 } counted && !listing && $0 == "" { listing = 1; next }
        listing { print ($3 == "/" ? "" : $3) "/" $1 }'
}
"$scan" "${args[@]}" "$root" >"$out/scan.txt" || true
find "$root" -xdev "${prune[@]}" -o ! -type d -print0 2>/dev/null | escaped | sort >"$out/find.txt"
rows <"$out/scan.txt" | sort >"$out/rows.txt"
listed=$(wc -l <"$out/rows.txt")
if diff "$out/find.txt" "$out/rows.txt" >"$out/lists.diff"; then
    lists="equal: $listed files"
else
    lists="DIFFERENT ($(grep -c '^[<>]' "$out/lists.diff") lines, see $out/lists.diff)"
fi
findFolders=$(($(find "$root" -xdev "${prune[@]}" -o -type d -print 2>/dev/null | wc -l) - 1))
scanFolders=$(grep -o '^[0-9]*ﾌｫﾙﾀﾞ, ' "$out/scan.txt" | grep -o '^[0-9]*')
excludedLines=$(grep -c '^  ｽｷｯﾌﾟ(除外) ' "$out/scan.txt" || true)
find "$root" -xdev \( "${prune[@]}" -type d -print \) -o -true 2>/dev/null >"$out/excluded-folders.txt" || true
find "$root" -xdev \( "${prune[@]}" ! -type d -print \) -o -true 2>/dev/null >"$out/excluded-files.txt" || true

# --- strace: nothing below an excluded folder ------------------------------------------------------
# Calls the trace may not hold: any on a descriptor of an excluded folder or below it, any naming an
# excluded folder or file from its parent; in a tagged cache, any but the open of its tag.
forbidden=$out/forbidden.txt
{
    while IFS= read -r folder; do
        [[ " ${caches[*]} " == *" $folder "* ]] && continue
        printf '<%s>\n<%s/\n' "$folder" "$folder"
        printf '<%s>, "%s"\n' "${folder%/*}" "${folder##*/}"
    done <"$out/excluded-folders.txt"
    while IFS= read -r file; do
        printf '<%s>, "%s"\n' "${file%/*}" "${file##*/}"
    done <"$out/excluded-files.txt"
} >"$forbidden"
traceRows=()
for workers in 1 0; do
    trace=$out/trace-$workers.txt
    if ((workers)); then w=(--workers 1); label="1 worker"; else w=(); label="default workers"; fi
    strace -f -y -qq -o "$trace" "$scan" "${w[@]}" "${args[@]}" "$root" >/dev/null || true
    calls=$(wc -l <"$trace")
    reads=$(grep -c 'getdents64(' "$trace" || true)
    bad=$(grep -cF -f "$forbidden" "$trace" || true)
    for cache in "${caches[@]}"; do
        bad=$((bad + $(grep -cE "getdents64\([0-9]+<$cache>" "$trace" || true)))
        bad=$((bad + $(grep -F "<$cache/" "$trace" | grep -cvF "<$cache/CACHEDIR.TAG>" || true)))
        bad=$((bad + $(grep -F "<$cache>, \"" "$trace" |
            grep -cvF -e "<$cache>, \"CACHEDIR.TAG\"" -e "<$cache>, \"\"" || true)))
    done
    traceRows+=("| $label | $calls | $reads | $bad |")
done

# --- time --------------------------------------------------------------------------------------------
meanOf() { # JSON FILE, command index: mean ± standard deviation and fastest run, in ms
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print("%.1f ± %.1f (min %.1f)" % (r["mean"]*1e3, r["stddev"]*1e3, min(r["times"])*1e3))' "$1" "$2"
}
q() { printf '%q ' "$@"; }
hyperfine -N -i --warmup 2 --runs "$runs" --export-json "$out/time.json" \
    -n before "$(q "$before" --all "$root")" \
    -n now "$(q "$scan" --all "$root")" \
    -n excluding "$(q "$scan" "${args[@]}" "$root")" \
    -n find "$(q find "$root" -xdev ! -type d -print)" \
    -n find-prune "$(q find "$root" -xdev "${prune[@]}" -o ! -type d -print)" >/dev/null
load=$(cut -d' ' -f1-3 /proc/loadavg)

section=$(cat <<EOF

## Exclusions ($(date -u '+%Y-%m-%d %H:%M') UTC, $(nproc) cores, load $load)

\`lumbrix-scan --all\` on $root with \`${patterns[*]}\` and \`--exclude-caches\`
(${#caches[@]} tagged caches) against \`find -xdev\` with the matching \`-prune\`:

- files listed: $lists; folders searched: lumbrix-scan $scanFolders, find $findFolders;
  $excludedLines excluded folders named in the report, $(wc -l <"$out/excluded-folders.txt") pruned by find.

Under \`strace -f -y\` (calls on or below an excluded folder, naming an excluded folder or file from
its parent, or in a tagged cache other than its tag):

| Run | calls traced | getdents64 | forbidden calls |
|---|---|---|---|
$(printf '%s\n' "${traceRows[@]}")

Warm cache, $runs runs after 2 warm-up runs, in ms:

| Command | time |
|---|---|
| \`lumbrix-scan --all\` before the exclusions (785b621) | $(meanOf "$out/time.json" 0) |
| \`lumbrix-scan --all\` now, no pattern | $(meanOf "$out/time.json" 1) |
| \`lumbrix-scan --all\` with the patterns | $(meanOf "$out/time.json" 2) |
| \`find -xdev ! -type d -print\` | $(meanOf "$out/time.json" 3) |
| \`find -xdev\` with the \`-prune\` | $(meanOf "$out/time.json" 4) |
EOF
)
echo "$section"
echo "$section" >>"$repo/docs/benchmarks.md"
