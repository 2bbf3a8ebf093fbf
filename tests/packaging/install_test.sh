#!/usr/bin/env bash
# What `cmake --install` lays out: the programs, a valid launcher whose icon is
# installed, valid AppStream metadata naming that launcher, and the manual page.
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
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
man="$prefix/share/man/man1/tolvo-calc.1"
grep -q '^\.TH TOLVO\\-CALC 1' "$man" && grep -q '\\-\\-csv' "$man" || fail "manual page missing or without the options"

[ $failures -eq 0 ] && echo "install layout as expected"
exit $((failures > 0))
