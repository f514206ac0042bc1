"""What the editor says when it cannot start: a file that cannot be read (or
an OTHER that cannot, or that does not fit) is reported before anything
about the terminal, and nothing reaches the terminal before the files are
known to be good, however the start is ordered."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Pane, editor_bin, repo_dir  # noqa: E402

# What the files given make the editor say, whatever the terminal.
ABSENT = "Can't open absent.txt. Aborting.\n\n"
NOT_REGULAR = "Can't read sub: not a regular file\n"
OUT_OF_RANGE = "bad.txt:3: number out of range\n"
LOAD_FAILURES = [
    # arguments, the message
    (["absent.txt"], ABSENT),
    (["sub"], NOT_REGULAR),
    (["--compare", "absent.txt"], ABSENT),
    (["--compare", "bad.txt"], OUT_OF_RANGE),
]

# Terminals that cannot be used: TERM (None: unset), whether the run has a
# controlling terminal, and the message with good files.
NO_TERMINAL = "orv: SLang_init_tty: returned error code\n"
BAD_TERMINALS = [
    ("xterm", NO_TERMINAL),
    (None, "creature-editor: TERM is not set\n"),
    ("bogusterm", "creature-editor: unknown terminal type 'bogusterm'\n"),
    ("dumb", "creature-editor: terminal type 'dumb' cannot position the cursor\n"),
    # Quoted as what a user typed: the sequence does not clear the screen.
    ("bogus\x1b[2J\x1b]0;title\x07", "creature-editor: unknown terminal type 'bogus\\x1b[2J\\x1b]0;title\\x07'\n"),
]


class StartOrder(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="e2e-start-")
        with open(os.path.join(repo_dir(), "examples", "creature.txt"), "rb") as f:
            original = f.read()
        lines = original.split(b"\n")
        with open(os.path.join(self.work, "creature.txt"), "wb") as f:
            f.write(original)
        # A number out of range on line 3: no file to compare with.
        with open(os.path.join(self.work, "bad.txt"), "wb") as f:
            f.write(b"\n".join(lines[:2] + [b"x\t99999999999"] + lines[3:]))
        os.mkdir(os.path.join(self.work, "sub"))
        self.files = sorted(os.listdir(self.work))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def run_without_terminal(self, args, term):
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        if term is not None:
            env["TERM"] = term
        return subprocess.run([editor_bin()] + args, cwd=self.work, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                              timeout=30)

    def test_the_files_message_comes_before_the_terminals(self):
        for term, _ in BAD_TERMINALS:
            for args, message in LOAD_FAILURES:
                with self.subTest(term=term, args=args):
                    r = self.run_without_terminal(args, term)
                    self.assertEqual((r.returncode, r.stderr.decode(), r.stdout), (1, message, b""))
        self.assertEqual(sorted(os.listdir(self.work)), self.files)

    def test_good_files_give_the_terminals_message(self):
        for term, message in BAD_TERMINALS:
            for args in ([], ["--compare", "creature.txt"]):
                with self.subTest(term=term, args=args):
                    r = self.run_without_terminal(args, term)
                    self.assertEqual((r.returncode, r.stderr.decode(), r.stdout), (1, message, b""))
        self.assertEqual(sorted(os.listdir(self.work)), self.files)

    def test_a_load_failure_leaves_the_terminal_untouched(self):
        # In a real terminal, with a usable TERM and with a bad one: the
        # message is the file's, printed under the shell's line, and no trace
        # of a screen is left (no alternate screen, no colours, the cursor
        # shown, the modes as they were).
        for term in ("tmux-256color", "bogusterm"):
            for args, message in [LOAD_FAILURES[0], LOAD_FAILURES[3]]:
                with self.subTest(term=term, args=args):
                    argv = ["sh", "-c", 'echo "shell line"; "$0" "$@" 2>&1; echo "status $?"',
                            editor_bin()] + args
                    # Wide enough that no message wraps.
                    with Pane(argv, cwd=self.work, term=term, width=160) as pane:
                        self.assertEqual(pane.wait_exit(), 0)
                        screen = pane.wait_text("status 1")
                        shown = ["shell line"] + message.split("\n")[:-1] + ["status 1"]
                        self.assertEqual(screen.rstrip("\n").split("\n"), shown)
                        self.assertNotIn("\x1b[", pane.capture(attrs=True).replace("\x1b[0m", ""))
                        self.assertEqual(pane.pane_flag("alternate_on"), "0")
                        self.assertEqual(pane.pane_flag("cursor_flag"), "1")
                        self.assertEqual(pane.pane_flag("keypad_flag"), "0")
                        self.assertEqual(pane.stty_after(), pane.stty_before())
        self.assertEqual(sorted(os.listdir(self.work)), self.files)


if __name__ == "__main__":
    unittest.main()
