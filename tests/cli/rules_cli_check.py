#!/usr/bin/env python3
"""tolvo-calc's rules flags from the outside: a file with two sets computes each
month with its own set, and bad files, months and combinations fail with their
exit status and a message naming the place.
Usage: rules_cli_check.py PATH/TO/tolvo-calc"""
import json, os, shutil, subprocess, sys, tempfile

calc = sys.argv[1]
run = lambda *a: subprocess.run([calc, *a], capture_output=True, text=True)
bad = 0
def expect(args, status, out='', err=''):
    global bad
    r = run(*args)
    if r.returncode != status or out not in r.stdout or err not in r.stderr:
        bad += 1
        print('FAIL', args, r.returncode, r.stdout[:200], r.stderr[:300])

book = json.loads(run('--print-rules').stdout)
later = json.loads(json.dumps(book['sets'][0]))
later['from'], later['point_value'] = '2027-01', 50
later['performance']['factor'] = 1
book['sets'].append(later)
d = tempfile.mkdtemp()
two = os.path.join(d, 'two.json')
with open(two, 'w', encoding='utf-8') as f:
    json.dump(book, f, ensure_ascii=False, indent=1)
broken = os.path.join(d, 'broken.json')
with open(broken, 'w', encoding='utf-8') as f:
    f.write(run('--print-rules').stdout.replace('"mutual_percent": 1', '"mutual_percent": -1'))

job = ['--corps', '1', '--job', '0', '--csv-out']
expect(['--rules', two, '--date', '2026-12', *job], 0, out='\n20385,')   # 453 x 45
expect(['--rules', two, '--date', '2027-01', *job], 0, out='\n22650,')   # 453 x 50
expect(['--rules', two, '--date', '1989-12', *job], 2, err='no set of rules in force in 1989-12')
expect(['--rules', two, '--print-rules'], 0, out='"from": "2027-01"')
# The batch writes each row's estimate on its own thread, with the set in force:
# 22650 x 3 x 1 x 35 / 100.
rows = os.path.join(d, 'rows.csv')
with open(rows, 'w') as f:
    f.write('corps,job,mark\n1,0,35\n')
expect(['--rules', two, '--date', '2027-01', '--csv', rows], 0, out=',23782.5\n')
# The documents' bonus with the set's factor: 22650 x 1 x 35 / 100, and 20385 x 0.819 x 35 / 100.
doc = ['--corps', '1', '--job', '0', '--mark', '35', '--bonus', 'yes']
expect(['--rules', two, '--date', '2027-01', '--values', 'monthly', *doc], 0, out='"name": "pr", "value": "7927.50"')
expect(['--rules', two, '--date', '2026-12', '--values', 'monthly', *doc], 0, out='"name": "pr", "value": "5843.36"')
# The PDF renderer is a second program: it reads the same rules and month.
if shutil.which('pdftotext') and os.path.exists(os.path.join(os.path.dirname(calc), 'tolvo-calc-pdf')):
    pdf = os.path.join(d, 'slip.pdf')
    expect(['--rules', two, '--date', '2027-01', '--pdf', pdf, '--document', 'monthly', *doc], 0)
    text = subprocess.run(['pdftotext', pdf, '-'], capture_output=True, text=True).stdout
    if '22,650.00' not in text or '7,927.50' not in text:
        bad += 1
        print('FAIL pdf with the 2027 set', text[:300])
# Without --date a document takes the set of its own month: --month and --year, or a
# batch's columns; --date still wins. The file's keywords name the set.
slip = ['--corps', '1', '--job', '0', '--values', 'monthly']
expect(['--rules', two, *slip, '--month', 'جانفي', '--year', '2027'], 0, out='"name": "sb", "value": "22650.00"')
expect(['--rules', two, *slip, '--month', 'جانفي', '--year', '2027'], 0, out='"name": "rules", "value": "rules from 2027-01"')
expect(['--rules', two, *slip, '--month', 'ديسمبر', '--year', '2026'], 0, out='"name": "sb", "value": "20385.00"')
expect(['--rules', two, '--date', '2026-12', *slip, '--month', 'جانفي', '--year', '2027'], 0, out='"name": "sb", "value": "20385.00"')
expect(['--rules', two, '--corps', '1', '--job', '0', '--values', 'annual', '--year', '2027'], 0, out='"name": "sbA", "value": "271800.00"')
expect(['--rules', two, *slip, '--month', 'جانفي', '--year', '1989'], 2, err='no set of rules in force in 1989-01')
if shutil.which('pdftotext') and shutil.which('pdfinfo') and os.path.exists(os.path.join(os.path.dirname(calc), 'tolvo-calc-pdf')):
    def pdf_text(path, *flags):
        return subprocess.run(['pdftotext', *flags, path, '-'], capture_output=True, text=True).stdout
    def keywords(path):
        info = subprocess.run(['pdfinfo', path], capture_output=True, text=True).stdout
        return [l.split(':', 1)[1].strip() for l in info.splitlines() if l.startswith('Keywords:')]
    pdf = os.path.join(d, 'january.pdf')
    expect(['--rules', two, '--pdf', pdf, '--document', 'monthly', '--corps', '1', '--job', '0',
            '--month', 'جانفي', '--year', '2027'], 0)
    if '22,650.00' not in pdf_text(pdf) or keywords(pdf) != ['rules from 2027-01'] or 'rules from' in pdf_text(pdf):
        bad += 1
        print('FAIL January 2027 slip without --date', keywords(pdf), pdf_text(pdf)[:300])
    with open(rows, 'w') as f:
        f.write('corps,job,month,year\n1,0,جانفي,2027\n1,0,ديسمبر,2026\n')
    batch = os.path.join(d, 'batch.pdf')
    expect(['--rules', two, '--csv', rows, '--pdf', batch, '--document', 'monthly'], 0)
    pages = [pdf_text(batch, '-f', str(n), '-l', str(n)) for n in (1, 2)]
    if '22,650.00' not in pages[0] or '20,385.00' not in pages[1]:
        bad += 1
        print('FAIL batch rows with their own months', [p[:200] for p in pages])
    # The batch's keywords name every set its pages were computed with.
    named = keywords(batch)
    if len(named) != 1 or named[0].count('rules from ') != 2 or 'rules from 2027-01' not in named[0]:
        bad += 1
        print('FAIL batch keywords', named)
expect(['--rules', broken, *job], 2, err=broken + ': line 36, column 25: sets[0].mutual_percent: value -1: negative')
expect(['--rules', os.path.join(d, 'missing.json'), *job], 2, err='cannot open')
# A schedule that does not hold together, and files that are no rules file.
printed = run('--print-rules').stdout
typo = os.path.join(d, 'typo.json')
with open(typo, 'w', encoding='utf-8') as f:
    f.write(printed.replace('"plus": 4000', '"plus": 400000'))
expect(['--rules', typo, *job], 2, err='income_tax.brackets[1].plus: value 400000: expected 4000,')
os.symlink('/dev/zero', os.path.join(d, 'zero.json'))
expect(['--rules', os.path.join(d, 'zero.json'), *job], 2, err='zero.json: not a regular file')
expect(['--rules', d, *job], 2, err=d + ': is a folder')
with open(os.path.join(d, 'bom.json'), 'w', encoding='utf-8-sig') as f:
    f.write(printed)
expect(['--rules', os.path.join(d, 'bom.json'), *job], 0, out='\n20385,')
# Rules that would take more than the whole pay (the whole taxable pay to the
# mutual) are refused when read, naming the rate; no row and no PDF comes of them.
greedy = os.path.join(d, 'greedy.json')
with open(greedy, 'w', encoding='utf-8') as f:
    f.write(printed.replace('"mutual_percent": 1', '"mutual_percent": 100'))
expect(['--rules', greedy, *job], 2,
       err=greedy + ': line 36, column 25: sets[0].mutual_percent: value 100: social security')
with open(rows, 'w') as f:
    f.write('corps,job,mutual\n1,0,no\n1,0,yes\n')
expect(['--rules', greedy, '--csv', rows], 2, err='more than 100 % of the pay')
if shutil.which('pdftotext') and os.path.exists(os.path.join(os.path.dirname(calc), 'tolvo-calc-pdf')):
    pdf = os.path.join(d, 'none.pdf')
    expect(['--rules', greedy, '--pdf', pdf, '--document', 'annual', *doc, '--mutual', 'yes'], 2,
           err='more than 100 % of the pay')
    if os.path.exists(pdf):
        bad += 1
        print('FAIL a PDF of refused rules was written')
# A rules file saved as UTF-16 is told as such.
utf16 = os.path.join(d, 'utf16.json')
with open(utf16, 'w', encoding='utf-16') as f:
    f.write(printed)
expect(['--rules', utf16, *job], 2, err=utf16 + ': UTF-16 text: save it as UTF-8')
expect(['--date', '2026-13', *job], 64, err='YYYY-MM')
expect(['--json', '--corps', '1', '--job', '0'], 64, err='--json goes with --explain')
expect(['--explain', '--csv', '-'], 64, err='--explain explains one employee')
expect(['--print-rules', '--corps', '1'], 64, err='--print-rules prints the rules only')
expect(['--help'], 0, out='--explain')
shutil.rmtree(d)
print('mismatches', bad)
sys.exit(1 if bad else 0)
