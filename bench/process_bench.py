#!/usr/bin/env python3
"""creature-tool as whole processes, spawn to exit, beside the programs a
user would otherwise reach for on the same data: git config on an ini file
of the same keys, grep -n, diff -u; and the floor under them all, an empty
static program and a minimal static S-Lang program drawing one line.

Usage: process_bench.py [--tool PATH] [--floor-empty PATH] [--floor-slang PATH]
                        [--peak PATH] [--sample PATH] [--runs N] [--batches N]
                        [--json OUT]
The tool defaults to TOOL_BIN, the floor programs to FLOOR_EMPTY and
FLOOR_SLANG, the peak memory launcher (bench/floor/peak.cpp) to PEAK_BIN;
each is left out when not given. Each batch runs every case --runs
times, the cases taking turns run by run so that a change of load hits them
alike; a batch's figure is its median, and the report gives the lowest,
median and highest over the batches. Peak memory is the child's maxrss as
the small launcher sees it: a child spawned from here would count the
interpreter's memory as its own. Exit status 1 when a command did not answer as expected.
"""

import argparse
import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_bench import show_and_save  # noqa: E402  (one table layout for every bench script)
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
WIZARD = "creature-variables/basic-stats-for-wizard/"
GET_PATH = WIZARD + "health"
# Sizes of the file for the growth figures: the sample repeated.
SCALES = (1, 10, 100)
# The large file every batch also reads: the sample repeated this often.
LARGE = 100
# The diff of values spread over the file: one value on each of this many
# creatures' pages.
SPREAD = 20
BREAKS = " \t\n\"'><=;|&(:"


def git_key(path):
    """(section, subsection, key) of a path, as git config takes names."""
    parts = path.split("/")
    key = parts[-1]
    if not key[:1].isalpha():
        key = "k" + key
    return parts[0], "/".join(parts[1:-1]), key


def write_ini(listing, out):
    """An ini file of every `path = value` line; returns the number of keys."""
    sections = {}
    for line in listing.splitlines():
        path, _, value = line.partition(" = ")
        section, sub, key = git_key(path)
        sections.setdefault((section, sub), []).append((key, value))
    n = 0
    with open(out, "w") as f:
        for (section, sub), keys in sections.items():
            f.write(f'[{section} "{sub}"]\n' if sub else f"[{section}]\n")
            for key, value in keys:
                f.write(f"\t{key} = {value}\n")
                n += 1
    return n


def ini_name(path):
    section, sub, key = git_key(path)
    return f"{section}.{sub}.{key}" if sub else f"{section}.{key}"


def spawn(argv, cwd, tty=False):
    """(seconds from spawn to exit, status, output)."""
    if tty:
        master, slave = pty.openpty()
        out_r, out_w = master, slave
    else:
        out_r, out_w = os.pipe()
    null = os.open(os.devnull, os.O_RDONLY)
    actions = [(os.POSIX_SPAWN_DUP2, out_w, 1), (os.POSIX_SPAWN_DUP2, null, 0)]
    if tty:
        actions.append((os.POSIX_SPAWN_DUP2, out_w, 0))
    actions += [(os.POSIX_SPAWN_CLOSE, out_r), (os.POSIX_SPAWN_CLOSE, out_w), (os.POSIX_SPAWN_CLOSE, null)]
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C")
    old = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        os.close(out_w)
        out = b""
        while True:
            try:
                chunk = os.read(out_r, 65536)
            except OSError:  # a pty's end reads as EIO once the child is gone
                break
            if not chunk:
                break
            out += chunk
        _, status = os.waitpid(pid, 0)
        took = time.perf_counter() - start
    finally:
        os.close(out_r)
        os.close(null)
        os.chdir(old)
    return took, os.waitstatus_to_exitcode(status), out


class Case:
    """One command line: how to run it, what it must answer, what to reset."""

    def __init__(self, name, argv, statuses=(0,), expect=None, tty=False, before=None):
        self.name, self.argv, self.statuses, self.expect, self.tty, self.before = \
            name, argv, statuses, expect, tty, before

    def run(self, cwd):
        if self.before:
            self.before()
        took, status, out = spawn(self.argv, cwd, self.tty)
        if status not in self.statuses or (self.expect and self.expect not in out):
            raise RuntimeError(f"{self.argv}: status {status}, answer {out[:300]!r}")
        return took

    def peak_kib(self, cwd, peak):
        """The peak memory of one run, through the launcher."""
        if self.before:
            self.before()
        _, status, out = spawn([peak, *self.argv], cwd, self.tty)
        words = out.split()
        if status != 0 or len(words) < 3 or int(words[-1]) not in self.statuses:
            raise RuntimeError(f"peak {self.argv}: {out[:300]!r}")
        return int(words[-2])


def which(name):
    path = shutil.which(name)
    if not path:
        raise RuntimeError(f"{name} is not installed")
    return path


def write_pair(tool, one, work, times, name, other, changes):
    """name (the sample repeated) and other (changes set in it) in work."""
    a = os.path.join(work, name)
    with open(a, "wb") as f:
        f.write(one * times)
    subprocess.run([tool, "-f", a, "set", *changes, "-o", os.path.join(work, other)], check=True,
                   capture_output=True)
    return a


def spread_changes(listing):
    """A health of SPREAD creatures, each set to a value it does not hold."""
    out = []
    for line in listing.splitlines():
        path, _, value = line.partition(" = ")
        if path.startswith("creature-variables/basic-stats-for-") and path.endswith("/health"):
            out.append(f"{path}={int(value) + 1}")
    return out[:SPREAD]


def scratch(tool, sample, work, times):
    """creature.txt (the sample repeated), b.txt (a few values changed) and
    keys.ini in work; returns the number of keys. Once (times 1): also
    spread.txt and spread-b.txt (values of SPREAD creatures changed), and
    large.txt and large-b.txt (the sample repeated LARGE times, the few
    values changed)."""
    with open(sample, "rb") as f:
        one = f.read()
    changes = [WIZARD + "health=501", WIZARD + "strength=7", "#5=123"]
    a = write_pair(tool, one, work, times, "creature.txt", "b.txt", changes)
    listing = subprocess.run([tool, "-f", a, "list"], check=True, capture_output=True, text=True).stdout
    if times == 1:
        write_pair(tool, one, work, 1, "spread.txt", "spread-b.txt", spread_changes(listing))
        write_pair(tool, one, work, LARGE, "large.txt", "large-b.txt", changes)
    return write_ini(listing, os.path.join(work, "keys.ini"))


def cases(tool, work, floor_empty, floor_slang):
    """name -> Case, in the order of the report; pairs are (ours, peer)."""
    git, grep, diff = which("git"), which("grep"), which("diff")
    ini = os.path.join(work, "keys.ini")
    ini_copy = os.path.join(work, "keys-set.ini")
    # git config rewrites its file: each run starts from the same one.
    reset_ini = lambda: shutil.copyfile(ini, ini_copy)  # noqa: E731
    out = {
        # -f: the set below writes creature.new, which the tool reads without it.
        "get": Case("creature-tool get PATH", [tool, "-f", "creature.txt", "get", GET_PATH], expect=b"500"),
        "get_tail": Case("creature-tool get TAIL", [tool, "-f", "creature.txt", "get", "basic-stats-for-wizard/health"],
                         expect=b"500"),
        "get_number": Case("creature-tool get '#0'", [tool, "-f", "creature.txt", "get", "#0"]),
        "git_get": Case("git config --file F --get KEY", [git, "config", "--file", ini, "--get", ini_name(GET_PATH)],
                        expect=b"500"),
        "set": Case("creature-tool set PATH=V (written, synced)", [tool, "-f", "creature.txt", "set", GET_PATH + "=499"]),
        "git_set": Case("git config --file F KEY V", [git, "config", "--file", ini_copy, ini_name(GET_PATH), "499"],
                        before=reset_ini),
        "list": Case("creature-tool list", [tool, "-f", "creature.txt", "list"], expect=b"health"),
        "grep": Case("grep -n '' F", [grep, "-n", "", os.path.join(work, "creature.txt")]),
        "list_prefix": Case("creature-tool list PREFIX (one page)", [tool, "-f", "creature.txt", "list", WIZARD],
                            expect=b"health"),
        "diff": Case("creature-tool diff A B", [tool, "diff", "creature.txt", "b.txt"], statuses=(1,),
                     expect=b"health"),
        "diff_u": Case("diff -u A B", [diff, "-u", "creature.txt", "b.txt"], statuses=(1,)),
        "diff_spread": Case(f"creature-tool diff A B ({SPREAD} values spread)",
                            [tool, "diff", "spread.txt", "spread-b.txt"], statuses=(1,), expect=b"health"),
        "diff_u_spread": Case(f"diff -u A B ({SPREAD} values spread)", [diff, "-u", "spread.txt", "spread-b.txt"],
                              statuses=(1,)),
        "get_large": Case(f"creature-tool get PATH (x{LARGE})", [tool, "-f", "large.txt", "get", GET_PATH],
                          expect=b"500"),
        "list_large": Case(f"creature-tool list (x{LARGE})", [tool, "-f", "large.txt", "list"], expect=b"health"),
        "diff_large": Case(f"creature-tool diff A B (x{LARGE})", [tool, "diff", "large.txt", "large-b.txt"],
                           statuses=(1,), expect=b"health"),
        "diff_u_large": Case(f"diff -u A B (x{LARGE})", [diff, "-u", "large.txt", "large-b.txt"], statuses=(1,)),
        "complete": Case("creature-tool __complete (a page's values)",
                         [tool, "__complete", "bash", BREAKS, "creature-tool get " + WIZARD], expect=b"health"),
    }
    if floor_empty:
        out["floor_empty"] = Case("empty static program", [floor_empty])
    if floor_slang:
        out["floor_slang"] = Case("static S-Lang program drawing one line", [floor_slang], tty=True)
    return out


def batch(all_cases, work, runs, peak=None):
    """name -> {ms, kib}: medians of runs, the cases taking turns."""
    times = {k: [] for k in all_cases}
    for c in all_cases.values():  # binaries and files into the page cache
        c.run(work)
    for _ in range(runs):
        for k, c in all_cases.items():
            times[k].append(c.run(work) * 1e3)
    out = {k: {"ms": statistics.median(times[k])} for k in all_cases}
    if peak:
        for k, c in all_cases.items():
            out[k]["kib"] = c.peak_kib(work, peak)
    return out


def measure(tool, sample, runs, batches, floor_empty=None, floor_slang=None, peak=None):
    result = {"runs": runs, "batches": [], "growth": {}}
    work = tempfile.mkdtemp(prefix="process-bench-")
    try:
        result["keys"] = scratch(tool, sample, work, 1)
        all_cases = cases(tool, work, floor_empty, floor_slang)
        result["names"] = {k: c.name for k, c in all_cases.items()}
        # What the memory targets weigh a command's peak against: the bytes it reads.
        size = lambda name: os.path.getsize(os.path.join(work, name))  # noqa: E731
        result["input_kib"] = {
            "get_large": size("large.txt") / 1024, "list_large": size("large.txt") / 1024,
            "diff_large": (size("large.txt") + size("large-b.txt")) / 1024,
            "get": size("creature.txt") / 1024, "list": size("creature.txt") / 1024,
            "diff": (size("creature.txt") + size("b.txt")) / 1024,
        }
        for _ in range(batches):
            result["batches"].append(batch(all_cases, work, runs, peak))
        # Growth: the commands that read the whole file, on longer files.
        # (git config's ini holds the keys the pages show, which do not grow.)
        grow = ("get", "list", "diff", "grep", "diff_u")
        for times in SCALES:
            scratch(tool, sample, work, times)
            some = {k: all_cases[k] for k in grow}
            result["growth"][str(times)] = batch(some, work, max(3, runs // times))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return result


def over_batches(result, key, field="ms"):
    """(lowest, median, highest) of a case's figure over the batches."""
    values = [b[key][field] for b in result["batches"] if key in b and field in b[key]]
    return (min(values), statistics.median(values), max(values)) if values else None


def ratios(result, ours, peer):
    """(lowest, median, highest) of ours / peer, batch by batch."""
    values = [b[ours]["ms"] / b[peer]["ms"] for b in result["batches"] if ours in b and peer in b]
    return (min(values), statistics.median(values), max(values)) if values else None


def fmt3(t, pattern="{:.2f}"):
    return " / ".join(pattern.format(v) for v in t)


def table(result):
    rows = [["Whole process", "min ms", "median ms", "max ms", "peak KiB"]]
    for key, name in result["names"].items():
        lo, mid, hi = over_batches(result, key)
        kib = over_batches(result, key, "kib")
        rows.append([name, f"{lo:.2f}", f"{mid:.2f}", f"{hi:.2f}", f"{kib[2]:.0f}" if kib else "-"])
    return rows


def growth_table(result):
    scales = list(result["growth"])
    rows = [["Growth (median ms)"] + [f"x{s}" for s in scales]]
    for key in result["growth"][scales[0]]:
        rows.append([result["names"][key]] + [f"{result['growth'][s][key]['ms']:.2f}" for s in scales])
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", default=os.environ.get("TOOL_BIN"))
    ap.add_argument("--floor-empty", default=os.environ.get("FLOOR_EMPTY"))
    ap.add_argument("--floor-slang", default=os.environ.get("FLOOR_SLANG"))
    ap.add_argument("--peak", default=os.environ.get("PEAK_BIN"))
    ap.add_argument("--sample", default=os.path.join(REPO, "examples", "creature.txt"))
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--batches", type=int, default=5)
    ap.add_argument("--json")
    args = ap.parse_args()
    if not args.tool:
        ap.error("--tool or TOOL_BIN is needed")
    absolute = lambda p: os.path.abspath(p) if p else None  # noqa: E731
    try:
        result = measure(absolute(args.tool), args.sample, args.runs, args.batches,
                         absolute(args.floor_empty), absolute(args.floor_slang), absolute(args.peak))
    except RuntimeError as e:
        print(f"process_bench: {e}", file=sys.stderr)
        return 1
    print(f"{result['keys']} keys; {args.batches} batches of {args.runs} runs")
    return show_and_save([table(result), growth_table(result)], result, args.json)


if __name__ == "__main__":
    sys.exit(main())
