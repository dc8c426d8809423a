#!/usr/bin/env bash
# The kinds of file below FOLDER counted from `find -printf` alone, as `lumbrix-scan --types N`
# prints them: total size, size on disk, files and the extension with its dot (an empty field
# for files without one), tab-separated, largest total first, equal totals by the extension's
# bytes. Every entry that is not a folder counts, on FOLDER's file system only (-xdev), a file
# with several names once, at the first name met (find goes through each folder in the order the
# folder lists its entries, as the walk does). The extension is the part after the last dot with
# A-Z folded to lower case: none for a name without a dot, for a name whose only dot leads it, for
# a name that ends in a dot, and for a last part longer than 12 bytes; a compressed tar keeps both
# parts (".tar.gz"), but ".tar" needs a name before it.
#
#   bench/kinds-by-find.sh FOLDER
set -euo pipefail
(($# == 1)) || { sed -n '2,/^set/p' "$0" | grep '^#'; exit 2; }
export LC_ALL=C
find "$1" -xdev ! -type d -printf '%D %i %n %s %b %f\0' |
  awk 'BEGIN {
         RS = "\0"
         split("bz2 gz lz lz4 lzma lzo xz z zst", list, " ")
         for (i in list) tarred[list[i]] = 1
       }
       {
         # Device, inode, links, size and blocks, then the name, which may hold spaces.
         name = $0
         for (i = 1; i <= 5; ++i) sub(/^[^ ]* /, "", name)
         if ($3 > 1) { if (($1, $2) in seen) next; seen[$1, $2] = 1 }
         ext = ""
         dot = match(name, /\.[^.]*$/)
         if (dot > 1 && RLENGTH > 1 && RLENGTH - 1 <= 12) {
           ext = tolower(substr(name, dot + 1))
           if (dot > 5 && (ext in tarred) && tolower(substr(name, dot - 4, 4)) == ".tar")
             ext = "tar." ext
           ext = "." ext
         }
         # As the scanner escapes every field.
         gsub(/\\/, "\\\\", ext); gsub(/\t/, "\\t", ext); gsub(/\n/, "\\n", ext)
         gsub(/\r/, "\\r", ext)
         size[ext] += $4; disk[ext] += $5 * 512; files[ext]++
       }
       END { for (e in files) printf "%d\t%d\t%d\t%s\n", size[e], disk[e], files[e], e }' |
  sort -t "$(printf '\t')" -k1,1nr -k4,4
