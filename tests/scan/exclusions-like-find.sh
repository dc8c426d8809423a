#!/usr/bin/env bash
# lumbrix-scan --exclude, --exclude-from and --exclude-caches list the same files, and count the
# same folders, as find with the matching -prune on a tree holding what a home folder holds (a
# node_modules, a Rust target, a Python venv, a trash, a tagged cache), names that are not UTF-8
# included. Where strace is installed, the scanner is also traced, with one worker and with several
# reading ahead, to show that it makes no call below an excluded folder (nor on one the directory
# read says is a folder, nor on an excluded file), and on a tagged cache none but the look at its
# tag.
# Usage: exclusions-like-find.sh LUMBRIX_SCAN
set -euo pipefail
scan=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
t=$work/home
export LC_ALL=C

put() { # RELATIVE-PATH [CONTENT]
    mkdir -p "$(dirname "$t/$1")"
    printf '%s' "${2:-some bytes}" >"$t/$1"
}
put keep/notes.txt
put keep/build 'a file named build: only folders named build go'
put keep/main.o
put proj/node_modules/left-pad/index.js
put proj/web/node_modules/react/index.js
put proj/src/lib.rs
put proj/target/debug/proj
put proj/build/CMakeCache.txt
put proj/.venv/pyvenv.cfg
put proj/.venv/lib/site.py
put .local/share/Trash/files/old.iso
put .local/share/Trash/info/old.iso.trashinfo
put .cache/thumbnails/CACHEDIR.TAG 'Signature: 8a477f597d28d172789f06886806bc55'
put .cache/thumbnails/large/a.png
put .cache/fontconfig/CACHEDIR.TAG 'Signature: not the tag of the convention'
put .cache/fontconfig/fonts.cache
put var/tmp/scratch
put var/log/syslog
put $'caf\xe9/menu'
put $'\xff-skipped/inside'
ln -s ../proj/node_modules "$t/keep/link"
printf '%s\n' '# patterns of a pattern file' '' 'build/   ' $'\xff-skipped/' >"$work/patterns"

args=(--all --exclude node_modules --exclude '*.o' --exclude "$t/var/tmp" --exclude "$t/proj/**/target"
      --exclude '**/.venv/' --exclude '**/.local/share/Trash' --exclude-from "$work/patterns"
      --exclude-caches)
prune=(\( -name node_modules -o -name '*.o' -o -path "$t/var/tmp" -o -path "$t/proj/target"
       -o -path "$t/proj/*/target" -o \( -type d -name .venv \) -o -path '*/.local/share/Trash'
       -o \( -type d -name build \) -o \( -type d -name $'\xff-skipped' \)
       -o -path "$t/.cache/thumbnails" \) -prune)
excludedFolders=(proj/node_modules proj/web/node_modules proj/target proj/build proj/.venv
                 .local/share/Trash var/tmp)
excludedFiles=(keep/main.o)
cache=$t/.cache/thumbnails

# find escaped as the scanner escapes its output: backslash, tab, newline and CR.
escaped() { sed -z 's/\\/\\\\/g; s/\t/\\t/g; s/\n/\\n/g; s/\r/\\r/g' | tr '\0' '\n'; }
# The scanner's rows as paths: the lines after the blank line that follows the counts.
rows() {
    awk -F'\t' '/ﾌｧｲﾙを抽出しました/ { counted = 1 } counted && !listing && $0 == "" { listing = 1; next }
        listing { print ($3 == "/" ? "" : $3) "/" $1 }'
}
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

for workers in 1 4; do
    out=$("$scan" --workers "$workers" "${args[@]}" "$t")
    diff <(find "$t" "${prune[@]}" -o ! -type d -print0 | escaped | sort) \
        <(rows <<<"$out" | sort) >"$work/diff" ||
        fail "$workers workers: the files listed differ from find's (< find, > lumbrix-scan):" \
            "$(cat "$work/diff")"
    folders=$(($(find "$t" "${prune[@]}" -o -type d -print | wc -l) - 1))
    grep -q "^${folders}ﾌｫﾙﾀﾞ, " <<<"$out" ||
        fail "$workers workers: find counts $folders folders; $(grep 'ﾌｫﾙﾀﾞ, ' <<<"$out")"
    # The report decodes names for display: a byte that is not UTF-8 shows as U+FFFD.
    for folder in "${excludedFolders[@]}" .cache/thumbnails $'\xef\xbf\xbd-skipped'; do
        grep -qxF "  ｽｷｯﾌﾟ(除外) $t/$folder" <<<"$out" || fail "$workers workers: $folder not named"
    done
done

# A pattern file may be a pipe, as the shell's process substitution gives it.
out=$("$scan" --exclude-from <(printf '%s\n' 'keep/') "$t")
grep -qxF "  ｽｷｯﾌﾟ(除外) $t/keep" <<<"$out" || fail "a pattern file given as a pipe was not read"

if ! command -v strace >/dev/null; then
    echo "strace is not installed: the trace check is skipped"
    exit $status
fi
for workers in 1 4; do
    trace=$work/trace-$workers
    # A sanitized build's leak check cannot run under ptrace; the other checks still do.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -f -y -qq -o "$trace" "$scan" --workers "$workers" "${args[@]}" "$t" >/dev/null
    grep -F 'getdents64(' "$trace" | grep -qF "<$t/keep>" ||
        fail "$workers workers: the trace shows no directory read at all"
    for folder in "${excludedFolders[@]}"; do
        inside=$(grep -F -e "<$t/$folder>" -e "<$t/$folder/" "$trace" || true)
        named=$(grep -F "<$(dirname "$t/$folder")>, \"$(basename "$folder")\"" "$trace" || true)
        [[ -z $inside$named ]] || fail "$workers workers: calls on or below $folder:" $'\n'"$inside$named"
    done
    for file in "${excludedFiles[@]}"; do
        named=$(grep -F "<$(dirname "$t/$file")>, \"$(basename "$file")\"" "$trace" || true)
        [[ -z $named ]] || fail "$workers workers: calls on $file:"$'\n'"$named"
    done
    # The tagged cache is opened and its tag read; nothing else in it is looked at or read.
    inCache=$(grep -E "getdents64\([0-9]+<$cache>" "$trace" || true)
    inCache+=$(grep -F -e "<$cache>, \"" "$trace" | grep -vF -e "<$cache>, \"CACHEDIR.TAG\"" \
        -e "<$cache>, \"\"" || true)
    inCache+=$(grep -F "<$cache/" "$trace" | grep -vF "<$cache/CACHEDIR.TAG>" || true)
    [[ -z $inCache ]] || fail "$workers workers: calls in the tagged cache:"$'\n'"$inCache"
done
((status == 0)) && echo "the lists equal find's with -prune; no call below an excluded folder"
exit $status
