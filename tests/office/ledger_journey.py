#!/usr/bin/env python3
"""The month's journal, its withholdings and each servant's year through
tolvo-calc: a register of 60 servants, three months closed with absences; the
journal's columns, the withholdings and the year's totals against the sums of
--run's columns; the journal PDF's month totals, an open month refused, and
a PDF that cannot be written leaving nothing."""
import csv, io, os, random, subprocess
from decimal import Decimal

from journey import at, check, finish, run, start

work = start('tolvo ledger ')


def table(out):
    return list(csv.DictReader(io.StringIO(out.decode())))


def cents(text):
    return int(Decimal(text) * 100)


rng = random.Random(29)
with open(at("staff.csv"), "w", encoding="utf-8", newline="") as f:
    w = csv.writer(f)
    w.writerow(["name", "employer", "corps", "job", "echelon", "status", "children",
                "public_years", "mutual", "martyr"])
    for k in range(60):
        corps = 1 + k % 12
        w.writerow(["موظف %d" % k, "مركز التكوين المهني", corps, 0,
                    rng.randint(0, 40 if corps >= 10 else 12),
                    rng.choice(["single", "married"]), rng.choice([0, 1, 3]),
                    rng.randint(0, 20), rng.choice(["yes", "no"]), rng.choice([0, 0, 1])])
with open(at("days.csv"), "w", encoding="utf-8") as f:
    f.write("name,days\n" + "".join("موظف %d,%d\n" % (k, 1 + k % 5) for k in range(0, 60, 4)))

reg = at("office.tolvo")
run("--register", reg, "--import", at("staff.csv"))
runs = {}
for m in ("2026-01", "2026-02", "2026-03"):
    run("--register", reg, "--run", m, "--absences", at("days.csv"))
    runs[m] = table(run("--register", reg, "--run", m, "--close").stdout)

columns = {"gross": "GrossSalary", "social_security": "SocialSecurity",
           "income_tax": "IncomeTax", "mutual": "MutualContribution", "net": "NetPay"}
for m, paid in runs.items():
    journal = run("--register", reg, "--journal", m)
    lines = table(journal.stdout)
    check(journal.stdout.startswith(b"name,job,corps,category,echelon,base_salary,"),
          "journal header: %r" % journal.stdout[:60])
    check([l["name"] for l in lines] == [p["name"] for p in paid], m + ": journal names")
    held = table(run("--register", reg, "--withholdings", m).stdout)
    check(len(held) == 1 and held[0]["servants"] == "60", m + ": withholdings servants")
    for col, figure in columns.items():
        want = sum(cents(p[figure]) for p in paid)
        check(sum(cents(l[col]) for l in lines) == want, "%s: journal %s" % (m, col))
        check(cents(held[0][col]) == want, "%s: withholdings %s" % (m, col))
    check(sum(cents(l["absence"]) for l in lines) > 0, m + ": no absence in the journal")

year = run("--register", reg, "--year-totals", "2026")
check(b"months of 2026 not closed: 2026-04, 2026-05" in year.stderr, "missing months not named")
rows = table(year.stdout)
check(len(rows) == 60 * 4, "year lines: %d" % len(rows))
for col, figure in columns.items():
    months = sum(cents(r[col]) for r in rows if r["month"] != "2026")
    totals = sum(cents(r[col]) for r in rows if r["month"] == "2026")
    paid = sum(cents(p[figure]) for m in runs.values() for p in m)
    check(months == totals == paid, "year %s: %d %d %d" % (col, months, totals, paid))

# The journal PDF's last page carries the month's totals, as --run adds them.
pdf = at("journal.pdf")
if run("--register", reg, "--journal", "2026-02", "--pdf", pdf).returncode == 0:
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True)
    last = text.stdout.decode().split("\f")[-2]
    net = sum(cents(p["NetPay"]) for p in runs["2026-02"])
    check("{:,.2f}".format(Decimal(net) / 100) in last, "journal PDF: month's net not on its last page")
    check("مجموع الشهر" in last, "journal PDF: no month's total line")

# An open month is refused; a PDF that cannot be written leaves nothing.
p = run("--register", reg, "--journal", "2026-04", ok=(2,))
check(b"2026-04 is not closed" in p.stderr, "open month: %r" % p.stderr)
run("--register", reg, "--withholdings", "2026-04", ok=(2,))
run("--register", reg, "--year-totals", "2025", ok=(2,))
run("--register", reg, "--journal", "2026-13", ok=(64,))
run("--register", reg, "--year-totals", "26", ok=(64,))
run("--register", reg, "--journal", "2026-01", "--close", ok=(64,))
os.mkdir(at("locked"))
os.chmod(at("locked"), 0o500)
if os.geteuid() != 0:
    run("--register", reg, "--journal", "2026-01", "--pdf", at("locked/j.pdf"), ok=(1,))
    check(os.listdir(at("locked")) == [], "a failed PDF left %s" % os.listdir(at("locked")))
p = run("--register", reg, "--withholdings", "2026-01", "--pdf", at("missing/w.pdf"), ok=(1,))
check(b"missing" in p.stderr, "failed PDF names no file: %r" % p.stderr)

finish()
