"""What the register's journeys through tolvo-calc share: the calculator from
the command line, a working folder, and the failures gathered to the end."""
import os, shutil, subprocess, sys, tempfile

CALC = sys.argv[1]
failures = []
work = None


def start(prefix):
    global work
    work = tempfile.mkdtemp(prefix=prefix)
    return work


def run(*args, ok=(0,)):
    p = subprocess.run([CALC, *args], capture_output=True)
    if p.returncode not in ok:
        failures.append("%s: status %d: %s" % (" ".join(args), p.returncode, p.stderr.decode()))
    return p


def at(name):
    return os.path.join(work, name)


def check(cond, what):
    if not cond:
        failures.append(what)


def finish():
    """Removes the folder (kept and named with KEEP=1) and ends with the verdict."""
    if os.environ.get("KEEP"):
        print(work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)
