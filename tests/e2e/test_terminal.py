"""The terminal is given back however the program ends: signals, a lost
terminal, an unusable TERM; and a resize or Ctrl-G does not end it."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (KeyProbe, Pane, editor_bin, keyprobe_bin,  # noqa: E402
                     process_alive, repo_dir, stty_modes, wait_until)

TITLE = "Gravomir creatures.txt editor"
# Terminal modes the editor changes while it runs and must give back.
RESTORED = ("icanon", "echo", "isig", "ixon", "opost", "icrnl")


def sample_dir():
    """A fresh working directory holding the sample creature.txt."""
    path = tempfile.mkdtemp(prefix="e2e-term-")
    shutil.copy(os.path.join(repo_dir(), "examples", "creature.txt"), path)
    return path


def intr_char(stty_text):
    for part in stty_text.replace(";", "\n").splitlines():
        part = part.strip()
        if part.startswith("intr = "):
            return part[len("intr = "):]
    return None


class EditorPaneTest(unittest.TestCase):
    def setUp(self):
        self.work = sample_dir()
        with open(os.path.join(self.work, "creature.txt"), "rb") as f:
            self.original = f.read()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def editor(self, **kwargs):
        return Pane([editor_bin()], cwd=self.work, **kwargs)

    def assert_files_untouched(self):
        self.assertEqual(sorted(os.listdir(self.work)), ["creature.txt"])
        with open(os.path.join(self.work, "creature.txt"), "rb") as f:
            self.assertEqual(f.read(), self.original)

    def assert_terminal_restored(self, pane):
        before = stty_modes(pane.stty_before())
        after = stty_modes(pane.stty_after())
        for flag in RESTORED:
            self.assertEqual(flag in after, flag in before, flag)
        self.assertEqual(intr_char(pane.stty_after()), intr_char(pane.stty_before()))
        self.assertEqual(pane.pane_flag("alternate_on"), "0")
        self.assertEqual(pane.pane_flag("cursor_flag"), "1")


class Signals(EditorPaneTest):
    # signal, exit status of a process killed by it
    CASES = [
        (signal.SIGTERM, 143),
        (signal.SIGHUP, 129),
        (signal.SIGINT, 130),
        (signal.SIGQUIT, 131),
        (signal.SIGABRT, 134),
        (signal.SIGSEGV, 139),
    ]

    def test_signal_restores_terminal_and_keeps_status(self):
        for sig, status in self.CASES:
            with self.subTest(signal=sig.name):
                with self.editor(term="xterm") as pane:
                    pane.wait_text(TITLE)
                    pane.send("Down")  # the loop reads keys
                    time.sleep(0.1)
                    self.assertIn("-icanon", stty_modes(pane.tty_modes()))
                    os.kill(pane.pid(), sig)
                    self.assertEqual(pane.wait_exit(), status)
                    self.assert_terminal_restored(pane)
                self.assert_files_untouched()


class TerminalGone(EditorPaneTest):
    def test_pane_killed_ends_the_editor(self):
        for ignore_hup in (False, True):
            with self.subTest(sighup_ignored=ignore_hup):
                with self.editor(ignore_hup=ignore_hup) as pane:
                    pane.wait_text(TITLE)
                    pid = pane.pid()
                    pane.kill_session()
                    gone = wait_until(lambda: not process_alive(pid), timeout=1.0)
                    self.assertTrue(gone, "editor still running after its terminal went away")
                    if ignore_hup:
                        # The wrapper survives the hang-up and records the end.
                        self.assertEqual(pane.wait_exit(), 1)
                        self.assertEqual(pane.stderr(), "get_key: terminal lost\n")
                self.assert_files_untouched()

    def test_stdin_not_a_terminal_still_reads_keys(self):
        for redirect in ("</dev/null", "0<&-"):
            with self.subTest(stdin=redirect):
                with self.editor(stdin=redirect) as pane:
                    pane.wait_text(TITLE)
                    pane.send("q")
                    self.assertEqual(pane.wait_exit(), 0)
                    self.assert_terminal_restored(pane)

    def test_no_controlling_terminal_is_fatal(self):
        env = dict(os.environ, TERM="xterm")
        result = subprocess.run([editor_bin()], cwd=self.work, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True,
                                start_new_session=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        # S-Lang prints its own "Failed to open terminal." without a newline.
        self.assertTrue(result.stderr.endswith("orv: SLang_init_tty: returned error code\n"),
                        result.stderr)
        self.assert_files_untouched()


class BadTerm(EditorPaneTest):
    # TERM (None: unset), the one line on stderr
    CASES = [
        ("bogusterm", "creature-editor: unknown terminal type 'bogusterm'"),
        ("dumb", "creature-editor: terminal type 'dumb' cannot position the cursor"),
        ("", "creature-editor: TERM is not set"),
        (None, "creature-editor: TERM is not set"),
    ]

    def test_unusable_term_is_one_line_and_status_1(self):
        for term, message in self.CASES:
            with self.subTest(term=term):
                with self.editor(term=term) as pane:
                    self.assertEqual(pane.wait_exit(), 1)
                    self.assertEqual(pane.stderr(), message + "\n")
                    self.assertEqual(pane.stty_after(), pane.stty_before())
                self.assert_files_untouched()


class CtrlG(unittest.TestCase):
    def test_ctrl_g_retakes_the_terminal_and_goes_on(self):
        with KeyProbe(term="xterm") as probe:
            probe.wait_ready()
            probe.send("C-g")
            self.assertEqual(probe.wait_codes(1), [7])
            modes = probe.tty_modes()
            self.assertIn("-icanon", stty_modes(modes))
            self.assertIn("-ixon", stty_modes(modes))
            self.assertEqual(intr_char(modes), "^G")
            probe.send_text("a")
            self.assertEqual(probe.wait_codes(2), [7, 97])
            # A SIGINT sent by another process still ends it.
            os.kill(probe.pid(), signal.SIGINT)
            self.assertEqual(probe.wait_exit(), 130)
            self.assertIn("icanon", stty_modes(probe.stty_after()))


class Resize(unittest.TestCase):
    def test_blocked_get_key_returns_with_new_size(self):
        with KeyProbe() as probe:
            probe.wait_ready()
            probe.resize(100, 30)
            entries = wait_until(lambda: [e for e in probe.entries() if e[0] == "65535"])
            self.assertEqual(entries, [["65535", "rows=30", "cols=100"]])
            probe.send_text("a")
            self.assertEqual(probe.wait_codes(2), [65535, 97])

    def test_editor_redraws_for_new_size(self):
        work = sample_dir()
        try:
            with Pane([editor_bin()], cwd=work, term="xterm") as pane:
                pane.wait_text(TITLE)
                pane.resize(100, 30)

                def title_centred(screen):
                    row = screen.split("\n")[0]
                    left = len(row) - len(row.lstrip(" "))
                    right = 100 - left - len(TITLE)
                    return row.strip() == TITLE and abs(left - right) <= 1

                pane.wait_screen(title_centred)
                pane.send("q")
                self.assertEqual(pane.wait_exit(), 0)
        finally:
            shutil.rmtree(work, ignore_errors=True)


class FatalWithScreenOpen(unittest.TestCase):
    """die while a page is shown closes the screen before it writes: the
    message lands on the normal screen, not on the alternate one that
    vanishes, and the shell gets its cursor and modes back."""

    MESSAGE = "probe: fatal with the screen open"
    SHOWN = "keyprobe: screen open, any key ends it"
    # where the probe's stderr goes, the command line around the probe
    CASES = [
        ("a file", []),
        ("the terminal", ["sh", "-c", 'exec "$0" --fatal 2>&1']),
    ]

    def test_message_on_the_normal_screen_and_terminal_given_back(self):
        for where, wrapper in self.CASES:
            with self.subTest(stderr=where):
                argv = wrapper + [keyprobe_bin()] if wrapper else [keyprobe_bin(), "--fatal"]
                with Pane(argv) as pane:
                    pane.wait_text(self.SHOWN)
                    # The screen is open: alternate screen on, cursor hidden.
                    self.assertEqual(pane.pane_flag("alternate_on"), "1")
                    self.assertEqual(pane.pane_flag("cursor_flag"), "0")
                    pane.send("x")
                    self.assertEqual(pane.wait_exit(), 1)
                    self.assertEqual(pane.pane_flag("alternate_on"), "0")
                    self.assertEqual(pane.pane_flag("cursor_flag"), "1")
                    self.assertEqual(pane.pane_flag("keypad_flag"), "0")
                    self.assertEqual(pane.stty_after(), pane.stty_before())
                    screen = pane.capture()
                    self.assertNotIn(self.SHOWN, screen)
                    if where == "a file":
                        self.assertEqual(pane.stderr(), self.MESSAGE + "\n")
                    else:
                        # Once, on a line of its own at the top of the normal screen.
                        self.assertEqual(pane.stderr(), "")
                        self.assertEqual(screen.split("\n")[0], self.MESSAGE)
                        self.assertEqual(screen.strip(), self.MESSAGE)


if __name__ == "__main__":
    unittest.main()
