#!/usr/bin/env python3
"""Random input through real X events: clicks on every menu and control, keys,
typed and pasted texts, for a bounded time, against the program built under the
sanitizers (build-asan), on Xvfb. Not part of CI: scripts/monkey.sh runs it.

The program is started again whenever it ends (Esc and the exit entries end it
on purpose); an end by a signal, a non-zero status, a sanitizer report or a hang
(the program busy on the CPU with no input for HANG_SECONDS) is a finding: its
seed, number settings and last actions are written to the log folder.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HANG_SECONDS = 30

KEYS = ["Tab", "shift+Tab", "Return", "space", "Up", "Down", "Left", "Right", "Home",
        "End", "BackSpace", "Delete", "Prior", "Next", "alt", "F10", "alt+Right",
        "ctrl+p", "ctrl+v", "ctrl+a", "ctrl+z", "ctrl+c", "ctrl+s", "ctrl+o", "ctrl+plus",
        "ctrl+minus", "ctrl+0", "period", "comma", "0", "1", "2", "3", "5", "9", "a",
        "minus", "KP_Decimal", "KP_5", "Escape"]
TEXTS = ["35", "12.5", "12,5", "12\u066b5", "9", "40.5", "0", "100", "abc", "-3", "1e3",
         "\u0663\u0665", "99999999", "  7 ", "3..5", ",", ".", "\u0627\u0633\u0645"]
PASTES = ["35\n", " 12.5 ", "12\x01", "\t20\r\n", "1,5", "x", "", "3" * 200,
          "\u0645\u062d\u0645\u062f", "15\n16\n", "\u066b5"]


def run(cmd, env, timeout=10, stdin=None):
    try:
        return subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout,
                              input=stdin)
    except subprocess.TimeoutExpired:
        return None


class Session:
    def __init__(self, args, display, logdir, seed, lang):
        self.args, self.logdir, self.seed, self.lang = args, logdir, seed, lang
        self.rng = random.Random(seed)
        self.env = dict(os.environ, DISPLAY=display)
        self.actions = []
        home = tempfile.mkdtemp(prefix="home-", dir=logdir)
        os.makedirs(os.path.join(home, "Documents"))
        os.chmod(home, 0o777)
        os.chmod(os.path.join(home, "Documents"), 0o777)
        self.asan_log = os.path.join(logdir, f"asan-{seed}")
        app_env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       LC_ALL=lang, QT_QPA_PLATFORM="xcb",
                       ASAN_OPTIONS=f"log_path={self.asan_log}:detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0",
                       UBSAN_OPTIONS=f"log_path={self.asan_log}:print_stacktrace=1:halt_on_error=1",
                       LSAN_OPTIONS=f"suppressions={args.lsan_supp}",
                       # No session bus on this display: without this libdbus forks an
                       # autolaunch helper from the running program, and under the
                       # sanitizers that copy spins for ever on the allocator's lock.
                       DBUS_SESSION_BUS_ADDRESS="disabled:")
        cmd = [args.program]
        # Unprivileged, so that a random save cannot write outside its own folders.
        if os.geteuid() == 0:
            cmd = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] + cmd
        self.out = open(os.path.join(logdir, f"run-{seed}.out"), "w")
        # A group of its own, so that whatever it starts ends with it.
        self.proc = subprocess.Popen(cmd, env=app_env, stdout=self.out, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.busy_since = None
        self.last_cpu = self.cpu()

    def cpu(self):
        try:
            with open(f"/proc/{self.proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            return 0

    def windows(self):
        r = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), ".*"],
                self.env)
        ids = r.stdout.split() if r and r.returncode == 0 else []
        if not ids:
            # Under setpriv the pid is the program's own; Qt may not set _NET_WM_PID early.
            r = run(["xdotool", "search", "--onlyvisible", "--name", ".+"], self.env)
            ids = r.stdout.split() if r and r.returncode == 0 else []
        return ids

    def geometry(self, wid):
        r = run(["xdotool", "getwindowgeometry", "--shell", wid], self.env)
        if not r or r.returncode != 0:
            return None
        g = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        try:
            return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        except (KeyError, ValueError):
            return None

    def act(self):
        rng = self.rng
        kind = rng.choices(["click", "menu", "key", "type", "paste", "wheel"],
                           [40, 12, 25, 10, 8, 5])[0]
        wins = self.windows()
        if not wins:
            return
        wid = rng.choice(wins)
        geo = self.geometry(wid)
        if not geo or geo[2] < 2 or geo[3] < 2:
            return
        x, y, w, h = geo
        if kind in ("click", "wheel"):
            px, py = x + rng.randrange(w), y + rng.randrange(h)
            button = {"click": rng.choice(["1", "1", "1", "3"]),
                      "wheel": rng.choice(["4", "5"])}[kind]
            self.log(f"click {button} at {px},{py} in {wid}")
            run(["xdotool", "mousemove", str(px), str(py), "click", button], self.env)
        elif kind == "menu":
            # The menu bar's strip, where the corps menus are.
            px, py = x + rng.randrange(w), y + rng.randrange(min(h, 24))
            self.log(f"menu at {px},{py}")
            run(["xdotool", "mousemove", str(px), str(py), "click", "1"], self.env)
        elif kind == "key":
            key = rng.choice(KEYS)
            # Esc ends the program: rarer than the others.
            if key == "Escape" and rng.random() < 0.7:
                key = "Tab"
            self.log(f"key {key}")
            run(["xdotool", "key", "--clearmodifiers", key], self.env)
        elif kind == "type":
            text = rng.choice(TEXTS)
            self.log(f"type {text!r}")
            run(["xdotool", "type", "--delay", "20", text], self.env)
        elif kind == "paste":
            text = rng.choice(PASTES)
            self.log(f"paste {text!r}")
            run(["xclip", "-selection", "clipboard", "-i"], self.env, stdin=text)
            run(["xdotool", "key", "--clearmodifiers", "ctrl+v"], self.env)

    def log(self, what):
        self.actions.append(f"{time.strftime('%H:%M:%S')} {what}")
        del self.actions[:-300]

    def hung(self):
        cpu = self.cpu()
        busy = cpu - self.last_cpu > 0.8 * os.sysconf("SC_CLK_TCK") * self.args.pause * 4
        self.last_cpu = cpu
        if not busy:
            self.busy_since = None
            return False
        self.busy_since = self.busy_since or time.time()
        return time.time() - self.busy_since > HANG_SECONDS

    def finding(self, what):
        path = os.path.join(self.logdir, f"finding-{self.seed}.txt")
        with open(path, "w") as f:
            f.write(f"{what}\nseed {self.seed}, LC_ALL={self.lang}\n\n")
            f.write("\n".join(self.actions) + "\n")
        print(f"FINDING: {what} (seed {self.seed}, {self.lang}): {path}", flush=True)

    def leftovers(self):
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == self.proc.pid:  # its process group
                found.append(int(pid))
        return found

    def sanitizer_reports(self):
        # A log holding only the summary of the suppressions used is no report.
        d = os.path.dirname(self.asan_log)
        found = []
        for n in os.listdir(d):
            if not n.startswith(os.path.basename(self.asan_log) + "."):
                continue
            with open(os.path.join(d, n), errors="replace") as f:
                text = f.read()
            if "ERROR:" in text or "runtime error" in text:
                found.append(os.path.join(d, n))
        return found


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--seconds", type=int, default=1200)
    p.add_argument("--display", default=":93")
    p.add_argument("--logdir", required=True)
    p.add_argument("--seed", type=int, default=int(time.time()))
    p.add_argument("--pause", type=float, default=0.15)
    p.add_argument("--lsan-supp", default=os.path.join(os.path.dirname(__file__), "lsan.supp"))
    args = p.parse_args()
    os.makedirs(args.logdir, exist_ok=True)
    os.chmod(args.logdir, 0o777)
    end = time.time() + args.seconds
    langs = ["C", "ar_EG.UTF-8", "fr_FR.UTF-8"]
    runs = actions = findings = 0
    seed = args.seed
    while time.time() < end:
        seed += 1
        runs += 1
        s = Session(args, args.display, args.logdir, seed, langs[runs % len(langs)])
        time.sleep(3)
        ticks = 0
        while time.time() < end:
            if s.proc.poll() is not None:
                break
            s.act()
            actions += 1
            ticks += 1
            time.sleep(args.pause)
            if ticks % 4 == 0 and s.hung():
                s.finding("hang: busy with no end for %d s" % HANG_SECONDS)
                findings += 1
                s.proc.send_signal(signal.SIGABRT)
                break
        if s.proc.poll() is None:
            s.proc.terminate()
            try:
                s.proc.wait(10)
            except subprocess.TimeoutExpired:
                s.proc.kill()
                s.proc.wait()
            rc = 0  # ended by us at the deadline
        else:
            rc = s.proc.returncode
        reports = s.sanitizer_reports()
        if rc not in (0, -signal.SIGTERM) or reports:
            s.finding(f"end with status {rc}; sanitizer reports: {reports}")
            findings += 1
        # Nothing the program started may outlive it.
        left = s.leftovers()
        if left:
            s.finding(f"processes left behind: {left}")
            findings += 1
            os.killpg(s.proc.pid, signal.SIGKILL)
        s.out.close()
    print(f"{runs} runs, {actions} actions, {findings} findings", flush=True)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
