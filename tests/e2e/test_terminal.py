"""The terminal is given back however the program ends or stops: signals, a
lost terminal, an unusable TERM, Ctrl-Z; it is taken again and drawn whole
after a stop, Ctrl-L and Ctrl-G; and a resize or Ctrl-G does not end it."""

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

    def editor(self, argv=None, **kwargs):
        return Pane(argv or [editor_bin()], cwd=self.work, **kwargs)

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
        # One line of ours: not glued to a text of S-Lang's.
        self.assertEqual(result.stderr, "orv: SLang_init_tty: returned error code\n")
        self.assert_files_untouched()

    def test_stdout_not_a_terminal_is_refused(self):
        out = os.path.join(self.work, "out")
        argv = ["sh", "-c", 'exec "$0" >"$1"', editor_bin(), out]
        with self.editor(argv=argv) as pane:
            self.assertEqual(pane.wait_exit(), 1)
            self.assertEqual(pane.stderr(), "creature-editor: standard output is not a terminal\n")
            self.assertEqual(pane.stty_after(), pane.stty_before())
            self.assertEqual(pane.pane_flag("alternate_on"), "0")
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"", "screen output went into the file")
        os.remove(out)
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
            # Ctrl-G is a byte, not the terminal's interrupt character: the
            # terminal sends no SIGINT to the process group.
            self.assertEqual(intr_char(probe.tty_modes()), "<undef>")
            probe.send("C-g")
            self.assertEqual(probe.wait_codes(1), [7])
            modes = probe.tty_modes()
            self.assertIn("-icanon", stty_modes(modes))
            self.assertIn("-ixon", stty_modes(modes))
            self.assertEqual(intr_char(modes), "<undef>")
            probe.send_text("a")
            self.assertEqual(probe.wait_codes(2), [7, 97])
            # A SIGINT sent by another process still ends it.
            os.kill(probe.pid(), signal.SIGINT)
            self.assertEqual(probe.wait_exit(), 130)
            self.assertIn("icanon", stty_modes(probe.stty_after()))
            self.assertEqual(intr_char(probe.stty_after()), intr_char(probe.stty_before()))

    def test_shell_script_around_the_editor_survives_ctrl_g(self):
        work = sample_dir()
        try:
            argv = ["sh", "-c", '"$0"; echo "after the editor: $?"', editor_bin()]
            with Pane(argv, cwd=work) as pane:
                pane.wait_text(TITLE)
                pane.send("C-g")
                pane.send("q")
                self.assertEqual(pane.wait_exit(), 0)
                self.assertIn("after the editor: 0", pane.capture())
        finally:
            shutil.rmtree(work, ignore_errors=True)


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


# -- stops, repaints and key sequences ------------------------------------------

# Written to the pane's terminal from outside, over the editor's page: over
# text, and on a row the page leaves blank.
GARBAGE = b"\x1b[3;10HGARBAGE over the page\x1b[22;5Hmore garbage"
HEALTH = (17, 2)  # the value of "Health" on a creature's basic stats page


def proc_state(pid):
    """The state letter of pid ("S", "R", "T" stopped...)."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def context_switches(pid):
    """How often pid has left the processor so far."""
    with open(f"/proc/{pid}/status") as f:
        return sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)


def write_to_terminal(pane, data):
    with open(pane.pane_flag("pane_tty"), "wb", buffering=0) as tty:
        tty.write(data)


def word_at(screen, x, y):
    rows = screen.split("\n")
    return (rows[y] if y < len(rows) else "")[x:].split(" ")[0]


def type_into_health(pane):
    """From the root page, open Wizard's "Health" and type a 7 after its
    value; return the value shown before."""
    pane.send("Enter", "Enter")
    screen = pane.wait_text("Basic stats for Wizard")
    value = word_at(screen, *HEALTH)
    pane.send("Enter")
    pane.send_text("7")
    pane.wait_screen(lambda s: word_at(s, *HEALTH) == value + "7")
    return value


def open_job_list(pane):
    """From the root page, open the list of Wizard's primary job."""
    pane.send("Enter", "Enter")
    pane.wait_text("Basic stats for Wizard")
    pane.send("Up", "Enter")
    pane.wait_text("Daily life for Wizard")
    pane.send("Enter")
    # The list's first entry under the page's rows.
    pane.wait_screen(lambda s: word_at(s, 23, 7) == "None" and word_at(s, 23, 8) == "Tunnel")


class JobShell(Pane):
    """An interactive shell with job control in the pane; commands are typed
    into it. Its prompt and job messages go to the pane's stderr file."""

    PROMPT = "job-shell$ "

    def __init__(self, cwd):
        super().__init__(["sh", "-i"], cwd=cwd, env={"PS1": self.PROMPT})

    def prompts(self):
        return self.stderr().count(self.PROMPT)

    def wait_prompt(self, count):
        if wait_until(lambda: self.prompts() >= count) is None:
            raise AssertionError("no prompt %d; stderr: %r" % (count, self.stderr()))

    def run(self, command):
        self.send_text(command)
        self.send("Enter")

    def job_pid(self):
        """The process the shell runs in the foreground (the one child)."""
        shell = self.pid()
        path = f"/proc/{shell}/task/{shell}/children"

        def children():
            with open(path) as f:
                return f.read().split()

        text = wait_until(children)
        if not text or len(text) != 1:
            raise AssertionError("shell children: %r" % text)
        return int(text[0])


class Suspend(unittest.TestCase):
    """Ctrl-Z and kill -TSTP give the terminal back to the shell and stop;
    fg takes it again, draws the whole page and the edit goes on."""

    # name, how the editor is stopped
    STOPS = [
        ("Ctrl-Z", lambda shell, pid: shell.send("C-z")),
        ("kill -TSTP", lambda shell, pid: os.kill(pid, signal.SIGTSTP)),
    ]

    def setUp(self):
        self.work = sample_dir()
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def start_typing(self, shell):
        """Start the editor from the shell and type into "Health"; return
        its pid."""
        shell.wait_prompt(1)
        self.shell_modes = shell.tty_modes()
        shell.run(editor_bin())
        shell.wait_text(TITLE)
        pid = shell.job_pid()
        self.value = type_into_health(shell)
        self.page = shell.capture()
        self.cursor = shell.pane_flag("cursor_flag")
        return pid

    def assert_given_back(self, shell, pid):
        stopped = wait_until(lambda: proc_state(pid) == "T" and
                             shell.pane_flag("alternate_on") == "0")
        self.assertTrue(stopped, "the editor did not stop or kept the screen")
        self.assertEqual(shell.pane_flag("cursor_flag"), "1")
        self.assertEqual(shell.pane_flag("keypad_flag"), "0")
        self.assertEqual(shell.tty_modes(), self.shell_modes)
        self.assertNotIn("Basic stats", shell.capture())

    def fg_and_finish(self, shell):
        shell.wait_prompt(2)
        shell.run("fg")
        # The whole page again, the number still being typed.
        shell.wait_screen(lambda s: s == self.page)
        self.assertEqual(shell.pane_flag("cursor_flag"), self.cursor)
        shell.send_text("3")
        shell.send("Enter")
        shell.wait_screen(lambda s: word_at(s, *HEALTH) == self.value + "73")
        shell.send("q")
        shell.wait_prompt(3)
        shell.run("echo status=$?")
        shell.wait_text("status=0")
        self.assertEqual(shell.tty_modes(), self.shell_modes)

    def test_stop_and_fg(self):
        for name, stop in self.STOPS:
            # Each in a directory of its own: the edit a sitting quits with
            # stays in its journal, which the next start would offer.
            work = sample_dir()
            self.addCleanup(shutil.rmtree, work, ignore_errors=True)
            with self.subTest(stop=name), JobShell(work) as shell:
                pid = self.start_typing(shell)
                stop(shell, pid)
                self.assert_given_back(shell, pid)
                self.fg_and_finish(shell)

    def test_continued_in_the_background_waits_for_fg(self):
        # kill -CONT while the shell holds the terminal: the editor must not
        # take it back and draw over the shell; it stops again until fg.
        with JobShell(self.work) as shell:
            pid = self.start_typing(shell)
            os.kill(pid, signal.SIGTSTP)
            self.assert_given_back(shell, pid)
            switches = context_switches(pid)
            os.kill(pid, signal.SIGCONT)
            # It ran, and stopped again by itself.
            stopped_again = wait_until(lambda: context_switches(pid) > switches and
                                       proc_state(pid) == "T")
            self.assertTrue(stopped_again, "the editor did not stop again")
            self.assertEqual(shell.pane_flag("alternate_on"), "0")
            self.assertEqual(shell.tty_modes(), self.shell_modes)
            self.assertNotIn("Basic stats", shell.capture())
            self.fg_and_finish(shell)


class Repaint(unittest.TestCase):
    """Whatever was written over the page from outside disappears on Ctrl-L,
    on Ctrl-G, and when a stopped editor is continued; the state the editor
    was in stays."""

    # Output that also leaves the alternate screen and shows the cursor.
    MODES_TOO = b"\x1b[?1049l\x1b[?25h" + GARBAGE

    # name, the editor's state, what is written, what repaints (a key, or
    # SIGCONT after SIGSTOP)
    CASES = [
        ("Ctrl-L while typing a number", "typing", GARBAGE, "C-l"),
        ("Ctrl-G while typing a number", "typing", GARBAGE, "C-g"),
        ("Ctrl-L with a list open", "list", GARBAGE, "C-l"),
        ("Ctrl-G with a list open", "list", GARBAGE, "C-g"),
        ("Ctrl-G after the screen modes were changed", "list", MODES_TOO, "C-g"),
        ("SIGSTOP, then SIGCONT, while typing", "typing", MODES_TOO, signal.SIGCONT),
    ]

    def spoil_and_repaint(self, pane, garbage, how):
        if how == signal.SIGCONT:
            # SIGSTOP cannot be caught: the terminal stays as it was, and
            # only SIGCONT tells the editor that anything happened.
            pid = pane.pid()
            os.kill(pid, signal.SIGSTOP)
            self.assertTrue(wait_until(lambda: proc_state(pid) == "T"))
            write_to_terminal(pane, garbage)
            pane.wait_text("more garbage")
            os.kill(pid, signal.SIGCONT)
        else:
            write_to_terminal(pane, garbage)
            pane.wait_text("more garbage")
            pane.send(how)

    def test_whole_screen_drawn_again(self):
        for name, state, garbage, how in self.CASES:
            work = sample_dir()
            self.addCleanup(shutil.rmtree, work, ignore_errors=True)
            with self.subTest(case=name), Pane([editor_bin()], cwd=work) as pane:
                pane.wait_text(TITLE)
                if state == "typing":
                    value = type_into_health(pane)
                else:
                    open_job_list(pane)
                page = pane.capture()
                cursor = pane.pane_flag("cursor_flag")
                self.spoil_and_repaint(pane, garbage, how)
                pane.wait_screen(lambda s: s == page)
                self.assertEqual(pane.pane_flag("alternate_on"), "1")
                self.assertEqual(pane.pane_flag("cursor_flag"), cursor)
                if state == "typing":
                    pane.send_text("3")
                    pane.send("Enter")
                    pane.wait_screen(lambda s: word_at(s, *HEALTH) == value + "73")
                else:
                    pane.send("Down", "Enter")
                    pane.wait_screen(lambda s: word_at(s, 23, 2) == "Tunnel")
                pane.send("q")
                self.assertEqual(pane.wait_exit(), 0)


class IncompleteSequence(unittest.TestCase):
    def test_key_after_an_incomplete_sequence_acts(self):
        work = sample_dir()
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        for prefix in (b"\x1b[", b"\x1bO", b"\x1b[1;"):
            with self.subTest(prefix=prefix), Pane([editor_bin()], cwd=work) as pane:
                pane.wait_text(TITLE)
                pane.send_bytes(prefix)
                # The next key comes later than a sequence's bytes would
                # (50 ms): that is the input this case is about.
                time.sleep(0.3)
                pane.send("q")
                self.assertEqual(pane.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
