#!/usr/bin/env bash
# Every option that "lumbrix-scan --help" names has an entry in the manual page's OPTIONS and is
# offered by the bash completion, and neither of them names an option the scanner does not print.
# Usage: scan-options-documented.sh LUMBRIX_SCAN PACKAGING_DIR
set -euo pipefail
scan=$1
packaging=$2

long_options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

# --help does not name itself in its text.
from_help=$({ "$scan" --help; echo --help; } | long_options)
# The heads of the entries (the line after each .TP) of the OPTIONS section, roff dashes undone.
from_manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$packaging/lumbrix-scan.1" |
  awk 'previous == ".TP" { print } { previous = $0 }' | sed 's/\\-/-/g' | long_options)
# The word list the completion offers after a dash.
from_completion=$(sed -n '/local options="/,/"$/p' "$packaging/lumbrix-scan.bash" | long_options)

status=0
compare() {
  local name=$1 found=$2
  if [[ $found != "$from_help" ]]; then
    echo "$name and lumbrix-scan --help name different options:"
    diff <(echo "$from_help") <(echo "$found") |
      sed -n 's/^</  only in --help:/p; s/^>/  only in '"$name"':/p' || true
    status=1
  fi
}
compare "the manual page" "$from_manual"
compare "the bash completion" "$from_completion"
[[ $status -eq 0 ]] && echo "options documented and completed: $(paste -sd " " <<<"$from_help")"
exit $status
