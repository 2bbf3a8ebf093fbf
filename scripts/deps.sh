#!/usr/bin/env bash
# Installs the Debian packages the build, the program, the tests, the scripts
# and `cpack -G DEB` (dpkg-dev, file, lintian) need, or the packages named as arguments;
# skips those already present.
set -euo pipefail
pkgs=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libfontconfig-dev
      libcairo2-dev libqpdf-dev libfreetype-dev libsqlite3-dev fonts-noto-core xvfb xauth python3
      qt6-translations-l10n qt6-l10n-tools strace poppler-utils qpdf bc desktop-file-utils appstream
      dpkg-dev file mupdf-tools nodejs npm lintian locales clang-format)
# Other scripts name their own packages.
custom=$#
[ $# -gt 0 ] && pkgs=("$@")
missing=()
for p in "${pkgs[@]}"; do
  # A node.js from another archive carries its own npm (and conflicts with
  # Debian's): the command is what the tests need.
  [ "$p" = npm ] && dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# As root apt-get runs directly; as a user through sudo, keeping the frontend setting.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
[ "$custom" -gt 0 ] && exit 0
# The window's tests run under Arabic and French number settings too.
wanted=()
for l in ar_EG.UTF-8 fr_FR.UTF-8; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || wanted+=("$l")
done
if [ ${#wanted[@]} -gt 0 ]; then
  echo "Generating locales: ${wanted[*]}" >&2
  for l in "${wanted[@]}"; do
    "${sudo[@]}" sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo[@]}" locale-gen >/dev/null
fi
