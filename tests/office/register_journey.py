#!/usr/bin/env python3
"""The office's month through tolvo-calc: import 30 servants from a ';' CSV
with a byte-order mark, run and close January, add a set of rules from
January with a point value of 50, and check every arrears line against the
calculator's plain CSV mode run with each set of rules."""
import csv, io, os, random, re, shutil, subprocess
from decimal import Decimal

from journey import at, check, finish, run, start

work = start('tolvo journey ')


rng = random.Random(20)
situation_cols = ["corps", "job", "echelon", "status", "spouse", "children", "older",
                  "public_years", "other_years", "mutual", "martyr", "mark"]
rows = []
for k in range(30):
    corps = rng.randint(1, 12)
    children = rng.choice([0, 0, 1, 2, 4])
    # Marks within every ceiling: a bonus needs a mark its slip can print.
    mark = rng.choice(["", "25", "27,5", "30"])
    rows.append({
        "name": "موظف %d \"%s\"" % (k, rng.choice(["أ", "ب"])) if k % 7 == 0 else "موظف %d" % k,
        "employer": "مركز التكوين المهني",
        "corps": corps, "job": 0,
        "echelon": rng.randint(0, 40 if corps >= 10 else 12),
        "status": rng.choice(["single", "married", "widowed"]),
        "spouse": rng.choice(["idle", "working"]),
        "children": children, "older": rng.randint(0, children),
        "public_years": rng.randint(0, 20), "other_years": rng.randint(0, 5),
        "mutual": rng.choice(["yes", "no"]), "martyr": rng.choice([0, 0, 1]), "mark": mark,
        "bonus": rng.choice(["yes", "no"]) if mark else "no",
    })

staff = at("staff.csv")
with open(staff, "w", encoding="utf-8-sig", newline="") as f:
    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), delimiter=";", lineterminator="\r\n")
    w.writeheader()
    w.writerows(rows)
# The same situations for the plain calculator, with a decimal point.
plain = at("plain.csv")
with open(plain, "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(situation_cols)
    for r in rows:
        w.writerow([str(r[c]).replace(",", ".") for c in situation_cols])

reg = at("office.tolvo")
run("--register", reg, "--import", staff)

# The run prints a name column, then the plain calculator's figures, row by row.
jan = run("--register", reg, "--run", "2026-01", "--close")
plain45 = run("--csv", plain, "--date", "2026-01").stdout.decode().splitlines()
run_lines = list(csv.reader(io.StringIO(jan.stdout.decode())))
check(len(run_lines) == 31, "--run printed %d lines" % len(run_lines))
check(",".join(run_lines[0]) == "name," + plain45[0], "--run header: %s" % run_lines[0][:3])
for r, line, p in zip(rows, run_lines[1:], plain45[1:]):
    check(line[0] == r["name"], "name %r for %r" % (line[0], r["name"]))
    check(",".join(line[1:]) == p, "%s: figures differ from the plain calculator" % r["name"])

# A set of rules from January with a point value of 50.
printed = run("--print-rules").stdout.decode()
start = printed.rindex("{", 0, printed.rindex('"from"'))
end = printed.rindex("]")
last = printed[start:end].rstrip().rstrip(",")
raised = re.sub(r'"from": "\d{4}-\d{2}"', '"from": "2026-01"', last, count=1)
raised = re.sub(r'"point_value": \d+', '"point_value": 50', raised, count=1)
rules50 = at("rules50.json")
with open(rules50, "w") as f:
    f.write(printed[:end].rstrip() + ",\n" + raised + "\n" + printed[end:])

plain50 = run("--csv", plain, "--rules", rules50, "--date", "2026-01").stdout.decode().splitlines()
header = plain45[0].split(",")
net = header.index("NetPay")
arrears = run("--register", reg, "--arrears", "--rules", rules50).stdout.decode()
lines = list(csv.reader(io.StringIO(arrears)))
check(lines and lines[0] == ["name", "month", "paid", "owed", "difference"], "arrears header")
check(len(lines) == 31, "arrears: %d lines" % len(lines))
total = Decimal(0)
for r, line, p45, p50 in zip(rows, lines[1:], plain45[1:], plain50[1:]):
    paid, owed = Decimal(p45.split(",")[net]), Decimal(p50.split(",")[net])
    check(line[0] == r["name"] and line[1] == "2026-01", "arrears line %s" % line[:2])
    check(Decimal(line[2]) == paid and Decimal(line[3]) == owed,
          "%s: paid %s owed %s, expected %s and %s" % (r["name"], line[2], line[3], paid, owed))
    check(Decimal(line[4]) == owed - paid, "%s: difference %s, expected %s" % (r["name"], line[4], owed - paid))
    check(re.fullmatch(r"-?\d+\.\d\d", line[4]) is not None, "difference %r not to the cent" % line[4])
    total += owed - paid
check(total > 0, "a higher point value owes arrears")

# A closed month shows what was paid, whatever the rules now say.
again = run("--register", reg, "--run", "2026-01", "--rules", rules50)
check(again.stdout == jan.stdout, "the closed month changed under new rules")

# Export, then import into a new register: the same staff.
run("--register", reg, "--export", at("out.csv"))
run("--register", at("copy.tolvo"), "--import", at("out.csv"))
run("--register", at("copy.tolvo"), "--export", at("copy.csv"))
check(open(at("out.csv"), "rb").read() == open(at("copy.csv"), "rb").read(), "export reads back")

# Refusals: bad lines add nobody; foreign files stay untouched; usage.
with open(at("bad.csv"), "w") as f:
    f.write("name,corps,job,older\nx,1,0,0\ny,14,0,0\nz,1,0,1\n")
bad = run("--register", reg, "--import", at("bad.csv"), ok=(2,))
err = bad.stderr.decode()
check("line 3: column corps: value '14'" in err and "line 4: column older" in err, err)
check("nothing imported (2 lines refused)" in err, err)
run("--register", reg, "--export", at("after.csv"))
check(open(at("after.csv"), "rb").read() == open(at("out.csv"), "rb").read(), "a refused import wrote")
with open(at("notes.txt"), "w") as f:
    f.write("not a register\n")
foreign = run("--register", at("notes.txt"), "--run", "2026-01", ok=(1,))
check("not a Tolvo register" in foreign.stderr.decode(), foreign.stderr.decode())
check(open(at("notes.txt")).read() == "not a register\n", "a foreign file was written")
for args in (["--register", reg, "--close"], ["--register", reg],
             ["--register", reg, "--run", "2026-01", "--arrears"],
             ["--register", reg, "--run", "2026-01", "--corps", "1"],
             ["--run", "2026-01"]):
    run(*args, ok=(64,))
run("--register", reg, "--run", "2026-13", ok=(64,))
run("--register", reg, "--run", "2026-01", "--close", ok=(2,))  # already closed

# All the month's slips in one PDF.
if os.environ.get("TOLVO_CALC_HAS_PDF", "1") == "1" and shutil.which("pdfinfo"):
    pdf = at("slips.pdf")
    run("--register", reg, "--run", "2026-01", "--pdf", pdf, "--document", "monthly")
    info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
    check(re.search(r"Pages:\s+30\b", info) is not None, "slips.pdf: %s" % info)
    # The closed month's slips print what was paid, whatever the rules now say.
    later = at("slips50.pdf")
    run("--register", reg, "--run", "2026-01", "--rules", rules50, "--pdf", later,
        "--document", "monthly")
    text = lambda p: subprocess.run(["pdftotext", p, "-"], capture_output=True).stdout
    check(text(later) == text(pdf), "the closed month's slips changed under new rules")
    # One arrears statement per servant, carrying the CSV's difference on its line and total.
    statements = at("arrears.pdf")
    run("--register", reg, "--arrears", "--rules", rules50, "--pdf", statements)
    pages = re.sub("[\u202a-\u202e]", "", text(statements).decode()).split("\f")
    check(len([p for p in pages if p.strip()]) == 30, "arrears.pdf: %d pages" % len(pages))
    for line, page in zip(lines[1:], pages):
        grouped = "{:,.2f}".format(Decimal(line[4]))
        check(page.count(grouped) >= 2,
              "%s: the statement does not carry %s" % (line[0], grouped))

finish()
