"""creature-tool as a user runs it: the real binary on our sample and on
hostile patches, its standard output and error, its exit status and the
files it leaves."""

import csv
import io
import json
import os
import random
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_common import ATTACK, HEALTH, TIMEOUT, USAGE_HINT, sample_path, tool_bin  # noqa: E402


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tool-cli-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copy(sample_path(), self.path("creature.txt"))
        with open(sample_path(), "rb") as f:
            self.sample = f.read()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run_tool(self, *args, stdin=None, stdout=subprocess.PIPE):
        return subprocess.run([tool_bin(), *args], cwd=self.dir, input=stdin, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=TIMEOUT)

    def ok(self, *args, status=0):
        r = self.run_tool(*args)
        self.assertEqual(r.returncode, status, r.stderr.decode(errors="replace")[:2000])
        return r.stdout.decode()

    def values(self, name):
        """Every value of the file name: path or #N to its text."""
        out = self.ok("-f", name, "list", "--all")
        return dict(line.split(" = ", 1) for line in out.splitlines())


class RoundTrips(ToolTest):
    def test_a_listing_applied_back_writes_the_same_bytes(self):
        for args in (["list"], ["list", "--all"], ["list", "--all", "--format", "csv"]):
            with self.subTest(args=args):
                self.write("listing", self.ok(*args))
                self.ok("apply", "listing")
                self.assertTrue(self.read("creature.new") == self.sample)
                self.assertEqual(self.ok("apply", "listing", "--dry-run"), "")

    def test_a_diff_applied_gives_the_other_files_values(self):
        described = json.loads(self.ok("list", "--all", "--format", "json"))
        for seed in (1, 2, 3):
            with self.subTest(seed=seed):
                rng = random.Random(seed)
                edits = []
                for v in rng.sample(described, 300):
                    if v["value"] is None:  # a number the file lacks
                        continue
                    if v["type"] == "yes/no":
                        new = rng.choice(["yes", "no", "1", "0"])
                    elif v["type"] == "choice":
                        k = rng.randrange(len(v["labels"]))
                        label = v["labels"][k]
                        # A label names its entry only where it is unique.
                        new = label if v["labels"].count(label) == 1 else str(v["min"] + k)
                    else:
                        new = str(rng.choice([rng.randint(-5, 5000), -2147483648, 2147483647]))
                    edits.append(v["path"] + " = " + new + "\n")
                self.write("edits.txt", "".join(edits))
                self.ok("apply", "edits.txt", "-o", "b.txt")

                diff = self.run_tool("diff", "creature.txt", "b.txt")
                self.assertEqual(diff.returncode, 1)
                self.assertEqual(diff.stderr, b"")
                self.write("patch.txt", diff.stdout)
                self.ok("apply", "patch.txt", "-o", "c.txt")
                self.assertEqual(self.values("c.txt"), self.values("b.txt"))
                self.assertTrue(self.read("c.txt") == self.read("b.txt"))
                self.assertEqual(self.ok("diff", "b.txt", "c.txt"), "")
                # Backwards through a pipe, the patch turns B into A again.
                self.assertEqual(self.run_tool("diff", "b.txt", "creature.txt").stderr, b"")
                differ = subprocess.Popen([tool_bin(), "diff", "creature.txt", "b.txt"], cwd=self.dir,
                                          stdout=subprocess.PIPE)
                back = subprocess.run([tool_bin(), "-f", "b.txt", "apply", "-R", "-", "-o", "back.txt"],
                                      cwd=self.dir, stdin=differ.stdout, stderr=subprocess.PIPE, timeout=TIMEOUT)
                differ.stdout.close()
                self.assertEqual(differ.wait(timeout=TIMEOUT), 1)
                self.assertEqual(back.returncode, 0, back.stderr)
                self.assertTrue(self.read("back.txt") == self.sample)
                # The same patch again: every value already new, nothing to do.
                self.ok("-f", "c.txt", "apply", "patch.txt", "-o", "d.txt")
                self.assertTrue(self.read("d.txt") == self.read("b.txt"))
                # Against a file where a value moved since (to neither its
                # old nor its new text): a conflict, and nothing written.
                types = {v["path"]: v["type"] for v in described}
                for line in diff.stdout.decode().splitlines():
                    path, change = line.rsplit(": ", 1)
                    if types[path] != "yes/no":  # no third value
                        break
                old, new = change.split(" -> ")
                for other in ("0", "1", "2", "3"):
                    self.ok("set", path + "=" + other, "-o", "moved.txt")
                    if self.ok("-f", "moved.txt", "get", path).strip() not in (old, new):
                        break
                r = self.run_tool("-f", "moved.txt", "apply", "patch.txt", "-o", "e.txt")
                self.assertEqual(r.returncode, 5, r.stderr)
                self.assertFalse(os.path.exists(self.path("e.txt")))


class JsonOutput(ToolTest):
    """--format json and jsonl read with a JSON reader; numbers are numbers."""

    def check_rows(self, rows):
        self.assertTrue(rows)
        for row in rows:
            if row["type"] == "page":
                self.assertIsNone(row["value"])
                continue
            self.assertIsInstance(row["number"], int)
            self.assertIsInstance(row["min"], int)
            self.assertIsInstance(row["line"], int)
            if row["type"] == "number":
                self.assertIsInstance(row["value"], int, row)
            else:
                self.assertIsInstance(row["value"], str, row)

    def test_every_command_with_a_format(self):
        listing = json.loads(self.ok("list", "--all", "--format", "json"))
        self.check_rows(listing)
        self.assertEqual(len(listing), len(self.ok("list", "--all").splitlines()))
        lines = self.ok("list", "--all", "--format", "jsonl").splitlines()
        self.assertEqual([json.loads(line) for line in lines], listing)
        found = json.loads(self.ok("find", "keeper", "powers", "--format", "json"))
        self.check_rows(found)
        self.assertEqual(found[0]["type"], "page")
        got = [json.loads(line) for line in self.ok("get", "basic-stats-for-*/health", "--format", "jsonl").splitlines()]
        self.assertEqual(len(got), 31)
        self.check_rows(got)
        shown = json.loads(self.ok("show", "basic-stats-for-wizard/usual-attack", "--format", "json"))
        self.assertEqual(shown[0]["labels"], ["None", "Melee", "Ranged"])
        self.ok("set", "basic-stats-for-wizard/health=1", "basic-stats-for-wizard/usual-attack=Melee", "#0=5",
                "-o", "b.txt")
        diff = json.loads(self.ok("diff", "creature.txt", "b.txt", "--format", "json", status=1))
        self.assertEqual([d["path"] for d in diff], ["creature-variables/basic-stats-for-wizard/health",
                                                     "creature-variables/basic-stats-for-wizard/usual-attack", "#0"])
        self.assertEqual(diff[0]["new"], 1)
        self.assertEqual(diff[1]["new"], "Melee")
        self.assertIsInstance(diff[2]["old"], int)


class Plumbing(ToolTest):
    def test_statuses_and_streams_of_the_program(self):
        self.write("conflict.txt", HEALTH + ": 1 -> 2\n")
        cases = [
            (["get", HEALTH, ATTACK], 0, "500\nRanged\n", ""),
            (["set", HEALTH + "=501", "--dry-run"], 1, HEALTH + ": 500 -> 501\n", ""),
            (["frob"], 2, "", "creature-tool: unknown command 'frob'\n" + USAGE_HINT),
            (["get", "basic-stats-for-wizard/helth"], 3, "",
             "creature-tool: unknown path 'basic-stats-for-wizard/helth' "
             "(did you mean 'basic-stats-for-wizard/health'?)\n"),
            (["set", ATTACK + "=Magic"], 4, "", "creature-tool: " + ATTACK + ": not one of: None, Melee, Ranged\n"),
            (["apply", "conflict.txt"], 5, "", "creature-tool: conflict.txt:1: " + HEALTH + ": is 500, not 1\n"),
            (["-f", "nope.txt", "list"], 6, "", "creature-tool: Can't open nope.txt: No such file or directory\n"),
            (["set", HEALTH + "=1", "-o", "no/where"], 7, "",
             "creature-tool: Can't write no/where: No such file or directory\n"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, status)
                self.assertEqual(r.stdout.decode(), out)
                self.assertTrue(r.stderr.decode().startswith(err), r.stderr)
                self.assertFalse(os.path.exists(self.path("creature.new")))
        self.assertEqual(self.ok("--version").split()[0], "creature-tool")

    def test_a_full_standard_output_is_status_7(self):
        with open("/dev/full", "wb") as full:
            r = self.run_tool("list", stdout=full)
        self.assertEqual(r.returncode, 7)
        self.assertEqual(r.stderr, b"creature-tool: Can't write standard output: No space left on device\n")

    def test_a_patch_on_standard_input(self):
        r = self.run_tool("apply", "-", stdin=(HEALTH + " = 7\nnope = 1\n").encode())
        self.assertEqual(r.returncode, 3)
        self.assertEqual(r.stderr, b"creature-tool: stdin:2: unknown path 'nope'\n")
        r = self.run_tool("apply", "-", stdin=(HEALTH + ": 500 -> 7\n").encode())
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.ok("-f", "creature.new", "get", HEALTH), "7\n")

    def test_the_write_goes_through_the_save_routine(self):
        # Only the changed number's bytes differ, and no temporary is left.
        self.ok("set", HEALTH + "=42")
        self.assertEqual(self.read("creature.new"), self.sample.replace(b"hit_points\t500", b"hit_points\t42", 1))
        self.assertEqual(sorted(os.listdir(self.dir)), ["creature.new", "creature.txt"])
        # The next run replaces a file it did not write: kept as creature.new~,
        # as the editor keeps it.
        first = self.read("creature.new")
        self.ok("set", HEALTH + "=43")
        self.assertEqual(self.read("creature.new~"), first)
        self.assertEqual(self.ok("-f", "creature.new", "get", HEALTH), "43\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["creature.new", "creature.new~", "creature.txt"])


class UsageErrors(ToolTest):
    def test_a_usage_error_is_one_line_and_the_hint(self):
        # The nearest name is offered within two edits or as the one name a
        # word starts; nothing where no name is near.
        cases = [
            (["lst"], "unknown command 'lst'; did you mean 'list'?"),
            (["mrg", "a", "b", "c"], "unknown command 'mrg'; did you mean 'merge'?"),
            (["comp"], "unknown command 'comp'; did you mean 'completion'?"),
            (["GET", HEALTH], "unknown command 'GET'; did you mean 'get'?"),
            (["frob"], "unknown command 'frob'"),
            (["x"], "unknown command 'x'"),
            (["__completer"], "unknown command '__completer'"),
            (["list", "--dryrun"], "unknown option '--dryrun'; did you mean '--dry-run'?"),
            (["list", "--fiel=x"], "unknown option '--fiel=x'; did you mean '--file'?"),
            (["merge", "a", "b", "c", "--conf", "x"], "unknown option '--conf'; did you mean '--conflicts'?"),
            (["list", "--o"], "unknown option '--o'"),
            (["list", "--bogus"], "unknown option '--bogus'"),
            (["-x", "list"], "unknown option '-x'"),
            (["set", "x 500"], "set takes PATH=VALUE, not 'x 500'"),
            (["get"], "get: too few arguments"),
            ([], "no command"),
        ]
        for args, why in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual((r.returncode, r.stdout), (2, b""))
                self.assertEqual(r.stderr.decode(), "creature-tool: " + why + "\n" + USAGE_HINT)
        self.assertEqual(os.listdir(self.dir), ["creature.txt"])


class FilesOfNoOrFewNumbers(ToolTest):
    """A file of none of the numbers is refused by every command that reads
    it; a short one is read as today, with one warning line first."""

    COMMANDS = [
        ["list"], ["find", "health"], ["show", HEALTH], ["get", "#0"], ["set", "#0=1"],
        ["apply", "p.txt"], ["diff", "FILE", "creature.txt"], ["diff", "creature.txt", "FILE"],
        ["merge", "FILE", "creature.txt", "creature.txt", "-o", "out.txt"],
        ["merge", "creature.txt", "FILE", "creature.txt", "-o", "out.txt"],
        ["merge", "creature.txt", "creature.txt", "FILE", "-o", "out.txt"],
    ]

    def command(self, args, name):
        if "FILE" in args:
            return [name if a == "FILE" else a for a in args]
        return ["-f", name] + args

    def test_a_file_of_no_numbers_is_refused_by_every_command(self):
        self.write("p.txt", "#0 = 1\n")
        files = {
            "notes.txt": b"shopping: eggs, milk\nno numbers here\n",
            "empty.txt": b"",
            "binary.bin": bytes(range(256)).replace(b"0123456789", b"") * 4,
        }
        for name, data in files.items():
            self.write(name, data)
            for args in self.COMMANDS:
                with self.subTest(file=name, args=args):
                    r = self.run_tool(*self.command(args, name))
                    self.assertEqual((r.returncode, r.stdout), (6, b""))
                    self.assertEqual(r.stderr.decode(), "creature-tool: %s is not a creature file: it holds 0 "
                                     "of the 5144 numbers\n" % name)
        # On standard input too, and nothing is written.
        r = self.run_tool("-f", "-", "set", "#0=1", "-o", "out.txt", stdin=b"no numbers\n")
        self.assertEqual(r.stderr, b"creature-tool: stdin is not a creature file: it holds 0 of the 5144 numbers\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["binary.bin", "creature.txt", "empty.txt", "notes.txt", "p.txt"])

    def test_a_short_file_warns_once_and_goes_on_as_before(self):
        # Our sample cut after the line of its twelfth number (#11), and a
        # file of one number.
        line = int(self.ok("get", "--format", "tsv", "#11").splitlines()[1].split("\t")[7])
        self.write("short.txt", b"".join(self.sample.splitlines(keepends=True)[:line]))
        self.write("one.txt", b"v\t7\n")
        whole = self.ok("get", "#0", "#11")
        health = self.ok("get", HEALTH).strip()
        cases = [
            ("short.txt", 12, ["-f", "short.txt", "get", "#0", "#11", "#12"], 0, whole + "--\n"),
            ("short.txt", 12, ["-f", "short.txt", "set", HEALTH + "=1", "--dry-run"], 1,
             "%s: %s -> 1\n" % (HEALTH, health)),
            ("short.txt", 12, ["-f", "short.txt", "set", "#20=1", "-o", "out.txt"], 4, ""),
            ("short.txt", 12, ["diff", "short.txt", "short.txt"], 0, ""),
            ("one.txt", 1, ["-f", "one.txt", "get", "#0", HEALTH], 0, "7\n--\n"),
            ("one.txt", 1, ["-f", "one.txt", "get", "#5144"], 3, ""),
        ]
        for name, held, args, status, out in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                warning = ("creature-tool: warning: %s holds %d of the 5144 numbers; values past them are "
                           "missing\n" % (name, held))
                err = r.stderr.decode()
                self.assertEqual(r.returncode, status, err)
                self.assertTrue(err.startswith(warning), err)
                # One warning for each time the file is read, and else what was said before.
                self.assertEqual(err.count("warning:"), args.count(name))
                self.assertEqual(r.stdout.decode(), out)
        self.assertFalse(os.path.exists(self.path("out.txt")))

    def test_cant_open_gives_the_reason(self):
        os.mkdir(self.path("locked"))
        shutil.copy(self.path("creature.txt"), self.path("locked/creature.txt"))
        os.chmod(self.path("locked"), 0)
        self.addCleanup(os.chmod, self.path("locked"), 0o700)
        os.symlink("loop", self.path("loop"))
        cases = [
            (["-f", "nosuch.txt", "list"], "Can't open nosuch.txt: No such file or directory"),
            (["diff", "creature.txt", "nosuch.txt"], "Can't open nosuch.txt: No such file or directory"),
            (["merge", "nosuch.txt", "creature.txt", "creature.txt"], "Can't open nosuch.txt: No such file or directory"),
            (["-f", "loop", "get", "#0"], "Can't open loop: Too many levels of symbolic links"),
            (["-f", "creature.txt/x", "get", "#0"], "Can't open creature.txt/x: Not a directory"),
        ]
        if os.geteuid() != 0:  # root opens what it likes
            cases.append((["-f", "locked/creature.txt", "list"], "Can't open locked/creature.txt: Permission denied"))
        for args, why in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual((r.returncode, r.stdout), (6, b""))
                self.assertEqual(r.stderr.decode(), "creature-tool: " + why + "\n")


class InputEdges(ToolTest):
    def test_empty_names_and_standard_input_twice_are_usage_errors(self):
        cases = [
            (["set", HEALTH + "=1", "-o", ""], "empty file name after -o"),
            (["set", HEALTH + "=1", "--output="], "empty file name after -o"),
            (["-f", "", "list"], "empty file name after -f"),
            (["-f", "-", "set", HEALTH + "=1"], "set -f - needs -o OUT"),
            (["-f", "-", "apply", "p.txt"], "apply -f - needs -o OUT"),
            (["-f", "-", "apply", "-", "-o", "out.txt"], "standard input is the file (-f -), so no patch can be read from it"),
            (["diff", "-", "-"], "diff reads standard input once: - for one of A and B"),
            # The merge's result on standard output leaves no room there.
            (["merge"] + ["creature.txt"] * 3 + ["-o", "-", "--conflicts", "-"],
             "merge -o - and --conflicts - both write to standard output: give --conflicts a FILE"),
            (["merge"] + ["creature.txt"] * 3 + ["-o", "-", "--format", "csv"],
             "merge -o - and --format csv both write to standard output: give -o a FILE"),
            (["merge"] + ["creature.txt"] * 3 + ["--format=lines", "--output=-"],
             "merge -o - and --format lines both write to standard output: give -o a FILE"),
        ]
        self.write("p.txt", HEALTH + " = 1\n")
        for args, why in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args, stdin=self.sample)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr.decode(), "creature-tool: " + why + "\n" + USAGE_HINT)
                self.assertEqual(sorted(os.listdir(self.dir)), ["creature.txt", "p.txt"])

    def test_the_file_on_standard_input(self):
        os.remove(self.path("creature.txt"))
        self.write("p.txt", HEALTH + ": 500 -> 7\n")
        cases = [
            (["-f", "-", "get", HEALTH], 0, "500\n"),
            (["-f", "-", "list", "basic-stats-for-wizard/health"], 0, HEALTH + " = 500\n"),
            (["-f", "-", "set", HEALTH + "=7", "--dry-run"], 1, HEALTH + ": 500 -> 7\n"),
            (["-f", "-", "set", HEALTH + "=7", "-o", "set.txt"], 0, ""),
            (["-f", "-", "apply", "p.txt", "-o", "apply.txt"], 0, ""),
            (["diff", "-", "set.txt"], 1, HEALTH + ": 500 -> 7\n"),
            (["diff", "apply.txt", "-"], 1, HEALTH + ": 7 -> 500\n"),
        ]
        for args, status, out in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args, stdin=self.sample)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stdout.decode(), out)
                self.assertEqual(r.stderr, b"")
        for name in ("set.txt", "apply.txt"):
            self.assertEqual(self.read(name), self.sample.replace(b"hit_points\t500", b"hit_points\t7", 1))
        self.assertEqual(sorted(os.listdir(self.dir)), ["apply.txt", "p.txt", "set.txt"])
        # Its messages name it stdin, as a patch on standard input is named.
        r = self.run_tool("-f", "-", "list", stdin=b"a\t1\nb\t99999999999\n")
        self.assertEqual((r.returncode, r.stderr), (6, b"creature-tool: stdin:2: number out of range\n"))

    def test_pipes_are_read_once_devices_refused(self):
        # Process substitution, through bash: each input a pipe read to its end.
        self.write("set.txt", self.sample.replace(b"hit_points\t500", b"hit_points\t7", 1))
        tool = "'" + tool_bin().replace("'", "'\\''") + "'"
        cases = [
            (tool + " -f <(cat creature.txt) get " + HEALTH, 0, "500\n", ""),
            (tool + " diff <(cat creature.txt) <(cat set.txt)", 1, HEALTH + ": 500 -> 7\n", ""),
            (tool + " -f <(cat set.txt) set " + HEALTH + "=8 -o out.txt", 0, "", ""),
            (tool + " -f /dev/zero get " + HEALTH, 6, "", "creature-tool: Can't read /dev/zero: not a regular file\n"),
        ]
        for line, status, out, err in cases:
            with self.subTest(line=line):
                r = subprocess.run(["bash", "-c", line], cwd=self.dir, capture_output=True, timeout=TIMEOUT)
                self.assertEqual((r.returncode, r.stdout.decode(), r.stderr.decode()), (status, out, err))
        self.assertEqual(self.read("out.txt"), self.sample.replace(b"hit_points\t500", b"hit_points\t8", 1))

    def test_a_sheet_separated_by_semicolons_applies_like_one_by_commas(self):
        # As a spreadsheet saves the listing where ',' is the decimal point:
        # ';' between fields, quotes where a field holds one.
        rows = list(csv.reader(io.StringIO(self.ok("list", "--all", "--format", "csv"))))
        rng = random.Random(5)
        for row in rng.sample(rows[1:], 200):
            if row[2] == "number" and row[1] != "--":
                row[1] = str(rng.randint(0, 1000))
        for name, delimiter in (("comma.csv", ","), ("semicolon.csv", ";")):
            text = io.StringIO()
            csv.writer(text, delimiter=delimiter, lineterminator="\r\n").writerows(rows)
            self.write(name, text.getvalue())
            self.ok("apply", name, "-o", name + ".out")
        self.assertIn(b";", self.read("semicolon.csv").splitlines()[1])
        self.assertEqual(self.read("semicolon.csv.out"), self.read("comma.csv.out"))
        self.assertNotEqual(self.read("comma.csv.out"), self.sample)


class HostilePatches(ToolTest):
    """Each patch is refused, naming its place, or read exactly; a refusal
    writes nothing."""

    def check(self, name, data, status, err=None, values=None):
        with self.subTest(patch=name):
            self.write("p.txt", data)
            out = self.path("out.txt")
            if os.path.exists(out):
                os.remove(out)
            r = self.run_tool("apply", "p.txt", "-o", "out.txt")
            self.assertEqual(r.returncode, status, r.stderr[:500])
            self.assertEqual(r.stdout, b"")
            if err is not None:
                self.assertEqual(r.stderr.decode(errors="replace"), err)
            self.assertLess(len(r.stderr), 4000, "messages stay short")
            if status != 0:
                self.assertFalse(os.path.exists(out))
                return
            got = self.values("out.txt")
            for path, value in (values or {}).items():
                self.assertEqual(got[path], value, path)

    def test_refused(self):
        rng = random.Random(7)
        binary = bytes(rng.randrange(256) for _ in range(4096))
        p = "creature-tool: p.txt:"
        cases = [
            ("binary", binary, 6, None),
            ("nul_bytes", b"; x\n" + HEALTH.encode() + b" = 5\0\n", 6, p + "2: NUL byte\n"),
            ("utf16", "\ufeff".encode("utf-16-le") + (HEALTH + " = 5\n").encode("utf-16-le"), 6,
             p + "1: UTF-16 text (save it as UTF-8)\n"),
            ("lone_cr", (HEALTH + " = 5\r" + HEALTH + " = 6\r").encode(), 6, None),
            ("long_path", "a" * (1 << 20) + " = 5\n", 3, p + "1: unknown path '" + "a" * 80 + "...'\n"),
            ("long_line", "x" * (1 << 20) + "\n", 6, p + "1: not a patch line: '" + "x" * 60 + "...'\n"),
            ("long_value", HEALTH + " = " + "9" * (1 << 20) + "\n", 4,
             p + "1: " + HEALTH + ": not a value: '" + "9" * 40 + "...' (1048576 bytes)\n"),
            ("plus", HEALTH + " = +5\n", 4, p + "1: " + HEALTH + ": not a number: '+5'\n"),
            ("hex", HEALTH + " = 0x10\n", 4, p + "1: " + HEALTH + ": not a number: '0x10'\n"),
            ("sign_apart", HEALTH + " = - 5\n", 4, p + "1: " + HEALTH + ": not a number: '- 5'\n"),
            ("beyond_32_bits", "\n\n" + HEALTH + " = 99999999999\n", 4,
             p + "3: " + HEALTH + ": 99999999999 is outside -2147483648..2147483647\n"),
            ("one_beyond", HEALTH + " = -2147483649\n", 4,
             p + "1: " + HEALTH + ": -2147483649 is outside -2147483648..2147483647\n"),
            ("smallest_of_64_bits", HEALTH + " = -9223372036854775808\n", 4,
             p + "1: " + HEALTH + ": -9223372036854775808 is outside -2147483648..2147483647\n"),
            ("beyond_64_bits", "#0 = 99999999999999999999999\n", 4,
             p + "1: #0: 99999999999999999999999 is outside -2147483648..2147483647\n"),
            ("csv_quoted_comma_value", "path,value\n" + HEALTH + ',"1,5"\n', 4,
             p + "2: " + HEALTH + ": not a number: '1,5'\n"),
            ("refusal_after_a_million_good_lines", (HEALTH + " = 1\n") * 1000000 + "nope = 1\n", 3, None),
        ]
        for name, data, status, err in cases:
            self.check(name, data, status, err)
        self.assertTrue(self.read("creature.txt") == self.sample)

    def test_read_exactly(self):
        cases = [
            ("crlf", "; a\r\n" + HEALTH + " = 7\r\n" + ATTACK + ": Ranged -> Melee\r\n",
             {HEALTH: "7", ATTACK: "Melee"}),
            ("byte_order_mark", "\ufeff" + HEALTH + " = 8\n", {HEALTH: "8"}),
            ("trailing_spaces", HEALTH + " = 9 \t \n" + ATTACK + " = melee  \n", {HEALTH: "9", ATTACK: "Melee"}),
            ("leading_zeros", HEALTH + " = 007\n#0 = -0\n", {HEALTH: "7", "#0": "0"}),
            ("limits", HEALTH + " = -2147483648\n#0 = 2147483647\n", {HEALTH: "-2147483648", "#0": "2147483647"}),
            ("csv_quoted_comma", "\ufeffdisplay,path,value\r\n\"Health, of the \"\"Wizard\"\"\"," + HEALTH + ",11\r\n",
             {HEALTH: "11"}),
            ("a_million_lines", "; comment\n\n" * 500000 + "#0 = 1\n#0 = 2\n" + HEALTH + " = 12\n",
             {HEALTH: "12", "#0": "2"}),
        ]
        for name, data, values in cases:
            self.check(name, data, 0, None, values)


class Tuning(ToolTest):
    """Without -f the tool works on creature.new when it exists; its output
    replaces only a regular file or nothing."""

    def test_runs_in_a_row_add_to_the_tuning_and_diff_shows_it(self):
        self.ok("set", HEALTH + "=777")
        self.ok("set", ATTACK + "=Melee")
        self.assertEqual(self.ok("get", HEALTH, ATTACK), "777\nMelee\n")
        self.assertEqual(self.ok("-f", "creature.new", "get", HEALTH, ATTACK), "777\nMelee\n")
        self.assertEqual(self.read("creature.txt"), self.sample)
        self.assertEqual(self.ok("diff", status=1),
                         HEALTH + ": 500 -> 777\n" + ATTACK + ": Ranged -> Melee\n")
        # -f still names the input exactly: the original, to start again.
        self.ok("-f", "creature.txt", "set", HEALTH + "=501")
        self.assertEqual(self.ok("diff", status=1), HEALTH + ": 500 -> 501\n")

    def test_output_onto_what_is_not_a_file_is_refused_and_left(self):
        os.mkfifo(self.path("fifo"))
        os.mkdir(self.path("dir"))
        sock = socket.socket(socket.AF_UNIX)
        self.addCleanup(sock.close)
        sock.bind(self.path("sock"))
        kinds = {"fifo": ("a FIFO", stat.S_ISFIFO), "sock": ("a socket", stat.S_ISSOCK),
                 "dir": (None, stat.S_ISDIR)}
        try:
            os.mknod(self.path("null"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            kinds["null"] = ("a character device", stat.S_ISCHR)
        except PermissionError:
            pass  # only root makes device nodes
        before = sorted(os.listdir(self.dir))
        for name, (kind, is_kind) in kinds.items():
            with self.subTest(name):
                st = os.lstat(self.path(name))
                r = self.run_tool("set", HEALTH + "=1", "-o", name)
                self.assertEqual(r.returncode, 7)
                why = "not a regular file (%s)" % kind if kind else "Is a directory"
                self.assertEqual(r.stderr.decode(), "creature-tool: Can't write %s: %s\n" % (name, why))
                now = os.lstat(self.path(name))
                self.assertTrue(is_kind(now.st_mode))
                self.assertEqual((now.st_ino, now.st_rdev), (st.st_ino, st.st_rdev))
                self.assertEqual(sorted(os.listdir(self.dir)), before)

    def test_a_symbolic_link_is_replaced_and_its_target_kept(self):
        self.write("target.txt", b"not ours\n")
        os.symlink("target.txt", self.path("link"))
        self.ok("set", HEALTH + "=1", "-o", "link")
        self.assertFalse(os.path.islink(self.path("link")))
        self.assertEqual(self.read("target.txt"), b"not ours\n")
        self.assertEqual(self.ok("-f", "link", "get", HEALTH), "1\n")

    def test_dash_writes_the_result_to_standard_output_only(self):
        self.ok("set", HEALTH + "=777", "-o", "out.txt")
        before = sorted(os.listdir(self.dir))
        r = self.run_tool("set", HEALTH + "=777", "-o", "-")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, self.read("out.txt"))
        self.assertEqual(r.stderr, b"")
        self.assertEqual(sorted(os.listdir(self.dir)), before)
        # From standard input to standard output: a filter.
        r = self.run_tool("-f", "-", "set", HEALTH + "=777", "-o", "-", stdin=self.sample)
        self.assertEqual(r.stdout, self.read("out.txt"))
        # ./- still names a file called -.
        self.ok("set", HEALTH + "=777", "-o", "./-")
        self.assertEqual(self.read("-"), self.read("out.txt"))


class Names(ToolTest):
    def test_the_last_words_of_each_segment_name_a_value(self):
        cases = [
            (["get", "dragon/health"], 0, "173\n", ""),
            (["get", "wizard/pay", "Dragon > Health"], 0, "1249\n173\n", ""),
            (["get", "do-jobs/dig"], 3, "",
             "creature-tool: 'do-jobs/dig' names 31 values: "
             "creature-variables/daily-life-for-wizard/not-do-jobs/dig, "),
            (["get", "wizard/helth"], 3, "",
             "creature-tool: unknown path 'wizard/helth' (did you mean 'basic-stats-for-wizard/health'?)\n"),
            (["get", "dragon//health"], 3, "", "creature-tool: unknown path 'dragon//health'"),
            (["get", "/"], 3, "", "creature-tool: unknown path '/'"),
            (["get", "drag\u00f6n/health"], 3, "", "creature-tool: unknown path 'drag"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stdout.decode(), out)
                self.assertTrue(r.stderr.decode().startswith(err), r.stderr)
        # set, and a patch, read names the same way.
        self.ok("set", "dragon/health=174")
        self.write("p.txt", "dragon/health: 174 -> 175\nwizard/pay = 1\n")
        self.ok("apply", "p.txt")
        self.assertEqual(self.ok("get", "creature-variables/basic-stats-for-dragon/health",
                                 "basic-stats-for-wizard/pay"), "175\n1\n")

    def test_find_takes_a_word_one_letter_off_when_nothing_matches_it_as_typed(self):
        # Our label is spelt "Heal Requirment".
        found = self.ok("find", "heal", "requirement").splitlines()
        self.assertEqual(len(found), 31, found[:3])
        self.assertTrue(all("/heal-requirment = " in line for line in found), found[:3])
        self.assertEqual(found, self.ok("find", "heal", "requirment").splitlines())
        # A short word is never taken one letter off.
        r = self.run_tool("find", "heak", "requirment")
        self.assertEqual((r.returncode, r.stdout), (3, b""))


if __name__ == "__main__":
    unittest.main()
