#!/usr/bin/env bash
# Installs every Debian 12 package the project needs (the lists in scripts/packages/).
# Works as root and as a user with sudo. When every package is already installed (as
# dpkg-query reports it) nothing is fetched or installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
packages=$(cat "$here"/packages/*.txt | sed 's/#.*//' | tr -s ' \n' '\n' | sed '/^$/d' | sort -u)
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $packages 2>/dev/null | awk '$1 == "ii" {print $2}' | sort -u || true)
missing=$(comm -23 <(echo "$packages") <(echo "$installed") | tr '\n' ' ')
if [ -z "${missing// /}" ]; then
  echo "Every package the program needs is installed."
  exit 0
fi
echo "Installing: $missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing
