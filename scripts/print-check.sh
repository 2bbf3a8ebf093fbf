#!/usr/bin/env bash
# Prints a pay slip through the real print service, as the preview's print
# button does, with a cups-pdf virtual queue as the printer, and checks the
# printed file: one A4 page that looks like the slip exported to PDF. Not part of CI: it
# installs CUPS and starts its daemon. Usage: scripts/print-check.sh [build dir]
set -euo pipefail
build=${1:-build}
calc="$build/cli/tolvo-calc"
[ -x "$calc" ] || { echo "print-check: build tolvo-calc first ($calc)" >&2; exit 2; }

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
bash "$(dirname "$0")/deps.sh" cups printer-driver-cups-pdf poppler-utils imagemagick python3

# The daemon: started here (and stopped at the end) where no service runs it.
cupsd_pid=""
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  "${sudo[@]}" /usr/sbin/cupsd -f &
  cupsd_pid=$!
  for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.2; done
fi

queue=tolvo-print-check
work=$(mktemp -d /tmp/tolvo-print-check.XXXXXX)
ppd=$(find /usr/share/ppd -iname 'CUPS-PDF_opt.ppd*' | head -n 1)
"${sudo[@]}" lpadmin -p "$queue" -E -v "cups-pdf:/" ${ppd:+-P "$ppd"} -o PageSize=A4 -o print-scaling-default=none
cleanup() {
  "${sudo[@]}" lpadmin -x "$queue" 2>/dev/null || true
  if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
# cups-pdf writes into the printing user's ~/PDF (its stock configuration).
touch "$work/start"

name='إبراهيم الجزائري'
employer='معهد الإعلام الآلي'
situation=(--corps 1 --job 0 --echelon 5 --status married --children 2)
"$calc" --printer "$queue" --document monthly --month 'ماي' --year 2024 \
  --name "$name" --employer "$employer" "${situation[@]}"

printed=""
for _ in $(seq 300); do
  printed=$(find "$HOME/PDF" -name '*.pdf' -newer "$work/start" -size +0 2>/dev/null | head -n 1)
  [ -n "$printed" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break
  sleep 0.2
done
[ -n "$printed" ] || { echo "print-check: FAIL: nothing printed (see /var/log/cups/)" >&2; exit 1; }
echo "printed: $printed"

fail=0
pages=$(pdfinfo "$printed" | awk '/^Pages:/ {print $2}')
size=$(pdfinfo "$printed" | sed -n 's/^Page size: *//p')
echo "pages: $pages; page size: $size"
[ "$pages" = 1 ] || { echo "print-check: FAIL: $pages pages, not one" >&2; fail=1; }
case "$size" in
  595*x\ 841*|595*x\ 842*) ;;
  *) echo "print-check: FAIL: not A4 ($size)" >&2; fail=1 ;;
esac
# The print filters turn the page into PostScript and back, which drops the
# text layer: the slip's text is checked by its look, against the same slip
# exported to PDF, page against page at 50 dpi.
"$calc" --pdf "$work/slip.pdf" --document monthly --month 'ماي' --year 2024 \
  --name "$name" --employer "$employer" "${situation[@]}"
for f in "$printed:printed" "$work/slip.pdf:exported"; do
  pdftoppm -r 50 -gray -singlefile "${f%%:*}" "$work/${f##*:}"
  # Blurred at 25 dpi: the queue's imageable area may shift the page a little.
  convert "$work/${f##*:}.pgm" -resize 50% -blur 0x1 "$work/${f##*:}-soft.pgm"
done
ncc=$(compare -metric NCC "$work/printed-soft.pgm" "$work/exported-soft.pgm" null: 2>&1 || true)
echo "likeness to the exported slip (normalized cross-correlation): $ncc"
# The same slip measures about 0.95; an annual statement against a slip about 0.6.
if ! python3 -c "import sys; sys.exit(0 if float('$ncc') >= 0.9 else 1)"; then
  echo "print-check: FAIL: the printed page does not look like the slip" >&2; fail=1
fi
[ $fail = 0 ] && echo "print-check: OK"
exit $fail
