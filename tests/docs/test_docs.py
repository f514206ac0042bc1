"""The shell blocks of README.md and HACKING.md run as written from a fresh
copy of the repository (the files git tracks), in the order a reader meets
them: README.md first, whose install puts the programs into a scratch HOME.

A block fenced as `sh` is one `bash -e` script run from the top of the copy.
A block fenced as `console` is a transcript: its "$ " lines run in a
scratch directory of its own holding our sample as creature.txt, and prints (standard
output and error together) the lines below it; "$ cat FILE" of a FILE that
is not there writes it from those lines. A comment on the line before a
fence says what cannot run:

    <!-- doc-test: skip REASON -->     not run, only checked by `bash -n`
    <!-- doc-test: needs PROGRAM -->   run where PROGRAM is on PATH

Environment (set by CTest): REPO_DIR."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO_DIR = os.environ.get("REPO_DIR", "")
DOCUMENTS = ("README.md", "HACKING.md")
TIMEOUT = 1800  # one block: a whole build on a machine with two cores
MARK = re.compile(r"^<!-- doc-test: (skip|needs) (.+?) -->$")


def blocks(text):
    """(line, kind, body, mark) of each fenced sh or console block; mark is
    None or ("skip", reason) or ("needs", program)."""
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        start = i
        i += 1
        while i < len(lines) and lines[i] != "```":
            i += 1
        kind = m.group(1)
        if kind in ("sh", "console"):
            before = next((lines[k] for k in range(start - 1, -1, -1) if lines[k].strip()), "")
            mark = MARK.match(before)
            out.append((start + 1, kind, "\n".join(lines[start + 1:i]) + "\n",
                        (mark.group(1), mark.group(2)) if mark else None))
        i += 1
    return out


def transcript(body):
    """[(command, expected output)] of a console block."""
    steps = []
    for line in body.rstrip("\n").split("\n"):
        if line.startswith("$ "):
            steps.append([line[2:], []])
        elif steps:
            steps[-1][1].append(line)
        else:
            raise ValueError("a console block starts with its output: %r" % line)
    return [(command, "".join(l + "\n" for l in output)) for command, output in steps]


def fresh_copy(target):
    """The files git tracks, as a clone has them."""
    r = subprocess.run(["git", "-C", REPO_DIR, "ls-files", "-z"], capture_output=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError("git ls-files: " + r.stderr.decode(errors="replace"))
    for name in filter(None, r.stdout.decode().split("\0")):
        source = os.path.join(REPO_DIR, name)
        if not os.path.lexists(source):
            continue  # removed in the work tree, not yet committed
        os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
        shutil.copy2(source, os.path.join(target, name), follow_symlinks=False)


class Blocks(unittest.TestCase):
    """Pure: what the test reads out of a document."""

    def test_fences_marks_and_transcripts(self):
        doc = ("text\n```sh\nmake\n```\n\n<!-- doc-test: skip needs sudo -->\n\n```sh\nsudo x\n```\n"
               "<!-- doc-test: needs clang++ -->\n```sh\nclang++ -v\n```\n```python\nprint()\n```\n"
               "```console\n$ echo a\na\n\n$ true\n```\n    $ indented\n")
        got = blocks(doc)
        self.assertEqual([(k, b, m) for _, k, b, m in got],
                         [("sh", "make\n", None), ("sh", "sudo x\n", ("skip", "needs sudo")),
                          ("sh", "clang++ -v\n", ("needs", "clang++")), ("console", "$ echo a\na\n\n$ true\n", None)])
        self.assertEqual(transcript(got[3][2]), [("echo a", "a\n\n"), ("true", "")])
        with self.assertRaises(ValueError):
            transcript("output first\n$ x\n")

    def test_every_document_has_blocks_that_run(self):
        for name in DOCUMENTS:
            with open(os.path.join(REPO_DIR, name)) as f:
                found = blocks(f.read())
            self.assertTrue([b for b in found if b[3] is None], name + " has no block that runs")


class Documents(unittest.TestCase):
    """Every block, in a fresh copy of the repository."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="docs-")
        cls.clone = os.path.join(cls.scratch, "clone")
        cls.home = os.path.join(cls.scratch, "home")
        os.makedirs(cls.home)
        fresh_copy(cls.clone)
        cls.env = dict(os.environ, HOME=cls.home,
                       PATH=os.path.join(cls.home, ".local", "bin") + os.pathsep + os.environ.get("PATH", ""))
        for key in ("MAKEFLAGS", "CMAKE_BUILD_PARALLEL_LEVEL", "DESTDIR"):
            cls.env.pop(key, None)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def run_blocks(self, name):
        with open(os.path.join(self.clone, name)) as f:
            found = blocks(f.read())
        for line, kind, body, mark in found:
            # Each transcript starts from the sample alone: a tuning written
            # by an earlier one would be read by the tool without -f.
            work = os.path.join(self.scratch, "work-%s-%d" % (name, line))
            if kind != "sh":
                os.makedirs(work)
                shutil.copy(os.path.join(self.clone, "examples", "creature.txt"), work)
            with self.subTest(document=name, line=line):
                commands = body if kind == "sh" else "".join(c + "\n" for c, _ in transcript(body))
                syntax = subprocess.run(["bash", "-n"], input=commands, capture_output=True, text=True)
                self.assertEqual(syntax.returncode, 0, "%s:%d: %s" % (name, line, syntax.stderr))
                if mark and mark[0] == "skip":
                    continue
                if mark and mark[0] == "needs" and not shutil.which(mark[1]):
                    print("%s:%d: skipped, no %s" % (name, line, mark[1]), file=sys.stderr)
                    continue
                if kind == "sh":
                    self.run_script(name, line, body)
                else:
                    self.run_transcript(name, line, body, work)

    def run_script(self, name, line, body):
        r = subprocess.run(["bash", "-e", "-c", body], cwd=self.clone, env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, "%s:%d: status %d\n%s\n%s" % (
            name, line, r.returncode, body, r.stdout.decode(errors="replace")[-4000:]))

    def run_transcript(self, name, line, body, work):
        for command, want in transcript(body):
            cat = re.match(r"^cat (\S+)$", command)
            if cat and not os.path.exists(os.path.join(work, cat.group(1))):
                with open(os.path.join(work, cat.group(1)), "w") as f:
                    f.write(want)
            r = subprocess.run(["bash", "-c", command], cwd=work, env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            self.assertEqual(r.stdout.decode(errors="replace"), want, "%s:%d: $ %s" % (name, line, command))

    # README.md first: its install is what HACKING.md's blocks build on.
    def test_1_readme(self):
        self.run_blocks("README.md")

    def test_2_hacking(self):
        self.run_blocks("HACKING.md")


if __name__ == "__main__":
    if not REPO_DIR:
        sys.exit("REPO_DIR must be set")
    unittest.main(verbosity=2)
