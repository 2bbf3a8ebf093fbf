#!/usr/bin/env bash
# What `cmake --install` lays out: the programs, a valid launcher whose icon is
# installed, valid AppStream metadata naming that launcher, the compressed manual
# page and the copyright file; then the README's uninstall line removes it all,
# from a prefix with a space in it.
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$1
top=$(mktemp -d)
prefix="$top/with space"
trap 'rm -rf "$top"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null || { echo "FAIL: cmake --install"; exit 1; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for p in tolvo tolvo-calc; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p missing"
done
launchers=("$prefix"/share/applications/*.desktop)
[ ${#launchers[@]} -eq 1 ] && [ -f "${launchers[0]}" ] || fail "not one launcher: ${launchers[*]}"
launcher=${launchers[0]}
desktop-file-validate "$launcher" || fail "launcher invalid"
grep -qx 'Exec=tolvo' "$launcher" || fail "launcher does not start tolvo"
grep -q '^Name\[ar\]=.' "$launcher" || fail "launcher has no Arabic name"
icon=$(sed -n 's/^Icon=//p' "$launcher")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon not in hicolor"
id=$(basename "$launcher")
metainfo="$prefix/share/metainfo/${id%.desktop}.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > /dev/null || fail "metainfo invalid: $(appstreamcli validate --no-net "$metainfo")"
grep -q "<launchable type=\"desktop-id\">$id</launchable>" "$metainfo" || fail "metainfo names another launcher"
man="$prefix/share/man/man1/tolvo-calc.1.gz"
zcat "$man" | grep -q '^\.TH TOLVO\\-CALC 1' && zcat "$man" | grep -q '\\-\\-csv' ||
  fail "manual page missing, not compressed or without the options"
grep -q '^Copyright: ' "$prefix/share/doc/tolvo/copyright" || fail "no copyright file"

# The uninstall line of the README, word for word, run where build/ is the build.
line=$(grep -oF "xargs -d '\\n' rm -- < build/install_manifest.txt" "$(dirname "$0")/../../README.md")
[ -n "$line" ] || fail "README has no uninstall line"
mkdir "$top/run" && ln -s "$(cd "$build" && pwd)" "$top/run/build"
(cd "$top/run" && eval "$line") || fail "uninstall line failed"
left=$(find "$prefix" -type f | head -3)
[ -z "$left" ] || fail "left after uninstalling: $left"

[ $failures -eq 0 ] && echo "install layout as expected"
exit $((failures > 0))
