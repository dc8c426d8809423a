#!/usr/bin/env bash
# Our export read by the real ncdu and gdu, and theirs read by us, against a scan of the same tree:
# ncdu re-exports ours as it read it, with every folder's total unchanged; gdu's totals of ours are
# our scan's; ncdu's export of the tree gives every folder our totals, gdu's ours less what gdu
# leaves out (the folders' own entries, and the first name of a file with two).
# Skipped (77) where ncdu or gdu is not installed.
# Usage: ncdu-gdu.sh LUMBRIX_SCAN
set -euo pipefail
scan=$1
command -v ncdu >/dev/null && command -v gdu >/dev/null || { echo "ncdu or gdu missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/a/b/c" "$tree/empty" "$tree/日本語"
head -c 3000000 /dev/urandom >"$tree/big"
head -c 12345 /dev/urandom >"$tree/a/small"
head -c 777 /dev/urandom >"$tree/a/b/c/deep"
head -c 50000 /dev/urandom >"$tree/日本語/ファイル"
ln "$tree/a/small" "$tree/a/b/again"
ln -s small "$tree/a/link"
: >"$tree/a/b/zero"

status=0
fail() { echo "FAIL: $*"; status=1; }
# Every folder and every row of a comparison with FILE unchanged ("0" in the growth column).
unchanged() {
  local file=$1 out
  out=$("$scan" --all --folders 1000 --compare "$file" "$tree") || { fail "--compare $file"; return; }
  grep -q "新規:0ﾌｫﾙﾀﾞ, 増加:0ﾌｫﾙﾀﾞ, 減少:0ﾌｫﾙﾀﾞ" <<<"$out" || fail "folders of $file differ: $out"
  grep -q "新規:0ﾌｧｲﾙ, 増加:0ﾌｧｲﾙ, 減少:0ﾌｧｲﾙ" <<<"$out" || fail "rows of $file differ: $out"
}

"$scan" --all --ncdu-export "$work/ours.json" "$tree" >/dev/null || fail "--ncdu-export"
read -r size disk _ < <("$scan" --all --folders 1 "$tree" | tail -1)

# ncdu reads ours and writes it again as it understood it.
ncdu --ignore-config -f "$work/ours.json" -o "$work/again.json" || fail "ncdu -f"
unchanged "$work/again.json"
# gdu's totals of ours, on disk and apparent.
gdu_disk=$(gdu -n -p --no-prefix -s -f "$work/ours.json" | awk '{ print $1 }')
gdu_size=$(gdu -n -p --no-prefix -s -a -f "$work/ours.json" | awk '{ print $1 }')
[[ $gdu_disk == "$disk" ]] || fail "gdu -f: $gdu_disk bytes on disk, ours $disk"
[[ $gdu_size == "$size" ]] || fail "gdu -f -a: $gdu_size bytes, ours $size"

# Their exports of the tree, plain and compressed as they are usually kept.
ncdu --ignore-config -o "$work/ncdu.json" "$tree" || fail "ncdu -o"
unchanged "$work/ncdu.json"
gzip -c "$work/ncdu.json" >"$work/ncdu.json.gz"
unchanged "$work/ncdu.json.gz"
gdu -n -p -o "$work/gdu.json" "$tree" 2>/dev/null || fail "gdu -o"
zstd -q -c "$work/gdu.json" >"$work/gdu.json.zst" 2>/dev/null || cp "$work/gdu.json" "$work/gdu.json.zst"
entries=$(find "$tree" -type d -printf '%s\n' | awk '{ total += $1 } END { print total }')
expected=$((entries - 12345))
got=$("$scan" --all --folders 1 --compare "$work/gdu.json.zst" "$tree" | tail -1 | cut -f5)
[[ $got == "+$expected" ]] || fail "gdu's export: our total less gdu's is $got, expected +$expected"

[[ $status -eq 0 ]] && echo "ncdu and gdu read our export, we read theirs, with the same totals"
exit $status
