#!/usr/bin/env bash
# Makes a reproducible folder tree for the benchmarks (see make-tree.cpp for its layout).
#
#   bench/make-tree.sh DIR [FILES] [FOLDERS]      defaults: 200000 files in 20000 folders
#
# Compiles the small generator next to it on first use (cached by source checksum under
# ${XDG_CACHE_HOME:-~/.cache}/lumbrix-bench), then fills DIR. When done it writes the marker
# DIR/.made-by-make-tree (one more, small file in the tree) holding FILES and FOLDERS:
# a second call with the same arguments does nothing, and an unfinished or different
# tree in DIR is removed and made again.
set -euo pipefail

dir=${1:?usage: make-tree.sh DIR [FILES] [FOLDERS]}
files=${2:-200000}
folders=${3:-20000}
marker="$dir/.made-by-make-tree"
wanted="files=$files folders=$folders"

if [[ -f $marker && $(cat "$marker") == "$wanted" ]]; then
    echo "make-tree: $dir already holds $wanted"
    exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/lumbrix-bench
generator="$cache/make-tree-$(cksum <"$here/make-tree.cpp" | cut -d' ' -f1)"
if [[ ! -x $generator ]]; then
    mkdir -p "$cache"
    ${CXX:-c++} -std=c++20 -O2 -o "$generator.tmp" "$here/make-tree.cpp"
    mv "$generator.tmp" "$generator"
fi

rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
start=$SECONDS
"$generator" "$dir" "$files" "$folders"
echo "$wanted" >"$marker"
echo "make-tree: $dir: $wanted in $((SECONDS - start)) s"
