#!/usr/bin/env bash
# The set-up scripts against stub system tools on PATH: what deps.sh would
# install as root and as a user, and that run.sh shows a build error, builds as
# the user behind sudo, and copes with a checkout whose path has spaces.
#   scripts_test.sh SOURCE_DIR
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A copy of the scripts in a folder with spaces, and the stubs.
proj="$tmp/my project"
mkdir -p "$proj/scripts" "$tmp/bin"
cp "$src"/scripts/*.sh "$proj/scripts/"
log="$tmp/log"
stub() {  # NAME BODY
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$tmp/bin/$1"
  chmod +x "$tmp/bin/$1"
}
stub id '[ "$1" = -u ] && echo "$STUB_UID"'
stub nproc 'echo 2'
# A package is installed when listed in STUB_INSTALLED.
stub dpkg-query 'for p in $STUB_INSTALLED; do [ "$p" = "${@: -1}" ] && { echo "install ok installed"; exit 0; }; done; exit 1'
stub apt-get 'echo "apt-get $* [frontend=${DEBIAN_FRONTEND:-}]" >> "$STUB_LOG"; exit "${STUB_APT_RC:-0}"'
stub sudo 'echo "sudo" >> "$STUB_LOG"; exec "$@"'
stub runuser 'echo "runuser $*" >> "$STUB_LOG"; shift 3; exec "$@"'
# cmake logs its arguments one per line; the build of target STUB_BUILD_FAIL prints a compiler error.
stub cmake 'printf "cmake %s\n" "$@" >> "$STUB_LOG"
if [ "$1" = --build ]; then
  [[ " $* " == *" --target ${STUB_BUILD_FAIL:-none} "* ]] && { echo "main.cpp:3:1: error: expected declaration" >&2; exit 2; }
  mkdir -p "$2/desktop" && cp "$STUB_TOLVO" "$2/desktop/tolvo"
fi'
printf '#!/bin/sh\necho tolvo started "$@"\n' > "$tmp/tolvo"
chmod +x "$tmp/tolvo"
all_pkgs=$(sed -n '/^pkgs=(/,/)/p' "$src/scripts/deps.sh" | tr -d '()' | sed 's/pkgs=//')

run() {  # runs a script from / with the stubs first on PATH; output in $tmp/out
  : > "$log"
  (cd / && env -u DEBIAN_FRONTEND PATH="$tmp/bin:$PATH" STUB_LOG="$log" STUB_TOLVO="$tmp/tolvo" "$@" > "$tmp/out" 2>&1)
}

# deps.sh, as root: apt-get directly, with the frontend set, only the missing packages.
run env STUB_UID=0 STUB_INSTALLED="$(echo $all_pkgs | sed 's/\bbc\b//; s/\bxauth\b//')" \
    bash "$proj/scripts/deps.sh" || fail "deps.sh as root exited $?"
grep -qx 'apt-get update -q \[frontend=\]' "$log" || fail "as root: no apt-get update: $(cat "$log")"
grep -qx 'apt-get install -y -q xauth bc \[frontend=noninteractive\]' "$log" ||
  fail "as root: wrong install line: $(cat "$log")"
grep -q '^sudo' "$log" && fail "as root: sudo was used"

# As a user: through sudo, every apt-get call.
run env STUB_UID=1000 STUB_INSTALLED="" bash "$proj/scripts/deps.sh" || fail "deps.sh as a user exited $?"
[ "$(grep -c '^sudo$' "$log")" -eq 2 ] || fail "as a user: apt-get not run through sudo: $(cat "$log")"
grep -q "apt-get install -y -q $(echo $all_pkgs) \[frontend=noninteractive\]" "$log" ||
  fail "as a user: not every package asked for: $(cat "$log")"

# Nothing missing: nothing run. A failing apt-get fails the script.
run env STUB_UID=1000 STUB_INSTALLED="$all_pkgs" bash "$proj/scripts/deps.sh" || fail "deps.sh with all installed exited $?"
[ -s "$log" ] && fail "all installed, yet: $(cat "$log")"
run env STUB_UID=0 STUB_INSTALLED="" STUB_APT_RC=100 bash "$proj/scripts/deps.sh" && fail "deps.sh hid apt-get's failure"

# run.sh: a build error reaches the user and the status, and nothing starts.
run env STUB_UID=1000 STUB_INSTALLED="$all_pkgs" STUB_BUILD_FAIL=tolvo bash "$proj/scripts/run.sh"
rc=$?
[ $rc -ne 0 ] || fail "run.sh exited 0 on a build error"
grep -q 'error: expected declaration' "$tmp/out" || fail "run.sh hid the compiler's error: $(cat "$tmp/out")"
grep -q 'tolvo started' "$tmp/out" && fail "run.sh started a program after a build error"

# run.sh from another folder, the checkout's path with spaces: builds there and starts it with the arguments.
run env STUB_UID=1000 STUB_INSTALLED="$all_pkgs" bash "$proj/scripts/run.sh" --flag "two words" ||
  fail "run.sh exited $?: $(cat "$tmp/out")"
grep -qx "cmake $proj" "$log" || fail "run.sh configured elsewhere: $(cat "$log")"
grep -qx "cmake $proj/build" "$log" || fail "run.sh built elsewhere: $(cat "$log")"
grep -qx 'tolvo started --flag two words' "$tmp/out" || fail "run.sh did not start tolvo: $(cat "$tmp/out")"
grep -q '^runuser' "$log" && fail "run.sh switched user without sudo"

# Through sudo: root installs, the user builds and runs.
run env STUB_UID=0 SUDO_USER=alice STUB_INSTALLED="" bash "$proj/scripts/run.sh" ||
  fail "run.sh through sudo exited $?: $(cat "$tmp/out")"
grep -q '^apt-get install' "$log" || fail "through sudo: nothing installed: $(cat "$log")"
[ "$(grep -c '^runuser -u alice --' "$log")" -eq 3 ] ||
  fail "through sudo: configure, build and start not all as alice: $(cat "$log")"

[ $failures -eq 0 ] && echo "all script checks passed"
exit $((failures > 0))
