#!/usr/bin/env python3
"""The register under the faults of an office, through tolvo-calc: damaged
versions and tables, a mistyped path, a damaged index, paid rows edited,
servants whose slip cannot print, names a spreadsheet would run, the month's
absences from a CSV, a register in use, and what each failure says and returns.
Usage: register_faults.py PATH/TO/tolvo-calc"""
import csv, io, os, shutil, sqlite3, subprocess, sys, tempfile
from decimal import Decimal

CALC = sys.argv[1]
work = tempfile.mkdtemp(prefix="tolvo faults ")
failures = []


def at(name):
    return os.path.join(work, name)


def calc(*args):
    return subprocess.run([CALC, *args], capture_output=True)


def check(cond, what):
    if not cond:
        failures.append(what)


def expect(args, status, err="", out=""):
    p = calc(*args)
    e, o = p.stderr.decode(errors="replace"), p.stdout.decode(errors="replace")
    check(p.returncode == status and err in e and out in o,
          "%s: status %d (expected %d): %s" % (" ".join(args)[-160:], p.returncode, status, e[:300]))
    check(e.count("\n") <= 1 or status in (2, 64), "more than one line: %s" % e[:300])
    return p


def sql(path, *statements):
    db = sqlite3.connect(path)
    for s in statements:
        db.execute(s)
    db.commit()
    db.close()


def slurp(path):
    with open(path, "rb") as f:
        return f.read()


def write(name, text, encoding="utf-8"):
    with open(at(name), "w", encoding=encoding, newline="") as f:
        f.write(text)
    return at(name)


# A register of 40 servants with January closed.
staff = write("staff.csv", "name,corps,job,echelon,mutual\n" +
              "".join("servant %d,%d,0,%d,yes\n" % (k, 1 + k % 12, k % 13) for k in range(40)))
reg = at("office.tolvo")
expect(["--register", reg, "--import", staff], 0)
expect(["--register", reg, "--run", "2026-01", "--close"], 0)
january = calc("--register", reg, "--run", "2026-01").stdout


def damaged_copy(name, *statements):
    path = at(name)
    shutil.copy(reg, path)
    if statements:
        sql(path, *statements)
    return path


# Versions no Tolvo wrote, and tables that are not those of their version:
# refused with the cause, the file untouched.
for version, cause in [(-16, "damaged (register version -16)"), (-1, "damaged"),
                       (-8, "damaged"), (5, "newer version of Tolvo"),
                       (1, "damaged (its tables are not those of register version 1)"),
                       (2, "damaged (its tables are not those of register version 2)"),
                       (0, "damaged (its tables are not those of register version 0)")]:
    path = damaged_copy("v%d.tolvo" % version, "PRAGMA user_version = %d" % version)
    before = slurp(path)
    for action in (["--run", "2026-02"], ["--arrears"], ["--import", staff]):
        expect(["--register", path, *action], 1, err=cause)
    check(slurp(path) == before, "version %d: the file was written" % version)

# A mistyped path is a missing register for everything but an import.
for action in (["--run", "2026-01"], ["--run", "2026-01", "--close"], ["--arrears"],
               ["--export", at("out.csv")]):
    expect(["--register", at("offfice.tolvo"), *action], 1,
           err="offfice.tolvo: no such register (a new one is made by importing its staff)")
    check(not os.path.exists(at("offfice.tolvo")), "%s made a register" % action[0])
expect(["--register", at("no folder/office.tolvo"), "--import", staff], 1,
       err="its folder does not exist")


# An index damaged where a quick check does not look: the payments' index
# entries of the last five servants moved to another month. The month is not
# read short, nor are the arrears.
def damage_index(path):
    db = sqlite3.connect(path)
    page = db.execute("PRAGMA page_size").fetchone()[0]
    root = db.execute("SELECT rootpage FROM sqlite_master WHERE name = "
                      "'sqlite_autoindex_payments_1'").fetchone()[0]
    db.close()
    data = bytearray(slurp(path))
    start = (root - 1) * page
    block = bytes(data[start:start + page])
    spots = [i for i in range(len(block)) if block.startswith(b"2026-01", i)][:5]
    for i in spots:
        data[start + i:start + i + 7] = b"2026-0Z"
    with open(path, "wb") as f:
        f.write(data)
    db = sqlite3.connect(path)
    quick = db.execute("PRAGMA quick_check").fetchone()[0]
    full = db.execute("PRAGMA integrity_check").fetchall()
    short = db.execute("SELECT count(*) FROM payments WHERE month = '2026-01'").fetchone()[0]
    db.close()
    return len(spots), quick, full, short


index = damaged_copy("index.tolvo")
moved, quick, full, short = damage_index(index)
check(moved == 5 and quick == "ok" and full != [("ok",)] and short == 35,
      "the index damage: %d moved, quick %s, full %s, %d read" % (moved, quick, full[:1], short))
expect(["--register", index, "--run", "2026-01"], 1, err="damaged (35 of the 40 servants paid in 2026-01 read)")
expect(["--register", index, "--arrears"], 1, err="damaged")

# Paid rows edited: each read is refused, naming the servant and the month.
for name, statements, said in [
    ("net+1", ["UPDATE payments SET net = net + 1 WHERE seq = 1"],
     "'servant 1' in 2026-01: the net stored, "),
    ("net-5", ["UPDATE payments SET net = -5 WHERE seq = 3"], "'servant 3' in 2026-01"),
    ("figures", [], "'servant 0' in 2026-01: NetPay is not the sum of its rows"),
    ("negative", ["UPDATE payments SET figures = '-' || figures WHERE seq = 2"],
     "'servant 2' in 2026-01: BaseSalary"),
    ("moved", ["UPDATE payments SET month = '2026-02' WHERE seq = 7"], "damaged"),
    ("lost", ["DELETE FROM payments WHERE seq = 39"], "39 of the 40 servants paid in 2026-01 read"),
]:
    path = damaged_copy(name + ".tolvo", *statements)
    if name == "figures":  # a cent more in the stored NetPay and its net column
        db = sqlite3.connect(path)
        f, net = db.execute("SELECT figures, net FROM payments WHERE seq = 0").fetchone()
        cells = f.split(",")
        cells[-2] = str(Decimal(cells[-2]) + Decimal("0.01"))
        db.execute("UPDATE payments SET figures = ?, net = ? WHERE seq = 0",
                   (",".join(cells), net + 1000))
        db.commit()
        db.close()
    expect(["--register", path, "--arrears"], 1, err=said if name != "lost" else "damaged")
    check(calc("--register", path, "--export", at("still.csv")).returncode == 0,
          "%s: the staff no longer export" % name)
    expect(["--register", path, "--run", "2026-01"], 1, err=said if name != "moved" else "damaged")
check(calc("--register", reg, "--run", "2026-01").stdout == january, "the register itself changed")

# A servant whose slip cannot print is not imported: the bonus needs a mark
# within the ceiling, as the pay-slip dialog asks.
for row, said in [("A,6,0,35,yes", "column mark: value '35': the mark 35 is above the "
                                   "performance ceiling of 30"),
                  ("A,1,0,,yes", "column bonus: value 'yes': the performance bonus needs a mark")]:
    bad = write("bonus.csv", "name,corps,job,mark,bonus\n" + row + "\n")
    expect(["--register", at("bonus.tolvo"), "--import", bad], 2, err=said)
write("fine.csv", "name,corps,job,mark,bonus\nA,6,0,30,yes\nB,6,0,35,no\n")
expect(["--register", at("bonus.tolvo"), "--import", at("fine.csv")], 0)

# Names: control and direction characters are refused; cells a spreadsheet
# would run are exported guarded and read back the same.
for text, code in [("a\tb", "U+0009"), ("a\x00b", "U+0000"), ("a\rb", "U+000D"),
                   ("\u202eab", "U+202E"), ("a\u2066b", "U+2066")]:
    bad = write("names.csv", 'name,corps,job\n"%s",1,0\n' % text)
    expect(["--register", at("names.tolvo"), "--import", bad], 2, err=code)
odd = ["=HYPERLINK(\"http://x\",\"y\")", "+1", "-2", "@SUM(A1)", "'a", "a=b"]
rows = io.StringIO()
w = csv.writer(rows, lineterminator="\n")
w.writerow(["name", "employer", "corps", "job"])
for k, n in enumerate(odd):
    w.writerow([n, "=cmd" if k == 0 else "centre", 1, 0])
expect(["--register", at("odd.tolvo"), "--import", write("odd.csv", rows.getvalue())], 0)
# Names that begin with an apostrophe before what the guard guards, stored as
# the window stores them.
db = sqlite3.connect(at("odd.tolvo"))
for name in ("'=z", "''x"):
    db.execute("INSERT INTO servants(name, employer, corps, job, echelon, status, spouse, children, "
               "older, public_years, other_years, mutual, martyr, bonus) "
               "VALUES(?, 'centre', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)", (name,))
db.commit()
db.close()
odd += ["'=z", "''x"]
expect(["--register", at("odd.tolvo"), "--export", at("odd-out.csv")], 0)
exported = list(csv.reader(io.StringIO(slurp(at("odd-out.csv")).decode())))
for row in exported[1:]:
    for cell in row[:2]:
        check(cell[:1] not in ("=", "+", "-", "@"), "exported as a formula: %r" % cell)
check([r[0] for r in exported[1:]] == ["'" + n if n[0] in "=+-@" or n[:2] in ("'=", "''") else n
                                       for n in odd], "guards: %r" % [r[0] for r in exported[1:]])
stored = [r[0] for r in sqlite3.connect(at("odd.tolvo")).execute("SELECT name FROM servants ORDER BY id")]
check(stored == odd, "names stored: %r" % stored)
expect(["--register", at("odd2.tolvo"), "--import", at("odd-out.csv")], 0)
expect(["--register", at("odd2.tolvo"), "--export", at("odd-out2.csv")], 0)
check(slurp(at("odd-out.csv")) == slurp(at("odd-out2.csv")), "the guarded export does not read back")
monthly = list(csv.reader(io.StringIO(calc("--register", at("odd.tolvo"), "--run", "2026-01").stdout.decode())))
check(all(r[0][:1] not in ("=", "+", "-", "@") for r in monthly[1:]), "the month's CSV runs formulas")

# The month's absences from a spreadsheet's CSV: stored with the month, as the
# window's table stores them; a bad line stores nothing.
absent = at("absent.tolvo")
expect(["--register", absent, "--import", staff], 0)
days = write("days.csv", "\ufeffdays;name\r\n30;servant 0\r\n2;servant 5\r\n", "utf-8")
out = expect(["--register", absent, "--run", "2026-02", "--absences", days], 0).stdout.decode()
lines = list(csv.DictReader(io.StringIO(out)))
check(lines[0]["NetPay"] == "0" and lines[0]["AbsenceDeduction"] != "0", "servant 0: %s" % lines[0]["NetPay"])
check(lines[5]["AbsenceDeduction"] != "0" and lines[1]["AbsenceDeduction"] == "0", "servant 5's days")
again = calc("--register", absent, "--run", "2026-02").stdout.decode()
check(again == out, "the days were not stored with the month")
for text, said in [("name,days\nservant 1,91\n", "line 2: column days: value '91'"),
                   ("name,days\nnobody,2\n", "column name: value 'nobody': no servant of that name"),
                   ("name,days\nservant 1,2\nservant 1,3\n", "line 3: column name"),
                   ("name,days\nservant 1,two\n", "expected a whole number"),
                   ("name,hours\nservant 1,2\n", "unknown column"),
                   ("name,days\nservant 1,3\nservant 2,x\n", "1 line refused")]:
    expect(["--register", absent, "--run", "2026-02", "--absences", write("bad-days.csv", text)],
           2, err=said)
check(calc("--register", absent, "--run", "2026-02").stdout.decode() == out, "a refused file stored days")
# A member of the mutual away the whole month does not block the month: he is
# paid 0.00 and his slip prints.
expect(["--register", absent, "--run", "2026-02", "--absences", days, "--close"], 0)
if os.path.exists(os.path.join(os.path.dirname(CALC), "tolvo-calc-pdf")):
    expect(["--register", absent, "--run", "2026-02", "--pdf", at("slips.pdf"), "--document",
            "monthly"], 0)
    check(os.path.getsize(at("slips.pdf")) > 0, "no slips")
expect(["--register", absent, "--run", "2026-02", "--absences", days], 2,
       err="2026-02 is closed: reopen it to change its absences")
expect(["--register", absent, "--absences", days, "--arrears"], 64, err="--absences goes with --run")
paid = sqlite3.connect(absent).execute("SELECT absence FROM payments WHERE month = '2026-02' "
                                       "ORDER BY seq").fetchall()
check([d for (d,) in paid[:6]] == [30, 0, 0, 0, 0, 2], "days paid: %r" % paid[:6])

# Messages and statuses: a register in use is a file failure (1), named; a
# long value is quoted by its first 80 characters.
busy = damaged_copy("busy.tolvo")
holder = sqlite3.connect(busy, isolation_level=None)
holder.execute("BEGIN IMMEDIATE")
expect(["--register", busy, "--run", "2026-03", "--close"], 1, err="busy.tolvo: the register is in use")
expect(["--register", busy, "--import", staff], 1, err="busy.tolvo: the register is in use")
holder.execute("ROLLBACK")
holder.close()
# A disk that fills (a file size limit) while importing or closing: status 1,
# the register named, the register as it was.
def limited():
    import resource, signal
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (40000, 40000))  # the log beside it: 32 KiB


full = damaged_copy("full.tolvo")
many = write("many.csv", "name,corps,job\n" + "".join("x%d,1,0\n" % k for k in range(20000)))
for action in (["--import", many], ["--run", "2026-03", "--close"]):
    p = subprocess.run([CALC, "--register", full, *action], capture_output=True, preexec_fn=limited)
    e = p.stderr.decode(errors="replace")
    check(p.returncode == 1 and "full.tolvo: " in e and "many.csv" not in e,
          "%s on a full disk: %d %s" % (action[0], p.returncode, e))
check(calc("--register", full, "--run", "2026-01").stdout == january, "a full disk changed the register")
check(len(calc("--register", full, "--export", "-").stdout.decode().splitlines()) == 41,
      "a full disk added servants")
# A register that cannot be written, or in a folder that cannot be: the cause
# named (not SQLite's "unable to open database file"), status 1, nothing lost.
def read_only(path, on):
    if os.geteuid() == 0:  # the owner's mode does not hold root back: the file's flag does
        return subprocess.run(["chattr", "+i" if on else "-i", path], capture_output=True).returncode == 0
    os.chmod(path, (0o555 if os.path.isdir(path) else 0o444) if on else 0o755)
    return True


shelf = at("shelf")
os.mkdir(shelf)
shutil.copy(reg, os.path.join(shelf, "office.tolvo"))
locked = damaged_copy("locked.tolvo")
if read_only(shelf, True) and read_only(locked, True):
    expect(["--register", os.path.join(shelf, "office.tolvo"), "--run", "2026-02"], 1,
           err="office.tolvo: its folder cannot be written (")
    expect(["--register", locked, "--run", "2026-02", "--close"], 1,
           err="locked.tolvo: the register file cannot be written (read-only)")
    expect(["--register", locked, "--run", "2026-01"], 0)
    read_only(shelf, False)
    read_only(locked, False)
long = write("long.csv", "name,corps,job\n%s,1,0\n" % ("x" * 10000))
p = expect(["--register", at("long.tolvo"), "--import", long], 2,
           err="value '" + "x" * 80 + "...' (10000 bytes in all)")
check(len(p.stderr) < 400, "the long value is quoted whole")

shutil.rmtree(work) if not os.environ.get("KEEP") else print(work)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
