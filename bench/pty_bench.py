#!/usr/bin/env python3
"""Times the whole editor in a pseudo-terminal of 80 x 25, beside vim and nano.

Each run starts the program on a fresh copy of the sample creature.txt, waits
for the first settled frame, presses a few keys and quits. A frame is settled
when the program has written nothing for a quiet period; its time is that of
the last byte before the quiet period, so the quiet period itself is never
counted. Every figure is the median over the runs; the programs take turns
run by run, so a change of machine load hits all of them alike.

Usage: pty_bench.py [--runs N] [--editor BIN] [--sample FILE] [--json OUT]
                    [--quiet-ms MS] [--no-others]
--runs 1 is the smoke mode. EDITOR_BIN and REPO_DIR name the binary and the
repo when the options are not given. Exit status 1 when the editor did not
show what a step expects (its screens are checked by their titles).
"""

import argparse
import fcntl
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
FIRST_BYTE_TIMEOUT = 5.0
QUIT_TIMEOUT = 5.0

DOWN_NORMAL = b"\x1b[B"
DOWN_APPLICATION = b"\x1bOB"
KEYPAD_ON = b"\x1b[?1h"
KEYPAD_OFF = b"\x1b[?1l"
# Cursor up, down, forward, back: (rows, columns) per step.
MOVES = {b"A": (-1, 0), b"B": (1, 0), b"C": (0, 1), b"D": (0, -1)}


class Failure(Exception):
    """A program did not answer as the scenario expects."""


class Terminal:
    """Just enough of a terminal to answer the queries programs send at start.

    vim asks for the cursor position, the terminal's version, its colours and
    the cursor's blink mode, and waits 100 ms at exit for answers that never
    came; a real terminal answers at once. The cursor is followed through absolute and relative
    moves and printed characters, which is what vim's position probes need.
    """

    def __init__(self):
        self.pending = b""
        self.row, self.col = 1, 1

    def feed(self, data):
        """Returns the answers to the complete queries in data, in order."""
        buf = self.pending + data
        answers = bytearray()
        i, n = 0, len(buf)
        while i < n:
            c = buf[i]
            if c != 0x1B:
                if c == 0x0D:
                    self.col = 1
                elif c == 0x0A:
                    self.row += 1
                elif c == 0x08:
                    self.col = max(1, self.col - 1)
                elif c >= 0x20 and not 0x80 <= c < 0xC0:  # UTF-8 continuation bytes take no cell
                    self.col += 1
                i += 1
                continue
            end = self._sequence_end(buf, i)
            if end is None:
                break
            answers += self._answer(buf[i:end])
            i = end
        self.pending = buf[i:]
        return bytes(answers)

    @staticmethod
    def _sequence_end(buf, i):
        if i + 1 >= len(buf):
            return None
        kind = buf[i + 1]
        if kind == ord("["):
            for j in range(i + 2, len(buf)):
                if 0x40 <= buf[j] <= 0x7E:
                    return j + 1
            return None
        if kind in (ord("]"), ord("P")):  # OSC ends in BEL or ESC \, DCS in ESC \
            for j in range(i + 2, len(buf)):
                if buf[j] == 0x07 and kind == ord("]"):
                    return j + 1
                if buf[j] == 0x1B and j + 1 < len(buf) and buf[j + 1] == ord("\\"):
                    return j + 2
            return None
        if kind in b"()*+#%":
            return i + 3 if i + 2 < len(buf) else None
        return i + 2

    def _answer(self, seq):
        if seq.startswith(b"\x1b]"):
            body = seq[2:].rstrip(b"\x07").removesuffix(b"\x1b\\")
            end = b"\x07" if seq.endswith(b"\x07") else b"\x1b\\"
            if body in (b"10;?", b"11;?"):
                colour = b"bbbb/bbbb/bbbb" if body == b"10;?" else b"0000/0000/0000"
                return b"\x1b]" + body[:3] + b"rgb:" + colour + end
            return b""
        if not seq.startswith(b"\x1b["):
            return b""
        final, params = seq[-1:], seq[2:-1]
        nums = [int(x) if x.isdigit() else 0 for x in params.split(b";")] if params else []
        if final in (b"H", b"f"):
            self.row = nums[0] if nums and nums[0] else 1
            self.col = nums[1] if len(nums) > 1 and nums[1] else 1
        elif final in MOVES and (params.isdigit() or not params):
            drow, dcol = MOVES[final]
            step = nums[0] if nums and nums[0] else 1
            self.row += drow * step
            self.col += dcol * step
        elif final == b"n" and params == b"6":
            return b"\x1b[%d;%dR" % (self.row, self.col)
        elif final == b"p" and params.startswith(b"?") and params.endswith(b"$"):
            return b"\x1b[" + params[:-1] + b";2$y"  # the mode is reset
        elif final == b"c" and params in (b"", b"0"):
            return b"\x1b[?1;2c"
        elif final == b"c" and params in (b">", b">0"):
            return b"\x1b[>0;10;1c"
        return b""


class Session:
    """One program in a pty of its own, as its controlling terminal."""

    def __init__(self, argv, cwd, env, quiet):
        self.quiet = quiet
        self.application_cursor = False
        self.terminal = Terminal()
        path = shutil.which(argv[0])
        master, slave = os.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        # posix_spawn (vfork and exec) rather than fork: forking this Python
        # process costs milliseconds that would be counted as the program's.
        # The child opens the pty after setsid, which makes it its
        # controlling terminal (S-Lang reads keys from /dev/tty).
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        here = os.getcwd()
        os.chdir(cwd)
        try:
            # The editor's phase marks are on this clock (perf_counter is
            # too on Linux, but that is not promised).
            self.start_ns = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
            self.start = time.perf_counter()
            self.pid = os.posix_spawn(path, argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(here)
            os.close(slave)
        self.fd = master
        self.eof = False
        self.peak_kib = None
        self.status = None
        self.rusage = None

    def _read(self, timeout):
        """One chunk of output, or b"" after timeout; sets eof when the child is gone."""
        if self.eof:
            return b""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: every slave descriptor is closed
            data = b""
        if not data:
            self.eof = True
        return data

    def settle(self, since):
        """Reads until quiet; returns (ms from since to the last byte or None, bytes, output)."""
        out = bytearray()
        last = None
        timeout = FIRST_BYTE_TIMEOUT
        while True:
            data = self._read(timeout)
            if not data:
                break
            last = time.perf_counter()
            out += data
            answer = self.terminal.feed(data)
            if answer:
                os.write(self.fd, answer)
            timeout = self.quiet
        self._track_modes(out)
        ms = None if last is None else (last - since) * 1000.0
        return ms, len(out), bytes(out)

    def _track_modes(self, out):
        # A terminal in application cursor mode sends ESC O B for Down.
        on, off = out.rfind(KEYPAD_ON), out.rfind(KEYPAD_OFF)
        if on > off:
            self.application_cursor = True
        elif off > on:
            self.application_cursor = False

    def down(self):
        return DOWN_APPLICATION if self.application_cursor else DOWN_NORMAL

    def key(self, data):
        """Sends data and waits for the settled answer."""
        t = time.perf_counter()
        os.write(self.fd, data)
        return self.settle(t)

    def quit(self, data):
        """Sends data; returns ms until the child is reaped (its output is drained)."""
        self.peak_kib = self._high_water_kib()
        t = time.perf_counter()
        os.write(self.fd, data)
        deadline = t + QUIT_TIMEOUT
        while True:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                break
            if time.perf_counter() > deadline:
                self.kill()
                raise Failure("did not exit after the quit key")
            if self.eof:
                time.sleep(0.0002)
            else:
                self._read(0.002)
        ms = (time.perf_counter() - t) * 1000.0
        self.status, self.rusage = status, rusage
        self.close()
        return ms

    def faults(self):
        """The program's page faults so far (minor and major), from /proc."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[7]) + int(fields[9])  # minflt, majflt

    def _high_water_kib(self):
        # The peak resident size of the program's own image. wait4's ru_maxrss
        # cannot tell it: Linux carries the high-water mark of the forked
        # Python process (about 12 MB) across exec into the child's figure.
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        self.close()

    def close(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


def expect(output, marker, step):
    if marker.encode() not in output:
        raise Failure(f"{step}: the screen never showed {marker!r}")


# The editor's start-up phases (CREATURE_EDITOR_PHASES): each figure runs
# from the end of the phase before it, the first from the moment of the spawn.
PHASES = [
    # key, mark, label
    ("exec_ms", "main", "exec to main"),
    ("load_ms", "load", "load creature.txt"),
    ("root_ms", "root", "build the root page"),
    ("terminal_ms", "terminal", "take keyboard and screen"),
    ("frame_ms", "frame", "draw and write the first frame"),
]


def read_phases(path, start_ns):
    """The phase figures of one run, in ms, from the file the editor wrote."""
    marks, faults = {}, {}
    try:
        with open(path) as f:
            for line in f:
                name, ns, count = line.split()
                marks[name], faults[name] = int(ns), int(count)
    except (OSError, ValueError):
        raise Failure("wrote no start-up phases") from None
    r = {}
    before, faults_before = start_ns, 0
    for key, mark, _ in PHASES:
        if mark not in marks:
            raise Failure(f"start-up phases: no mark {mark!r}")
        r[key] = (marks[mark] - before) / 1e6
        r[key.replace("_ms", "_faults")] = faults[mark] - faults_before
        before, faults_before = marks[mark], faults[mark]
    r["load_root_ms"] = (marks["root"] - marks["main"]) / 1e6
    r["written_ms"] = (marks["frame"] - start_ns) / 1e6
    return r


def run_editor(s):
    """Root page, into "Creatures", into Wizard's pages (first entry, back, again), edit Health's neighbour."""
    r = {}
    ms, n, out = s.settle(s.start)
    expect(out, "Gravomir creatures.txt editor", "start")
    r["start_ms"], r["start_bytes"] = ms, n
    ms, n, out = s.key(b"\r")
    expect(out, "Creature variables", "Enter on Creatures")
    r["enter_ms"], r["enter_bytes"] = ms, n
    # A creature's pages are filled when first entered; the second entry
    # shows what that costs. Backspace goes back without Esc's wait.
    before = s.faults()
    ms, n, out = s.key(b"\r")
    expect(out, "Basic stats for Wizard", "Enter on Wizard")
    r["creature_first_ms"], r["creature_first_bytes"] = ms, n
    r["creature_first_faults"] = s.faults() - before
    _, _, out = s.key(b"\x7f")
    expect(out, "Creature variables", "Backspace on Wizard's page")
    before = s.faults()
    ms, n, out = s.key(b"\r")
    expect(out, "Basic stats for Wizard", "Enter on Wizard again")
    r["creature_again_ms"], r["creature_again_bytes"] = ms, n
    r["creature_again_faults"] = s.faults() - before
    r["move_ms"], r["move_bytes"], _ = s.key(s.down())
    r["open_ms"], r["open_bytes"], _ = s.key(b"\r")
    r["digit_ms"], r["digit_bytes"], _ = s.key(b"7")
    r["commit_ms"], r["commit_bytes"], _ = s.key(b"\r")
    search(s, r, "Search")
    r["quit_ms"] = s.quit(b"q")
    if not os.WIFEXITED(s.status) or os.WEXITSTATUS(s.status) != 0:
        raise Failure(f"quit: exit status {s.status:#x}, not 0")
    return r


def search(s, r, opened):
    """The first '/' of the run and two letters typed into the search."""
    before = s.faults()
    r["search_open_ms"], r["search_open_bytes"], out = s.key(b"/")
    r["search_open_faults"] = s.faults() - before
    if opened:
        expect(out, opened, "the first '/'")
    before = s.faults()
    r["search_key_ms"], r["search_key_bytes"], _ = s.key(b"i")
    r["search_key_faults"] = s.faults() - before
    r["search_key2_ms"], r["search_key2_bytes"], _ = s.key(b"m")
    s.key(b"\x1b")


def run_vim(s):
    r = {}
    r["start_ms"], r["start_bytes"], _ = s.settle(s.start)
    r["move_ms"], r["move_bytes"], _ = s.key(b"j")
    s.key(b"i")
    r["digit_ms"], r["digit_bytes"], _ = s.key(b"7")
    s.key(b"\x1b")
    # Its incremental search, as the editor's is: each letter moves to
    # the next match and lights it.
    s.key(b":set incsearch hlsearch\r")
    search(s, r, None)
    s.key(b":q!")
    r["quit_ms"] = s.quit(b"\r")
    return r


def run_nano(s):
    r = {}
    r["start_ms"], r["start_bytes"], _ = s.settle(s.start)
    r["move_ms"], r["move_bytes"], _ = s.key(s.down())
    r["digit_ms"], r["digit_bytes"], _ = s.key(b"7")
    s.key(b"\x18")  # Ctrl-X asks whether to save the changed buffer
    r["quit_ms"] = s.quit(b"n")
    return r


def run_floor(s):
    # A static S-Lang program that draws one line and waits for a key: the
    # floor under any full-screen program's first frame.
    r = {}
    r["start_ms"], r["start_bytes"], _ = s.settle(s.start)
    r["quit_ms"] = s.quit(b"q")
    return r


def child_env(home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    for k in ("LINES", "COLUMNS", "TMUX", "VIMINIT", "EXINIT", "MYVIMRC"):
        env.pop(k, None)
    env.update(TERM="xterm-256color", LANG="C.UTF-8", HOME=home)
    return env


def one_run(name, argv, scenario, sample, quiet):
    with tempfile.TemporaryDirectory(prefix="editor-pty-") as tmp:
        shutil.copyfile(sample, os.path.join(tmp, "creature.txt"))
        env = child_env(tmp)
        phases = os.path.join(tmp, "phases")
        if name == "editor":
            env["CREATURE_EDITOR_PHASES"] = phases
        s = Session(argv, tmp, env, quiet)
        try:
            r = scenario(s)
            if name == "editor":
                r.update(read_phases(phases, s.start_ns))
        except Failure as e:
            s.kill()
            raise Failure(f"{name}: {e}") from None
        except BaseException:
            s.kill()
            raise
        r["peak_kib"] = s.peak_kib
        r["wait4_maxrss_kib"] = s.rusage.ru_maxrss  # kept in the raw runs only
        return r


FIGURES = [
    # key, label, unit
    ("start_ms", "Start to first settled frame", "ms"),
    ("start_bytes", "  bytes written", "B"),
    ("move_ms", "Cursor move (Down / j)", "ms"),
    ("move_bytes", "  bytes written", "B"),
    ("enter_ms", "Enter a page (Creatures)", "ms"),
    ("enter_bytes", "  bytes written", "B"),
    ("creature_first_ms", "First entry into a creature's pages", "ms"),
    ("creature_first_bytes", "  bytes written", "B"),
    ("creature_first_faults", "  page faults", "n"),
    ("creature_again_ms", "Entering them again", "ms"),
    ("creature_again_bytes", "  bytes written", "B"),
    ("creature_again_faults", "  page faults", "n"),
    ("open_ms", "Enter on a number", "ms"),
    ("open_bytes", "  bytes written", "B"),
    ("digit_ms", "Type a digit", "ms"),
    ("digit_bytes", "  bytes written", "B"),
    ("commit_ms", "Commit a number (Enter)", "ms"),
    ("commit_bytes", "  bytes written", "B"),
    ("search_open_ms", "The first '/' (search)", "ms"),
    ("search_open_bytes", "  bytes written", "B"),
    ("search_open_faults", "  page faults", "n"),
    ("search_key_ms", "A letter in the search", "ms"),
    ("search_key_bytes", "  bytes written", "B"),
    ("search_key_faults", "  page faults", "n"),
    ("search_key2_ms", "A second letter", "ms"),
    ("search_key2_bytes", "  bytes written", "B"),
    ("quit_ms", "Quit key to exit (reaped)", "ms"),
    ("peak_kib", "Peak memory (VmHWM before quit)", "KiB"),
    ("written_ms", "Start to first frame written (editor's clock)", "ms"),
] + [(key, f"  {label}", "ms") for key, _, label in PHASES] + [
    (key.replace("_ms", "_faults"), f"  {label}: page faults", "n") for key, _, label in PHASES] + [
    ("load_root_ms", "  load and root page together", "ms"),
]


def medians(runs):
    keys = {k for r in runs for k in r}
    out = {}
    for k in keys:
        vals = [r[k] for r in runs if r.get(k) is not None]
        out[k] = statistics.median(vals) if vals else None
    return out


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "ms":
        return f"{v:.2f}"
    return f"{v:.0f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return f"{a / b:.2f}"


def table(results):
    names = list(results)
    head = ["Figure", "unit"] + names + [f"editor/{n}" for n in names if n != "editor"]
    rows = [head]
    for key, label, unit in FIGURES:
        vals = [results[n].get(key) for n in names]
        if all(v is None for v in vals):
            continue
        row = [label, unit] + [fmt(v, unit) for v in vals]
        row += [ratio(results["editor"].get(key), results[n].get(key)) for n in names if n != "editor"]
        rows.append(row)
    return rows


def print_table(rows):
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for j, r in enumerate(rows):
        cells = [r[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(r[1:], widths[1:])]
        print("  ".join(cells))
        if j == 0:
            print("  ".join("-" * w for w in widths))


def show_and_save(tables, result, json_path):
    """The end of every bench script: its tables printed, a blank line
    between them, and its result written as JSON where a path is given."""
    for k, rows in enumerate(tables):
        if k:
            print()
        print_table(rows)
    if json_path:
        with open(json_path, "w") as f:
            json.dump(result, f, indent=1)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--editor", default=os.environ.get("EDITOR_BIN"))
    repo = os.environ.get("REPO_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--sample", default=os.path.join(repo, "examples", "creature.txt"))
    ap.add_argument("--json", help="write the medians and the raw runs here")
    ap.add_argument("--quiet-ms", type=float, default=40.0)
    ap.add_argument("--no-others", action="store_true", help="time the editor only")
    ap.add_argument("--floor-slang", help="a static S-Lang program drawing one line (bench/floor), timed beside")
    args = ap.parse_args()
    if not args.editor:
        ap.error("give --editor or set EDITOR_BIN")
    editor = os.path.abspath(args.editor)
    sample = os.path.abspath(args.sample)
    quiet = args.quiet_ms / 1000.0

    programs = [("editor", [editor], run_editor)]
    if not args.no_others:
        for name, argv, scenario in (("vim", ["vim", "-u", "NONE", "-N", "creature.txt"], run_vim),
                                     ("nano", ["nano", "creature.txt"], run_nano)):
            if shutil.which(argv[0]):
                programs.append((name, argv, scenario))
            else:
                print(f"{name} not found: left out", file=sys.stderr)

    if args.floor_slang:
        programs.append(("slang_floor", [os.path.abspath(args.floor_slang), "--wait"], run_floor))

    raw = {name: [] for name, _, _ in programs}
    try:
        # One run of each that is not counted: it brings the binaries and
        # libraries into the page cache. The smoke mode skips it.
        rounds = args.runs + (1 if args.runs > 1 else 0)
        for i in range(rounds):
            for name, argv, scenario in programs:
                r = one_run(name, argv, scenario, sample, quiet)
                if args.runs == 1 or i > 0:
                    raw[name].append(r)
    except Failure as e:
        print(f"FAIL {e}", file=sys.stderr)
        return 1

    results = {name: medians(runs) for name, runs in raw.items()}
    print(f"pty {COLS}x{ROWS}, TERM=xterm-256color, quiet period {args.quiet_ms:.0f} ms, "
          f"median of {args.runs} run(s)")
    return show_and_save([table(results)], {"runs": args.runs, "quiet_ms": args.quiet_ms, "medians": results,
                                            "raw": raw}, args.json)


if __name__ == "__main__":
    sys.exit(main())
