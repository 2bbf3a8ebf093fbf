#!/usr/bin/env bash
# Times tolvo-calc on N generated rows beside the floor of merely reading them
# (mawk printing the first field), reports tolvo-calc's peak memory and whether
# it loaded any Qt library, and, given a second tolvo-calc, checks that both
# write the same bytes.
# Usage: bench/calc_rows.sh [BUILD_DIR] [N] [REFERENCE_TOLVO_CALC]
set -euo pipefail
build=${1:-build}
n=${2:-1000000}
reference=${3:-}
calc="$build/cli/tolvo-calc"
[ -x "$calc" ] || { echo "build $calc first" >&2; exit 1; }
floor=$(command -v mawk || command -v awk)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v n="$n" 'BEGIN {
  srand(7);
  split("4 5 3 4 7 15 8 4 4 4 8 2", jobs, " ");
  print "corps,job,echelon,status,spouse,children,older,public_years,other_years,absence,mutual,martyr,mark";
  st[0]="single"; st[1]="married"; st[2]="widowed"; sp[0]="idle"; sp[1]="working";
  for (i = 0; i < n; i++) {
    c = int(rand() * 12) + 1; j = int(rand() * jobs[c]);
    e = int(rand() * (c >= 10 ? 41 : 13)); ch = int(rand() * 6); o = int(rand() * (ch + 1));
    mark = (rand() < 0.5) ? "" : sprintf("%d.%d", int(rand() * 45), int(rand() * 10));
    printf "%d,%d,%d,%s,%s,%d,%d,%d,%d,%d,%s,%d,%s\n", c, j, e, st[int(rand()*3)], sp[int(rand()*2)],
      ch, o, int(rand() * 51), int(rand() * 51), int(rand() * 10), (rand() < 0.5 ? "yes" : "no"),
      (rand() < 0.1 ? 1 : 0), mark;
  }
}' > "$tmp/rows.csv"
echo "rows: $n ($(du -h "$tmp/rows.csv" | cut -f1))"
cat "$tmp/rows.csv" > /dev/null  # warm the page cache

best() {  # best of five wall-clock seconds of "$@", in microseconds
  local b=""
  for _ in 1 2 3 4 5; do
    local s=${EPOCHREALTIME/[.,]/}
    "$@" > /dev/null
    local t=$(( ${EPOCHREALTIME/[.,]/} - s ))
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
  done
  echo "$b"
}
t_floor=$(best "$floor" -F, '{print $1}' "$tmp/rows.csv")
t_calc=$(best "$calc" --csv "$tmp/rows.csv")
awk -v f="$t_floor" -v c="$t_calc" -v name="$(basename "$floor")" \
  'BEGIN { printf "%s floor: %.3f s\ntolvo-calc: %.3f s\nratio:      %.2f\n", name, f / 1e6, c / 1e6, c / f }'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f 'peak memory: %M KiB' "$calc" --csv "$tmp/rows.csv" > /dev/null
fi
qt=$(LD_DEBUG=files "$calc" --csv "$tmp/rows.csv" 2>&1 >/dev/null | grep -c 'file=.*libQt' || true)
echo "Qt libraries loaded: $qt"
if [ -n "$reference" ]; then
  "$calc" --csv "$tmp/rows.csv" > "$tmp/new.csv"
  "$reference" --csv "$tmp/rows.csv" > "$tmp/reference.csv"
  if cmp -s "$tmp/new.csv" "$tmp/reference.csv"; then echo "output: identical to $reference"
  else echo "output: DIFFERS from $reference"; exit 1; fi
fi
