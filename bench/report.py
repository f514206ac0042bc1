#!/usr/bin/env python3
"""Puts the two benchmark runs together: tables, targets, bench/RESULTS.md.

Usage: report.py --inproc INPROC.json [--inproc TOOL.json] --pty PTY.json [--pty PTY2.json ...]
                 [--complete COMPLETE.json] [--out RESULTS.md]
INPROC.json is editor_bench's --benchmark_out (JSON), TOOL.json tool_bench's, PTY.json is
pty_bench.py's --json, COMPLETE.json complete_bench.py's --json. Given several pty batches, the tables show the first
and each whole-program target is judged in every batch, its range shown:
the machine's load moves a batch's ratios. Prints everything it writes.
"""

import argparse
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import complete_bench  # noqa: E402
import process_bench  # noqa: E402
import pty_bench  # noqa: E402

SCALES = (10, 100, 1000)
# tool_bench's files: the sample repeated 1, 10 and 100 times; each step ten
# times the patch.
TOOL_SCALES = (1, 10, 100)
TOOL_STEPS = (10, 10)
MIN_MB_PER_S = 300.0
# Linear growth: ten times the bytes may take at most this many times as long.
# A cost that grows with the square of the size would take a hundred times.
MAX_DECADE_FACTOR = 20.0
UNIT_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
# The start-up targets, all from the same pty runs.
START_RATIO_MAX = 0.35
# The first settled frame against a static S-Lang program that draws one line.
FLOOR_RATIO_MAX = 1.1
LOAD_ROOT_MS_MAX = 0.3
FIRST_ENTRY_EXTRA_MS = 0.1
MOVE_BYTES_MAX = 43
# The first '/' in the editor, from the key to the settled screen.
SEARCH_KEY_MS_MAX = 1.0
PEAK_KIB_MAX = 5084
# One completion answer, creature-tool __complete as a whole process.
COMPLETE_MS_MAX = 10.0
# A find printing more rows than this is a listing (held to the list target).
FIND_ROWS_MAX = 1000
# creature-tool as whole processes against its peers, batch by batch:
# (ours, peer, the most ours may take as a share of the peer's time).
PROCESS_RATIOS = (
    ("get", "git_get", 0.8),
    ("set", "git_set", 1.0),
    ("list", "grep", 1.5),
    ("diff", "diff_u", 2.0),
    ("diff_spread", "diff_u_spread", 1.5),
    ("diff_large", "diff_u_large", 2.0),
)
# Peak memory of whole processes, KiB.
PROCESS_PEAK_KIB = (("get", 2560), ("diff", 4096), ("diff_spread", 3072))
# Peak memory on the large file against the bytes read: (case, the case on
# the sample whose peak is the program's floor, or None for no floor, the
# most the peak may be as a share of the input beside it).
PROCESS_INPUT_SHARE = (
    ("get_large", "get", 1.3),
    ("list_large", "list", 1.3),
    ("diff_large", "diff", 1.3),
    ("diff_large", None, 2.0),
)
# The commands that read the whole file, on the sample repeated 10 and 100 times.
PROCESS_GROWTH = ("get", "list", "diff")


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return {"cpu": model, "cores": os.cpu_count(), "kernel": f"{platform.system()} {platform.release()}"}


def commit():
    """The commit measured, marked when the work tree had changes beyond it."""
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        head = subprocess.run(["git", "-C", here, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
        changes = subprocess.run(["git", "-C", here, "status", "--porcelain", "--untracked-files=no"],
                                 capture_output=True, text=True, check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"
    changes = [c for c in changes if not c.endswith("bench/RESULTS.md")]
    return head + (" with uncommitted changes" if changes else "")


def inproc_figures(path):
    """run_name -> {us, bytes_per_second, label, error}: the median of the repetitions."""
    with open(path) as f:
        data = json.load(f)
    per_run = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        entry = per_run.setdefault(name, {"iterations": [], "median": None, "min": None, "label": "", "error": None})
        if b.get("error_occurred"):
            entry["error"] = b.get("error_message", "error")
            continue
        if b.get("label"):
            entry["label"] = b["label"]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") in ("median", "min"):
                entry[b["aggregate_name"]] = b
        else:
            entry["iterations"].append(b)
    out = {}
    for name, e in per_run.items():
        runs = [e["median"]] if e["median"] else e["iterations"]
        if not runs:
            out[name] = {"us": None, "best_us": None, "bps": None, "faults": None,
                         "label": e["label"], "error": e["error"]}
            continue
        us = statistics.median(r["real_time"] * UNIT_US[r.get("time_unit", "ns")] for r in runs)
        best = e["min"] or min(runs, key=lambda r: r["real_time"])
        best_us = best["real_time"] * UNIT_US[best.get("time_unit", "ns")]
        bps = [r["bytes_per_second"] for r in runs if "bytes_per_second" in r]
        faults = [r["faults"] for r in runs if "faults" in r]
        out[name] = {"us": us, "best_us": best_us, "bps": statistics.median(bps) if bps else None,
                     "faults": statistics.median(faults) if faults else None,
                     "label": e["label"], "error": e["error"]}
    return out


# BM_SearchKeystrokeFrame types "imp health" and erases it: 20 keys.
SEARCH_KEYS_PER_ITERATION = 20


def short_name(run_name):
    return run_name.replace("BM_", "").replace("/real_time", "").replace("/iterations:", " iter ")


def inproc_table(figs):
    rows = [["Benchmark", "time (us)", "best (us)", "MB/s", "page faults", "note"]]
    for name, f in figs.items():
        us = "-" if f["us"] is None else f"{f['us']:.1f}"
        best = "-" if f["best_us"] is None else f"{f['best_us']:.1f}"
        mbs = "-" if f["bps"] is None else f"{f['bps'] / 1e6:.0f}"
        faults = "-" if f["faults"] is None else f"{f['faults']:.0f}"
        rows.append([short_name(name), us, best, mbs, faults, f["error"] or f["label"]])
    return rows


def find(figs, prefix):
    for name, f in figs.items():
        if name.startswith(prefix):
            return f
    return None


def spread(values, fmt):
    """One figure, or the range of a figure over the batches."""
    lo, hi = fmt.format(min(values)), fmt.format(max(values))
    return lo if lo == hi else f"{lo} to {hi}"


def verdict(oks):
    """PASS when every batch meets the target; else how many missed it."""
    if all(oks):
        return "PASS"
    return "MISS" if len(oks) == 1 else f"MISS in {oks.count(False)} of {len(oks)} batches"


def within_ms(fig, limit_ms, what):
    """(verdict, text) of one in-process figure against its limit in ms."""
    what = f"{what} <= {limit_ms:g} ms"
    if fig is None or fig["us"] is None:
        return ("n/a", f"{what}: not measured")
    return ("PASS" if fig["us"] <= limit_ms * 1000.0 else "MISS", f"{what}: {fig['us'] / 1000.0:.3f} ms")


def at_most(values, limit, fmt, unit, over, what):
    """(verdict, text) of a figure of every batch against its upper limit."""
    if None in values:
        return ("n/a", f"{what}: not measured")
    return (verdict([v <= limit for v in values]), f"{what}: {spread(values, fmt)} {unit}{over}")


def targets(figs, ptys):
    """(verdict, text) per target; the whole-program ones in every batch."""
    out = []
    over = "" if len(ptys) == 1 else f" (lowest to highest of {len(ptys)} batches)"
    eds = [p["medians"].get("editor", {}) for p in ptys]
    vims = [p["medians"].get("vim") or {} for p in ptys]

    def ratio_target(others, limit, what, missing):
        pairs = [(e.get("start_ms"), o.get("start_ms")) for e, o in zip(eds, others)]
        if any(a is None or b is None for a, b in pairs):
            return ("n/a", f"{what}: {missing}")
        ratios = [a / b for a, b in pairs]
        return (verdict([r <= limit for r in ratios]),
                f"{what}: ratio {spread(ratios, '{:.2f}')}; "
                f"{spread([a for a, _ in pairs], '{:.2f}')} ms vs {spread([b for _, b in pairs], '{:.2f}')} ms{over}")

    out.append(ratio_target(vims, START_RATIO_MAX, f"start to first settled frame <= {START_RATIO_MAX} x vim -u NONE",
                            "vim not measured"))
    floors = [p["medians"].get("slang_floor") or {} for p in ptys]
    out.append(ratio_target(floors, FLOOR_RATIO_MAX,
                            f"start to first settled frame <= {FLOOR_RATIO_MAX} x a static S-Lang program drawing one line",
                            "the floor not measured"))

    out.append(at_most([e.get("load_root_ms") for e in eds], LOAD_ROOT_MS_MAX, "{:.3f}", "ms", over,
                       f"load and the root page in a fresh process <= {LOAD_ROOT_MS_MAX} ms"))

    pairs = [(e.get("creature_first_ms"), e.get("creature_again_ms")) for e in eds]
    what = f"first entry into a creature's pages at most {FIRST_ENTRY_EXTRA_MS} ms slower than a later one"
    if any(a is None or b is None for a, b in pairs):
        out.append(("n/a", f"{what}: not measured"))
    else:
        extra = [a - b for a, b in pairs]
        out.append((verdict([x <= FIRST_ENTRY_EXTRA_MS for x in extra]),
                    f"{what}: {spread(extra, '{:+.2f}')} ms "
                    f"({spread([a for a, _ in pairs], '{:.2f}')} ms vs {spread([b for _, b in pairs], '{:.2f}')} ms){over}"))

    out.append(at_most([e.get("search_open_ms") for e in eds], SEARCH_KEY_MS_MAX, "{:.2f}", "ms", over,
                       f"the first '/' from key to settled screen <= {SEARCH_KEY_MS_MAX:g} ms"))
    pairs = [(max(e.get("search_key_ms") or 0, e.get("search_key2_ms") or 0),
              max(v.get("search_key_ms") or 0, v.get("search_key2_ms") or 0)) for e, v in zip(eds, vims)]
    what = "a letter typed into the search <= vim's incremental search"
    if any(not a or not b for a, b in pairs):
        out.append(("n/a", f"{what}: not measured"))
    else:
        out.append((verdict([a <= b for a, b in pairs]),
                    f"{what}: the slower of two letters {spread([a for a, _ in pairs], '{:.2f}')} ms "
                    f"vs {spread([b for _, b in pairs], '{:.2f}')} ms{over}"))

    out.append(at_most([e.get("move_bytes") for e in eds], MOVE_BYTES_MAX, "{:.0f}", "bytes", over,
                       f"cursor move on a creature page <= {MOVE_BYTES_MAX} bytes"))
    out.append(at_most([e.get("peak_kib") for e in eds], PEAK_KIB_MAX, "{:.0f}", "KiB", over,
                       f"peak memory <= {PEAK_KIB_MAX} KiB (the figure of the build before, item records on a huge page)"))

    out.append(within_ms(find(figs, "BM_LoadAndInitMenus"), 1.0, "load + init_menus of the sample"))

    names = {("File", "Load"): "load() of files", ("File", "Save"): "save() of files",
             ("Buffer", "Load"): "store_load_buffer", ("Buffer", "Save"): "store_save_buffer"}
    for (kind, op), what in names.items():
        per = [find(figs, f"BM_{op}{kind}/x:{x}/") for x in SCALES]
        if any(p is None or p["bps"] is None for p in per):
            out.append(("n/a", f"{what}: not measured"))
            continue
        mbs = [p["bps"] / 1e6 for p in per]
        # How much longer ten times the bytes take: 10 for a cost linear in size.
        factors = [10.0 * a / b for a, b in zip(mbs, mbs[1:])]
        linear = all(fct <= MAX_DECADE_FACTOR for fct in factors)
        fast = all(m >= MIN_MB_PER_S for m in mbs)
        rates = ", ".join(f"{x}x {m:.0f}" for x, m in zip(SCALES, mbs))
        steps = ", ".join(f"{fct:.1f}" for fct in factors)
        out.append(("PASS" if linear and fast else "MISS",
                    f"{what} linear in size and >= {MIN_MB_PER_S:.0f} MB/s: {rates} MB/s; "
                    f"ten times the size takes x{steps} the time"))

    # creature-tool on the sample: listing every value at most as much again
    # as loading the file and building the tree, applying a patch that sets
    # every value at most twice that; both linear in the patch.
    base = find(figs, "BM_ToolLoadAndBuild/x:1/")
    for what, bench, factor in (("creature-tool list of every value", "BM_ToolList", 1.0),
                                ("creature-tool apply of every value (synced write aside)", "BM_ToolApply", 2.0)):
        per = [find(figs, f"{bench}/x:{x}/") for x in TOOL_SCALES]
        what = f"{what} <= {factor:g} x load and whole tree, linear in the patch"
        if base is None or base["us"] is None or any(p is None or p["us"] is None for p in per):
            out.append(("n/a", f"{what}: not measured"))
            continue
        factors = [b["us"] / a["us"] * 10.0 / x for a, b, x in zip(per, per[1:], TOOL_STEPS)]
        ok = per[0]["us"] <= factor * base["us"] and all(fct <= MAX_DECADE_FACTOR for fct in factors)
        steps = ", ".join(f"{fct:.1f}" for fct in factors)
        out.append(("PASS" if ok else "MISS",
                    f"{what}: {per[0]['us'] / 1000.0:.3f} ms vs {base['us'] / 1000.0:.3f} ms; "
                    f"ten times the patch takes x{steps} the time"))

    # creature-tool merge of the sample with two copies that each change every
    # value of one section: at most as long as loading the three files and
    # building one tree.
    merge, merge_base = find(figs, "BM_ToolMerge/"), find(figs, "BM_ToolMergeLoadAndBuild/")
    what = "creature-tool merge of two copies each changing one section <= loading the three files and one tree"
    if merge is None or merge_base is None or merge["us"] is None or merge_base["us"] is None:
        out.append(("n/a", f"{what}: not measured"))
    else:
        out.append(("PASS" if merge["us"] <= merge_base["us"] else "MISS",
                    f"{what}: {merge['us'] / 1000.0:.3f} ms vs {merge_base['us'] / 1000.0:.3f} ms"))

    # The whole merge of files whose texts differ (merged by line first):
    # within twice that of the same files of one text.
    one, edited = find(figs, "BM_ToolMergeCommand/0"), find(figs, "BM_ToolMergeCommand/1")
    what = "creature-tool merge of files with text edits <= 2 x of the same files of one text"
    if one is None or edited is None or one["us"] is None or edited["us"] is None:
        out.append(("n/a", f"{what}: not measured"))
    else:
        out.append(("PASS" if edited["us"] <= 2 * one["us"] else "MISS",
                    f"{what}: {edited['us'] / 1000.0:.3f} ms vs {one['us'] / 1000.0:.3f} ms"))

    # The search: every keystroke answered within 1 ms, the first '/' too.
    queries = [f for name, f in figs.items() if name.startswith("BM_SearchQuery/") and f["us"] is not None]
    frame = find(figs, "BM_SearchKeystrokeFrame")
    if not queries or frame is None or frame["us"] is None:
        out.append(("n/a", "a search keystroke <= 1 ms: not measured"))
    else:
        slowest = max(f["us"] for f in queries)
        per_key = frame["us"] / SEARCH_KEYS_PER_ITERATION
        out.append(("PASS" if max(slowest, per_key) <= 1000.0 else "MISS",
                    f"a search keystroke <= 1 ms: slowest query {slowest / 1000.0:.3f} ms, "
                    f"key and frame {per_key / 1000.0:.3f} ms"))
    out.append(within_ms(find(figs, "BM_SearchFirstUse"), 1.0, "the first '/' and its first key (no page filled)"))
    # The boxes of --compare and t: their slowest keystroke within the search's target.
    for name, what in (("BM_CompareSlowestKey", "the slowest key of --compare (d, ] [ >)"),
                       ("BM_ColumnSlowestKey", "the slowest key of the t box")):
        out.append(within_ms(find(figs, name), 1.0, what))
    out.append(within_ms(find(figs, "BM_CompareFirstUse"), 2.0, "the first ']' (pages filled, differences found)"))

    # creature-tool find on the sample, the search rows built, matched and
    # printed: within the editor's slowest search keystroke, the greatest of
    # the first '/' and key, a query and a key with its frame. A query that prints most of the
    # values is a listing, held to the list target above.
    finds = [(name, f) for name, f in figs.items() if name.startswith("BM_ToolFind/") and f["us"] is not None]
    first = find(figs, "BM_SearchFirstUse")
    what = "creature-tool find <= the editor's slowest search keystroke"
    if not finds or not queries or frame is None or frame["us"] is None or first is None or first["us"] is None:
        out.append(("n/a", what + ": not measured"))
    else:
        def printed(f):
            words = f["label"].split(", ")[-1].split()
            return int(words[0]) if words and words[0].isdigit() else 0
        judged = [f for _, f in finds if printed(f) <= FIND_ROWS_MAX]
        per_key = frame["us"] / SEARCH_KEYS_PER_ITERATION
        slowest_query = max(f["us"] for f in queries)
        keystroke = max(first["us"], slowest_query, per_key)
        slowest = max(f["us"] for f in judged)
        out.append(("PASS" if slowest <= keystroke else "MISS",
                    f"{what}: slowest find {slowest / 1000.0:.3f} ms ({len(judged)} queries of up to "
                    f"{FIND_ROWS_MAX} rows printed) vs {keystroke / 1000.0:.3f} ms (the first '/' "
                    f"{first['us'] / 1000.0:.3f}, a query {slowest_query / 1000.0:.3f}, a key and frame "
                    f"{per_key / 1000.0:.3f} ms)"))
    return out


def complete_target(result):
    """(verdict, text): the slowest case's median against the limit."""
    what = f"a completion answer as a whole process <= {COMPLETE_MS_MAX:g} ms"
    if not result or not result["cases"]:
        return ("n/a", f"{what}: not measured")
    slowest = max(result["cases"], key=lambda c: c["median_ms"])
    tabs = [c["bash_tab_ms"] for c in result["cases"] if "bash_tab_ms" in c]
    tab = f"; a whole Tab in bash {spread(tabs, '{:.2f}')} ms" if tabs else ""
    return ("PASS" if slowest["median_ms"] <= COMPLETE_MS_MAX else "MISS",
            f"{what}: slowest {slowest['median_ms']:.2f} ms ({slowest['name']}){tab}")


def process_targets(result):
    """(verdict, text) per whole-process target, judged in every batch."""
    out = []
    names = result["names"]
    n = len(result["batches"])
    over = "" if n == 1 else f" (lowest / median / highest of {n} batches)"

    def fmt(t, pattern):
        return " / ".join(pattern.format(v) for v in t)

    for ours, peer, most in PROCESS_RATIOS:
        what = f"{names[ours]} <= {most:g} x {names[peer]}"
        per = [b[ours]["ms"] / b[peer]["ms"] for b in result["batches"]]
        ms = process_bench.over_batches(result, ours)
        peer_ms = process_bench.over_batches(result, peer)
        out.append((verdict([r <= most for r in per]),
                    f"{what}: ratio {fmt(process_bench.ratios(result, ours, peer), '{:.2f}')}; "
                    f"{fmt(ms, '{:.2f}')} ms vs {fmt(peer_ms, '{:.2f}')} ms{over}"))
    for key, most in PROCESS_PEAK_KIB:
        kib = process_bench.over_batches(result, key, "kib")
        what = f"peak memory of {names[key]} <= {most} KiB"
        if not kib:
            out.append(("n/a", f"{what}: not measured"))
            continue
        kibs = [b[key]["kib"] for b in result["batches"]]
        out.append((verdict([k <= most for k in kibs]), f"{what}: {fmt(kib, '{:.0f}')} KiB{over}"))
    for key, floor_key, share in PROCESS_INPUT_SHARE:
        input_kib = result.get("input_kib", {}).get(key)
        what = f"peak memory of {names.get(key, key)} <= {share:g} x its input" + (
            f" + the peak on the sample ({names[floor_key]})" if floor_key else "")
        if not input_kib or not process_bench.over_batches(result, key, "kib"):
            out.append(("n/a", f"{what}: not measured"))
            continue
        limits = [share * input_kib + (b[floor_key]["kib"] if floor_key else 0) for b in result["batches"]]
        kibs = [b[key]["kib"] for b in result["batches"]]
        out.append((verdict([k <= most for k, most in zip(kibs, limits)]),
                    f"{what}: {fmt(process_bench.over_batches(result, key, 'kib'), '{:.0f}')} KiB against "
                    f"{fmt(limits, '{:.0f}')} KiB (input {input_kib:.0f} KiB){over}"))
    key = "complete"
    ms = process_bench.over_batches(result, key)
    out.append((verdict([b[key]["ms"] <= COMPLETE_MS_MAX for b in result["batches"]]),
                f"{names[key]} <= {COMPLETE_MS_MAX:g} ms: {fmt(ms, '{:.2f}')} ms{over}"))
    scales = list(result["growth"])
    for key in PROCESS_GROWTH:
        ms = [result["growth"][s][key]["ms"] for s in scales]
        factors = [b / a for a, b in zip(ms, ms[1:])]
        out.append(("PASS" if all(f <= MAX_DECADE_FACTOR for f in factors) else "MISS",
                    f"{names[key]} linear in the file: "
                    + ", ".join(f"x{s} {m:.2f}" for s, m in zip(scales, ms))
                    + " ms; ten times the file takes x" + ", ".join(f"{f:.1f}" for f in factors) + " the time"))
    floor = [names[k] + " " + fmt(process_bench.over_batches(result, k), "{:.2f}") + " ms"
             for k in ("floor_empty", "floor_slang") if k in names]
    if floor:
        out.append(("note", "the floor: " + "; ".join(floor)))
    return out


def batches_note(n):
    return "" if n == 1 else f" (the first of {n} batches; the targets above are judged in each)"


def md_table(rows):
    lines = ["| " + " | ".join(rows[0]) + " |", "|" + "---|" * len(rows[0])]
    lines += ["| " + " | ".join(c.strip() or "" for c in r) + " |" for r in rows[1:]]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--inproc", required=True, action="append",
                    help="a Google Benchmark JSON output; may be given again (editor_bench, tool_bench)")
    ap.add_argument("--pty", required=True, action="append", help="a pty batch; may be given again")
    ap.add_argument("--complete", help="complete_bench.py's JSON output")
    ap.add_argument("--process", help="process_bench.py's JSON output")
    ap.add_argument("--out")
    args = ap.parse_args()

    figs = {}
    for path in args.inproc:
        figs.update(inproc_figures(path))
    ptys = []
    for path in args.pty:
        with open(path) as f:
            ptys.append(json.load(f))
    pty = ptys[0]
    m = machine()
    tgt = targets(figs, ptys)
    complete = None
    if args.complete:
        with open(args.complete) as f:
            complete = json.load(f)
        tgt.append(complete_target(complete))
    process = None
    if args.process:
        with open(args.process) as f:
            process = json.load(f)
        tgt += process_targets(process)
    pty_rows = pty_bench.table(pty["medians"])
    in_rows = inproc_table(figs)

    head = (f"Machine: {m['cpu']}, {m['cores']} cores, {m['kernel']}; commit {commit()}; "
            f"{datetime.date.today().isoformat()}")
    print(head)
    print()
    print("In process (wall-clock time, median and best of the repetitions):")
    pty_bench.print_table(in_rows)
    print()
    print(f"Whole program in a pty {pty_bench.COLS}x{pty_bench.ROWS}, TERM=xterm-256color, "
          f"quiet period {pty['quiet_ms']:.0f} ms, median of {pty['runs']} runs"
          f"{batches_note(len(ptys))}:")
    pty_bench.print_table(pty_rows)
    if complete:
        print()
        print(f"Shell completion on the sample, median of {complete['runs']} runs:")
        pty_bench.print_table(complete_bench.table(complete))
    if process:
        print()
        print(f"creature-tool and its peers as whole processes, {process['keys']} keys, "
              f"{len(process['batches'])} batches of {process['runs']} runs:")
        pty_bench.print_table(process_bench.table(process))
        pty_bench.print_table(process_bench.growth_table(process))
    print()
    print("Targets:")
    for verdict, text in tgt:
        print(f"  {verdict:4}  {text}")

    if args.out:
        with open(args.out, "w") as f:
            f.write("# Benchmark results\n\n")
            f.write("Written by `scripts/bench`; figures of its last run.\n\n")
            f.write(head + "\n\n")
            f.write("## Targets\n\n")
            f.write("\n".join(f"- **{v}** {t}" for v, t in tgt) + "\n\n")
            f.write("## Whole program\n\n")
            f.write(f"A pty of {pty_bench.COLS} x {pty_bench.ROWS}, TERM=xterm-256color, a fresh copy of "
                    f"the sample per run; a frame counts as settled after {pty['quiet_ms']:.0f} ms "
                    f"without output, timed to its last byte; medians of {pty['runs']} runs"
                    f"{batches_note(len(ptys))}. "
                    "vim runs as `vim -u NONE -N creature.txt`, nano as `nano creature.txt`; "
                    "their keys are j / Down, `i` then a digit, `:q!` Enter / Ctrl-X n. "
                    "The editor enters Wizard's pages twice (Backspace between): the first entry fills "
                    "them. Its start-up phases are its own marks (CREATURE_EDITOR_PHASES, "
                    "CLOCK_MONOTONIC): each runs from the end of the one before, the first from the "
                    "moment of the spawn; page faults likewise.\n\n")
            f.write(md_table(pty_rows) + "\n\n")
            f.write("## In process\n\n")
            f.write("Google Benchmark, Release build, wall-clock time: the median of the repetitions "
                    "and the best one; MB/s from the median, MB = 10^6 bytes; page faults per iteration. "
                    "`x:N` is the sample repeated N times.\n\n")
            f.write(md_table(in_rows) + "\n")
            if process:
                f.write("\n## creature-tool as whole processes\n\n")
                f.write("`bench/process_bench.py`: each command from its spawn to its exit, its output read "
                        "from a pipe, in a scratch directory holding the sample as `creature.txt`, "
                        f"beside its peers on the same data: git config on an ini file of the {process['keys']} "
                        "keys `creature-tool list` prints (`[section \"sub/section\"] key = value`), grep -n "
                        "and diff -u of the file and a copy with three values changed. The cases take "
                        f"turns run by run; a batch's figure is the median of its {process['runs']} runs, "
                        f"shown lowest, median and highest over {len(process['batches'])} batches. Peak "
                        "memory is maxrss through `bench/floor/peak.cpp` (highest of the batches). "
                        "The floor: an empty static program and a static S-Lang program that draws "
                        "one line in a pty, linked as ours are.\n\n")
                f.write(md_table(process_bench.table(process)) + "\n\n")
                f.write("The sample repeated 10 and 100 times (medians of one batch):\n\n")
                f.write(md_table(process_bench.growth_table(process)) + "\n")
            if complete:
                f.write("\n## Shell completion\n\n")
                f.write("`bench/complete_bench.py`: `creature-tool __complete` as a whole process, from "
                        "the spawn to its exit with its answer read from a pipe, on the sample as "
                        "`creature.txt`; and a whole Tab in bash, the function of "
                        "`completion/creature-tool.bash` with its process substitution; medians of "
                        f"{complete['runs']} runs.\n\n")
                f.write(md_table(complete_bench.table(complete)) + "\n")
        print(f"\nwrote {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
