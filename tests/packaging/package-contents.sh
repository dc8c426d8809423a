#!/usr/bin/env bash
# Packages the tree CTest has built with its CPack configuration (building nothing) and checks the
# package: the exact file list and its owners, the dependencies computed from the binaries and
# those loaded at run time, the desktop entry and the software-centre metadata by their
# validators, the icon the entry names in every size, and one version everywhere.
# Exits 77 (skipped) when a packaging tool is missing.
# Usage: package-contents.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2

for tool in cpack dpkg-deb dpkg-shlibdeps readelf file appstreamcli desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (Debian packages dpkg-dev, binutils, file, appstream, desktop-file-utils)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/lumbrix_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The file list, exactly: a stray file (a test program, a header, a library) fails as surely as a
# missing one.
expected=$(
  printf '%s\n' /usr/bin/lumbrix /usr/bin/lumbrix-scan \
    /usr/share/applications/org.example.Lumbrix.desktop \
    /usr/share/bash-completion/completions/lumbrix-scan \
    /usr/share/doc/lumbrix/changelog.gz /usr/share/doc/lumbrix/copyright \
    /usr/share/icons/hicolor/scalable/apps/lumbrix.svg \
    /usr/share/man/man1/lumbrix.1.gz /usr/share/man/man1/lumbrix-scan.1.gz \
    /usr/share/metainfo/org.example.Lumbrix.metainfo.xml
  for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
    echo "/usr/share/icons/hicolor/${size}x${size}/apps/lumbrix.png"
  done | sort
)
listing=$(dpkg-deb -c "$deb")
actual=$(awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' <<<"$listing" | sort)
expected=$(sort <<<"$expected")
if [[ $actual != "$expected" ]]; then
  fail "file list differs (< expected, > in the package):"
  diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' || true
fi
awk '$2 != "root/root" { print "FAIL: not owned by root: " $6; bad = 1 } END { exit bad }' \
  <<<"$listing" || failures=$((failures + 1))
awk '$1 ~ /^-/ { want = $6 ~ /\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--"
                 if ($1 != want) { print "FAIL: mode " $1 " of " $6; bad = 1 } }
     END { exit bad }' <<<"$listing" || failures=$((failures + 1))

# The programs are stripped of symbols, debugging information and the compiler's notes.
for program in lumbrix lumbrix-scan; do
  left=$(readelf -SW "$root/usr/bin/$program" | grep -oE '\.(symtab|debug_[a-z]+|comment)' | sort -u || true)
  [[ -z $left ]] && continue
  fail "$program is not stripped of: $(paste -sd " " <<<"$left")"
done

# Dependencies: the libraries dpkg-shlibdeps found in the binaries, with their least versions,
# and the packages loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in 'libc6 \(>=' 'libstdc\+\+6 \(>=' 'libqt6core6 \(>=' 'libqt6gui6 \(>=' \
  'libqt6widgets6 \(>=' 'libglib2\.0-0 \(>=' 'libicu[0-9]+ \(>=' 'libxxhash0 \(>=' \
  fonts-ipafont-gothic libqt6svg6 \
  qt6-translations-l10n shared-mime-info qt6-wayland; do
  grep -Eq "(^|, )$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# The validators, and the names that tie the entry, the metadata and the icon together.
entry=$root/usr/share/applications/org.example.Lumbrix.desktop
metainfo=$root/usr/share/metainfo/org.example.Lumbrix.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
# What a software centre shows; the validator passes a file without some of them.
for element in summary description screenshot content_rating release; do
  grep -q "<${element}[ >]" "$metainfo" || fail "the metadata has no <$element>"
done
grep -q '<launchable type="desktop-id">org.example.Lumbrix.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
icon=$(sed -n 's/^Icon=//p' "$entry")
for folder in "$root"/usr/share/icons/hicolor/*x*/apps; do
  size=${folder%/apps}
  size=${size##*/}
  png=$folder/$icon.png
  if [[ ! -f $png ]]; then
    fail "the entry's icon $icon is missing in $size"
    continue
  fi
  # Width and height: the two big-endian words after the PNG signature and the header's length
  # and type.
  drawn=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4,
                                                        $5*16777216 + $6*65536 + $7*256 + $8 }')
  [[ $drawn == "$size" ]] || fail "$png is $drawn, not $size"
done
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable $icon.svg"

# One version in the package, the metadata's latest release, the changelog and the manual pages.
version=$(dpkg-deb -f "$deb" Version)
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
logged=$(zcat "$root/usr/share/doc/lumbrix/changelog.gz" | head -n 1 | sed 's/.*(\(.*\)).*/\1/')
[[ $release == "$version" ]] || fail "metadata's latest release $release, package $version"
[[ $logged == "$version" ]] || fail "changelog's latest entry $logged, package $version"
for page in lumbrix lumbrix-scan; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"Lumbrix $version\"" ||
    fail "$page(1) is not marked Lumbrix $version"
done

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed; the package: $deb"
  exit 1
fi
echo "package checked: $(basename "$deb"); Depends: $depends"
