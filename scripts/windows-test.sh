#!/usr/bin/env bash
# Tries the Windows build under Wine (Debian wine64) in Xvfb, against a Linux
# build of the same sources; run by `scripts/windows.sh --test` once it has
# built build-windows-qt/. Not part of CI.
#
#   scripts/windows-test.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-windows-qt}" && pwd)
dist=$build/Tolvo
linux=$build/linux
work=$build/test
version=$(sed -n 's/^project(tolvo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
times=$build/times.txt
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  printf '%-28s %5d s\n' "$name" $((SECONDS - start)) | tee -a "$times"
}
passed=0 failed=0
check() {  # check NAME COMMAND...: one line per check, counted
  local name=$1
  shift
  if "$@"; then echo "ok    $name"; passed=$((passed + 1)); else echo "FAIL  $name"; failed=$((failed + 1)); fi
}

# --- The Linux build the Windows one is compared with -----------------------------
linux_build() {
  cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DTOLVO_TESTS=OFF -DTOLVO_BENCH=OFF > "$build/linux-configure.log"
  nice -n 19 cmake --build "$linux" -j"${TOLVO_JOBS:-2}" --target tolvo tolvo-calc tolvo-calc-pdf
}
CCACHE_BASEDIR=$root timed linux-build linux_build

# --- Wine in a display of its own ------------------------------------------------------
# No Mono or Gecko prompts, and no menu entries or icons in the host's desktop.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
# Whatever Wine still writes for a desktop stays in the build folder.
export XDG_DATA_HOME=$build/xdg/data XDG_CONFIG_HOME=$build/xdg/config
export WINEARCH=win64
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 2
wine_prefix() {
  rm -rf "$WINEPREFIX"
  "$wine" wineboot --init > /dev/null 2>&1
  "$wineserver" -w
  # The user's Desktop, Documents... are links to $HOME: folders of the prefix
  # instead, so that the shortcuts stay in it and can be checked.
  find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r l; do rm "$l"; mkdir "$l"; done
}
timed wine-prefix wine_prefix

win() { "$wine" "$@"; }  # a Windows program, its exit status passed on

# Runs tolvo-calc in `dir` (relative names, so that messages are the same on
# both sides), keeping stdout, stderr and the exit status.
run_calc() {  # run_calc linux|windows NAME ARGS...
  local side=$1 name=$2
  shift 2
  local rc=0
  if [ "$side" = linux ]; then
    (cd "$work/linux" && QT_QPA_PLATFORM=offscreen "$linux/cli/tolvo-calc" "$@" > "$name.out" 2> "$name.err") || rc=$?
  else
    (cd "$work/windows" && win "$dist/tolvo-calc.exe" "$@" > "$name.out" 2> "$name.err") || rc=$?
  fi
  echo "$rc" > "$work/$side/$name.rc"
}
same_run() {  # same_run NAME...: the three results of each run, byte for byte
  local n
  for n in "$@"; do
    cmp -s "$work/linux/$n.out" "$work/windows/$n.out" && cmp -s "$work/linux/$n.err" "$work/windows/$n.err" &&
      cmp -s "$work/linux/$n.rc" "$work/windows/$n.rc" || return 1
  done
}
both() {  # both NAME ARGS...: the run on both sides
  run_calc linux "$@"
  run_calc windows "$@"
}

# --- tolvo-calc: figures ------------------------------------------------------------
python3 - "$work" <<'EOF'
import random, sys, os
random.seed(19)
jobs = [4, 5, 3, 4, 7, 15, 8, 4, 4, 4, 8, 2]
cols = "corps,job,echelon,status,spouse,children,older,public_years,other_years,absence,mutual,martyr,higher_post,mark".split(",")
lines = [",".join(cols)]
for _ in range(2000):
    c = random.randint(1, 12)
    ch = random.randint(0, 6)
    row = [c, random.randrange(jobs[c - 1]), random.randint(0, 40 if c >= 10 else 12),
           random.choice(["single", "married", "widowed"]), random.choice(["idle", "working"]),
           ch, random.randint(0, ch), random.randint(0, 50), random.randint(0, 50),
           random.choice([0, 0, 1, 7, 29, 45, 90, random.randint(0, 90)]),
           "", int(random.random() < 0.1),
           random.randint(0, 400) if c <= 7 and random.random() < 0.3 else "",
           random.choice(["", "", "35", "40", "12.5", "0.7", "29.9", "40.5"])]
    # A month away leaves a member of the mutual less than nothing when the
    # family allowances are below it: such a situation is refused, not paid.
    row[10] = "no" if row[9] >= 30 else random.choice(["yes", "no"])
    lines.append(",".join(map(str, row)))
data = "\n".join(lines) + "\n"
for side in ("linux", "windows"):
    open(os.path.join(sys.argv[1], side, "rows.csv"), "w").write(data)
    # A spreadsheet's export: byte-order mark, semicolons, CRLF.
    open(os.path.join(sys.argv[1], side, "excel.csv"), "w", newline="").write(
        "\ufeff" + data.replace(",", ";").replace("\n", "\r\n"))
    # The CSV error cases: a bad value, an unknown column, a column twice, a
    # column missing, an unterminated quote, a bad row after good ones.
    bad = ["corps,job,echelon\n1,0,99\n", "corps,job,salary\n1,0,5\n", "corps,job,corps\n1,0,1\n",
           "corps\n1\n", "corps,job\n1,\"0\n", "corps,job,mark\n1,0,30\n2,0,40\n3,0,1.2.3\n",
           "corps,job,absence\n1,0,91\n", ""]
    for i, text in enumerate(bad):
        open(os.path.join(sys.argv[1], side, "bad%d.csv" % i), "w").write(text)
EOF
printed=$("$linux/cli/tolvo-calc" --print-rules)
for side in linux windows; do
  sed 's/"point_value": 45\b/"point_value": 50/' <<< "$printed" > "$work/$side/rules50.json"
done
grep -q '"point_value": 50' "$work/linux/rules50.json"

calc_runs() {
  both rows --csv rows.csv --date 2026-06
  both rules50 --rules rules50.json --csv rows.csv --date 2026-06
  both excel --csv excel.csv --date 2026-06
  both single --corps 6 --job 3 --echelon 7 --mark 35 --children 2 --date 2026-06
  both explain --corps 1 --job 0 --mark 35 --explain --date 2026-06
  for i in 0 1 2 3 4 5 6 7; do both "bad$i" --csv "bad$i.csv" --date 2026-06; done
  both missing --csv no-such-file.csv
  both usage --corps 1
}
timed calc-runs calc_runs
check "tolvo-calc: 2,000 rows, byte-identical" same_run rows
check "tolvo-calc: 2,000 rows with point_value 50, byte-identical" same_run rules50
check "tolvo-calc: the rows as a spreadsheet exports them" same_run excel
check "tolvo-calc: one employee, and --explain" same_run single explain
for i in 0 1 2 3 4 5 6 7; do
  check "tolvo-calc: CSV error case $i ($(head -c 40 "$work/linux/bad$i.err" | tr '\n' ' ')…, status $(cat "$work/linux/bad$i.rc"))" same_run "bad$i"
done
check "tolvo-calc: a file that cannot be read, a usage error" same_run missing usage
check "tolvo-calc: the rows gave 2,000 lines of figures" test "$(wc -l < "$work/linux/rows.out")" -eq 2001
echo "  rows: $(wc -c < "$work/windows/rows.out") bytes from Windows, $(wc -c < "$work/linux/rows.out") from Linux"

# --- Documents, and a name with Arabic letters and spaces ----------------------------
slip="كشف الراتب - لخضر.pdf"
statement="الكشف السنوي - لخضر.pdf"
staff="موظفو المكتب.csv"
who=(--corps 6 --job 3 --echelon 7 --mark 35 --children 2 --name "لخضر بن علي" --employer "مركز التكوين المهني" --date 2026-06)
for side in linux windows; do head -4 "$work/$side/rows.csv" > "$work/$side/$staff"; done
documents() {
  both slip --pdf "$slip" --document monthly "${who[@]}" --month "جانفي" --year 2026
  both statement --pdf "$statement" --document annual "${who[@]}" --year 2026
  both staff --csv "$staff" --pdf "$staff.pdf" --document monthly --date 2026-06
  both staff-figures --csv "$staff" --date 2026-06
}
timed documents documents
same_text() {  # same_text FILE: pdftotext of both sides' FILE
  [ -s "$work/windows/$1" ] || return 1
  pdftotext -layout "$work/linux/$1" "$work/linux/$1.txt"
  pdftotext -layout "$work/windows/$1" "$work/windows/$1.txt"
  cmp -s "$work/linux/$1.txt" "$work/windows/$1.txt" && [ -s "$work/linux/$1.txt" ]
}
look() {  # the pages' difference as RMSE (0 the same, 1 opposite), at 100 dpi
  pdftoppm -r 100 -png -singlefile "$work/linux/$1" "$work/linux/$1.page"
  pdftoppm -r 100 -png -singlefile "$work/windows/$1" "$work/windows/$1.page"
  compare -metric RMSE "$work/linux/$1.page.png" "$work/windows/$1.page.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}
check "slip: written by the Windows build under an Arabic name with spaces" same_run slip
check "slip: the same text through pdftotext" same_text "$slip"
statement_ok() { same_run statement && same_text "$statement"; }
check "annual statement: the same text through pdftotext" statement_ok
staff_ok() { same_run staff-figures staff && same_text "$staff.pdf"; }
check "an Arabic file name read back: the same figures, and a page per row" staff_ok
slip_look=$(look "$slip")
statement_look=$(look "$statement")
echo "  look (RMSE of the first page at 100 dpi): slip $slip_look, statement $statement_look"
check "slip and statement look the same (RMSE under 0.02)" \
  awk -v a="$slip_look" -v b="$statement_look" 'BEGIN { exit !(a != "" && b != "" && a < 0.02 && b < 0.02) }'

# --- The office's register (SQLite) and files replaced whole --------------------------
register="سجل المكتب.tolvo"
for side in linux windows; do
  { echo "name,employer,corps,job,echelon,children"; echo "لخضر بن علي,مركز,6,3,7,2"; echo "آمال,مركز,1,0,4,0"; } \
    > "$work/$side/staff-names.csv"
done
register_runs() {
  both reg-import --register "$register" --import staff-names.csv
  both reg-run --register "$register" --run 2026-06 --close
  both reg-arrears --register "$register" --arrears --rules rules50.json
  both reg-export --register "$register" --export out.csv
  # Again over the file just written: replaced whole, nothing left beside it.
  both reg-export-again --register "$register" --export out.csv
  both reg-arrears-pdf --register "$register" --arrears --rules rules50.json --pdf "مخلفات.pdf"
  both slip-again --pdf "$slip" --document monthly "${who[@]}" --month "جانفي" --year 2026
}
timed register register_runs
succeeded() {  # succeeded NAME...: every run ended with status 0 on both sides
  local n
  for n in "$@"; do [ "$(cat "$work/linux/$n.rc")$(cat "$work/windows/$n.rc")" = 00 ] || return 1; done
}
registered() {
  local runs=(reg-import reg-run reg-arrears reg-export reg-export-again reg-arrears-pdf)
  same_run "${runs[@]}" && succeeded "${runs[@]}" && [ "$(wc -l < "$work/windows/reg-arrears.out")" -eq 3 ]
}
check "register: import, close June, arrears under point_value 50, export (an Arabic file name)" \
  registered
check "register: the arrears statements have the same text" same_text "مخلفات.pdf"
# A temporary file is the target's name and six more characters: none may stay.
leftovers() { ! ls "$work/windows" | grep -Eq '\.(csv|pdf|tolvo)\.[A-Za-z0-9]{6}$'; }
replaced_ok() { same_run slip-again && succeeded slip-again reg-export-again && cmp -s "$work/linux/out.csv" "$work/windows/out.csv" && leftovers; }
check "files written over existing ones are replaced whole, no temporary file left" replaced_ok

# Interrupted as Ctrl+C interrupts it (Wine turns SIGINT into the console's
# Ctrl+C): the temporary file goes, the target is never made.
interrupted() {
  local dir=$work/windows/interrupt
  rm -rf "$dir" && mkdir -p "$dir"
  python3 -c 'print("corps,job,echelon,name"); [print(f"{1 + i % 9},0,{i % 13},x{i}") for i in range(20000)]' \
    > "$dir/rows.csv"
  (cd "$dir" && exec "$wine" "$dist/tolvo-calc.exe" --csv rows.csv --pdf "مقاطع.pdf" --document monthly \
     > run.out 2> run.err) &
  local pid=$! n=0
  until ls "$dir" | grep -Eq '\.pdf\.[A-Za-z0-9]{6}$'; do
    sleep 0.5
    n=$((n + 1))
    [ $n -lt 120 ] || return 1
  done
  pkill -INT -f 'tolvo-calc(-pdf)?\.exe' || return 1
  wait "$pid" || true
  sleep 2
  ! ls "$dir" | grep -Eq '\.pdf(\.[A-Za-z0-9]{6})?$'
}
check "Ctrl+C during a batch PDF: no temporary file left, no half file" interrupted

# --- The window ------------------------------------------------------------------
screenshot() {  # screenshot FILE COMMAND...: the screen once the window is up
  "${@:2}" > /dev/null 2>&1 &
  local pid=$!
  sleep "${TOLVO_WINDOW_WAIT:-20}"
  import -display "$display" -window root "$1"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
windows() {
  import -display "$display" -window root "$work/empty.png"
  XDG_CONFIG_HOME=$work/linux-config QT_QPA_PLATFORM=xcb screenshot "$work/window-linux.png" "$linux/desktop/tolvo"
  screenshot "$work/window-windows.png" "$wine" "$dist/tolvo.exe"
  "$wineserver" -k 2>/dev/null || true
}
timed windows windows
window_rmse=$(compare -metric RMSE "$work/window-linux.png" "$work/window-windows.png" "$work/window-diff.png" 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
blank_rmse=$(compare -metric RMSE "$work/empty.png" "$work/window-windows.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
echo "  window: RMSE $window_rmse beside the Linux window, $blank_rmse beside the empty screen"
echo "  (screenshots: $work/window-linux.png, $work/window-windows.png, $work/window-diff.png)"
check "the window started under Wine" awk -v b="$blank_rmse" 'BEGIN { exit !(b != "" && b > 0.05) }'
check "the window looks as on Linux (RMSE under 0.1)" awk -v a="$window_rmse" 'BEGIN { exit !(a != "" && a < 0.1) }'

# --- Installer and uninstaller ----------------------------------------------------------
# Silently, for the current user (HKCU, the user's programs folder), then for
# all users (HKLM, Program Files).
setup=$build/tolvo-setup-$version.exe
shortcuts() { find "$WINEPREFIX/drive_c" -name 'Tolvo - تولفو.lnk' | wc -l; }
reg_value() {  # reg_value HKCU|HKLM NAME
  win reg query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvo" /v "$2" 2>/dev/null |
    tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
all_installed() {
  [ -n "$inst" ] && [ -d "$inst" ] &&
    diff <(cd "$dist" && { find . -type f; echo ./uninstall.exe; } | sort) <(cd "$inst" && find . -type f | sort)
}
listed() { [ -n "$(reg_value "$hive" UninstallString)" ]; }
run_installed() {
  (cd "$work/windows" && win "$inst/tolvo-calc.exe" --corps 6 --job 3 --echelon 7 --mark 35 --children 2 --date 2026-06 > installed.out 2>&1)
  cmp -s "$work/windows/installed.out" "$work/linux/single.out"
}
install_run() {
  win "$setup" /S "/$mode"
  "$wineserver" -w
}
uninstall_run() {
  win "$inst/uninstall.exe" /S "/$mode"
  "$wineserver" -w
  # The uninstaller runs from a copy of itself, which may still be ending.
  for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e "$inst" ] || break; sleep 1; done
}
for mode in CurrentUser AllUsers; do
  hive=HKCU
  [ $mode = AllUsers ] && hive=HKLM
  timed "install /$mode" install_run
  installed=$(reg_value $hive InstallLocation)
  inst=""
  [ -n "$installed" ] && inst=$(win winepath -u "$installed" 2>/dev/null | tr -d '\r')
  echo "  /$mode: installed in $installed"
  check "installer /$mode: every file in place" all_installed
  check "installer /$mode: Start-menu entry and desktop shortcut" test "$(shortcuts)" -eq 2
  check "installer /$mode: in the system's program list ($hive)" listed
  check "installer /$mode: the installed tolvo-calc.exe computes as on Linux" run_installed
  timed "uninstall /$mode" uninstall_run
  check "uninstaller /$mode: every installed file and the folder removed" test ! -e "$inst"
  check "uninstaller /$mode: shortcuts removed" test "$(shortcuts)" -eq 0
  check "uninstaller /$mode: out of the program list" test -z "$(reg_value $hive InstallLocation)"
done

echo
cat "$times"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
