#!/usr/bin/env bash
# Installs the Debian packages the build, the program, the tests, the scripts
# and `cpack -G DEB` (dpkg-dev, file) need, or the packages named as arguments;
# skips those already present.
set -euo pipefail
pkgs=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libfontconfig-dev
      libcairo2-dev libfreetype-dev libsqlite3-dev fonts-noto-core xvfb xauth python3 qt6-translations-l10n
      qt6-l10n-tools strace poppler-utils qpdf bc desktop-file-utils appstream dpkg-dev file)
# Other scripts name their own packages.
[ $# -gt 0 ] && pkgs=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# As root apt-get runs directly; as a user through sudo, keeping the frontend setting.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
