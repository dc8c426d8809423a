#!/usr/bin/env bash
# Installs with apt-get the packages of the commands that are missing, for the benchmark scripts.
#
#   bench/install-missing.sh COMMAND:PACKAGE ...
set -euo pipefail
need=()
for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
((${#need[@]})) || exit 0
sudo=$( ((EUID == 0)) || echo sudo)
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
