#!/usr/bin/env python3
"""tolvo-calc --explain on random situations: the JSON names every figure of the
CSV once, each value exactly as --csv-out prints it, and the text explanation
ends each line with the same value.
Usage: explain_check.py PATH/TO/tolvo-calc"""
import csv, io, json, random, subprocess, sys

calc = sys.argv[1]
jobs = {1: 4, 2: 5, 3: 3, 4: 4, 5: 7, 6: 15, 7: 8, 8: 4, 9: 4, 10: 4, 11: 8, 12: 2}
random.seed(7)
bad = 0
for i in range(60):
    corps = random.randint(1, 12)
    n = random.randint(0, 9)
    args = ['--corps', str(corps), '--job', str(random.randrange(jobs[corps])),
            '--echelon', str(random.randint(0, 40 if corps >= 10 else 12)),
            '--status', random.choice(['single', 'married', 'widowed']),
            '--spouse', random.choice(['idle', 'working']),
            '--children', str(n), '--older', str(random.randint(0, n)),
            '--public-years', str(random.randint(0, 50)), '--other-years', str(random.randint(0, 50)),
            '--absence', str(random.choice([0, 3, 45, 90, random.randint(0, 90)])),
            '--mutual', random.choice(['yes', 'no']), '--martyr', random.choice(['0', '1'])]
    if corps <= 7 and random.random() < .4:
        args += ['--higher-post', str(random.randint(0, 400))]
    if random.random() < .7:
        args += ['--mark', random.choice(['35', '40', '30', '12.5', '0.7', '29.9', '40.5', '31'])]
    run = lambda extra: subprocess.run([calc] + args + extra, capture_output=True, text=True, check=True).stdout
    row = next(csv.DictReader(io.StringIO(run(['--csv-out']))))
    figures = json.loads(run(['--explain', '--json']))
    names = [f['name'] for f in figures]
    if sorted(names) != sorted(row.keys()):
        bad += 1
        print('NAMES', args, sorted(set(names) ^ set(row.keys())))
        continue
    for f in figures:
        assert set(f) == {'name', 'caption', 'formula', 'operands', 'value'}, f
        if f['value'] != row[f['name']]:
            bad += 1
            print('VALUE', args, f['name'], f['value'], row[f['name']])
    lines = run(['--explain']).splitlines()
    for line, f in zip(lines, figures):
        shown = f['value'] or '-'
        if not line.startswith(f['name'] + ' = ') or (' = ' + shown + '   ' + f['caption']) not in line:
            bad += 1
            print('TEXT', args, line)
    if len(lines) != len(figures):
        bad += 1
        print('LINES', args, len(lines), len(figures))
print('situations', i + 1, 'mismatches', bad)
sys.exit(1 if bad else 0)
