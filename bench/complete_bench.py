#!/usr/bin/env python3
"""The time of one completion answer: creature-tool __complete as a whole
process (spawn to exit, its answer read from a pipe, as a shell reads it),
and a whole Tab in bash (the completion function of completion/, its
process substitution and the tool together), on the sample.

Usage: complete_bench.py [--tool PATH] [--sample PATH] [--runs N] [--json OUT]
The tool defaults to TOOL_BIN, the sample to examples/creature.txt. Each
case runs in a scratch directory holding a copy of the sample as
creature.txt, the file the command reads without -f.
"""

import argparse
import os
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
BREAKS = " \t\n\"'><=;|&(:"
WIZARD = "creature-variables/basic-stats-for-wizard/"

# name, shell, the command line up to the cursor (bash) or its words (zsh,
# fish; the last one being typed).
CASES = [
    ("a command (no file read)", "bash", "creature-tool s"),
    ("the first segment", "bash", "creature-tool get creature-var"),
    ("a page's values", "bash", "creature-tool get " + WIZARD),
    ("a page's values with their values", "zsh", ["get", WIZARD]),
    ("a tail of whole segments", "fish", ["get", "basic-stats-for-wi"]),
    ("set PATH= a choice's labels", "fish", ["set", WIZARD + "usual-attack="]),
    ("every path under the root", "fish", ["list", ""]),
]


def argv_of(tool, shell, line):
    if shell == "bash":
        return [tool, "__complete", "bash", BREAKS, line]
    return [tool, "__complete", shell, *line]


def one_process(argv, cwd):
    """Seconds from spawn to exit, the answer read to its end."""
    r, w = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, w, 1), (os.POSIX_SPAWN_CLOSE, r), (os.POSIX_SPAWN_CLOSE, w)]
    old = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        os.close(w)
        out = b""
        while chunk := os.read(r, 65536):
            out += chunk
        _, status = os.waitpid(pid, 0)
        took = time.perf_counter() - start
    finally:
        os.close(r)
        os.chdir(old)
    # "values" heads a value's words in their order (after set PATH=).
    head = out.split(b"\n", 1)[0]
    if status != 0 or head not in (b"words", b"values") or out == head + b"\n":
        raise RuntimeError(f"{argv}: status {status}, answer {out[:200]!r}")
    return took


def bash_tabs(tool, line, runs, cwd):
    """Seconds per Tab of the bash function over runs Tabs, one bash."""
    script = os.path.join(REPO, "completion", "creature-tool.bash")
    words = line.split(" ")
    body = f"""
. {shlex_quote(script)}
compopt() {{ :; }}  # outside a completion bash refuses it
COMP_LINE={shlex_quote(line)}
COMP_POINT=${{#COMP_LINE}}
COMP_WORDS=({' '.join(shlex_quote(w) for w in words)})
COMP_CWORD={len(words) - 1}
COMP_WORDS[0]={shlex_quote(tool)}
_creature_tool
(( ${{#COMPREPLY[@]}} )) || exit 3
start=$EPOCHREALTIME
for ((i = 0; i < {runs}; i++)); do _creature_tool; done
end=$EPOCHREALTIME
echo "$start $end"
"""
    r = subprocess.run(["bash", "--norc", "--noprofile", "-c", body], cwd=cwd, capture_output=True,
                       text=True, timeout=600)
    if r.returncode != 0:
        raise RuntimeError(f"bash Tab of {line!r}: status {r.returncode}: {r.stderr[:500]}")
    start, end = (float(x) for x in r.stdout.split())
    return (end - start) / runs


def shlex_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def measure(tool, sample, runs):
    work = tempfile.mkdtemp(prefix="complete-bench-")
    try:
        shutil.copy(sample, os.path.join(work, "creature.txt"))
        cases = []
        for name, shell, line in CASES:
            argv = argv_of(tool, shell, line)
            one_process(argv, work)  # the file and the binary in the page cache
            times = [one_process(argv, work) for _ in range(runs)]
            case = {"name": name, "shell": shell, "line": line, "runs": runs,
                    "median_ms": statistics.median(times) * 1e3, "max_ms": max(times) * 1e3,
                    "min_ms": min(times) * 1e3}
            if shell == "bash":
                case["bash_tab_ms"] = bash_tabs(tool, line, runs, work) * 1e3
            cases.append(case)
        return {"runs": runs, "cases": cases}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def table(result):
    rows = [["Completion answer", "shell", "process median (ms)", "slowest (ms)", "bash Tab (ms)"]]
    for c in result["cases"]:
        tab = f"{c['bash_tab_ms']:.2f}" if "bash_tab_ms" in c else "-"
        rows.append([c["name"], c["shell"], f"{c['median_ms']:.2f}", f"{c['max_ms']:.2f}", tab])
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", default=os.environ.get("TOOL_BIN"))
    ap.add_argument("--sample", default=os.path.join(REPO, "examples", "creature.txt"))
    ap.add_argument("--runs", type=int, default=50)
    ap.add_argument("--json")
    args = ap.parse_args()
    if not args.tool:
        ap.error("--tool or TOOL_BIN is needed")
    result = measure(os.path.abspath(args.tool), args.sample, args.runs)
    return show_and_save([table(result)], result, args.json)


if __name__ == "__main__":
    sys.exit(main())
