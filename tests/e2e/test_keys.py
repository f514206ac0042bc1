"""get_key in a real terminal: what each key arrives as.

The key probe logs every code get_key returns; each case sends keys to it
in a tmux pane and compares the codes. A marker key after each case shows
that nothing extra arrived and nothing was swallowed.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import KeyProbe, stty_modes  # noqa: E402

MARKER = ord("x")


def keys(*names):
    return lambda pane: pane.send(*names)


def raw(data):
    return lambda pane: pane.send_bytes(data)


def text(s):
    return lambda pane: pane.send_text(s)


# name, [(what is sent, codes it gives), ...]. Between the steps of one case
# the probe has logged the codes so far and 200 ms have passed.
KEY_CASES = [
    ("lone Esc", [(keys("Escape"), [27])]),
    ("Up after a lone Esc is not lost", [(keys("Escape"), [27]), (keys("Up"), [257])]),
    ("Escs sent at once are each an Esc", [(raw(b"\x1b\x1b"), [27, 27]), (raw(b"\x1b\x1b\x1b"), [27, 27, 27])]),
    ("an arrow right after an Esc", [(raw(b"\x1b\x1b[A"), [27, 257])]),
    ("arrows", [(keys("Up", "Down", "Left", "Right"), [257, 258, 259, 260])]),
    ("arrows in application mode", [(raw(b"\x1bOA\x1bOB"), [257, 258])]),
    ("page up and down", [(keys("PPage", "NPage"), [261, 262])]),
    ("Home and End as tmux sends them", [(keys("Home", "End"), [263, 264])]),
    ("Home and End ESC [ 1~ / 4~", [(raw(b"\x1b[1~\x1b[4~"), [263, 264])]),
    ("Home and End ESC [ 7~ / 8~", [(raw(b"\x1b[7~\x1b[8~"), [263, 264])]),
    ("Home and End ESC [ H / F", [(raw(b"\x1b[H\x1b[F"), [263, 264])]),
    ("Home and End ESC O H / F", [(raw(b"\x1bOH\x1bOF"), [263, 264])]),
    ("Backspace is DEL", [(keys("BSpace"), [127])]),
    ("Ctrl-H stays itself", [(keys("C-h"), [8])]),
    ("Delete", [(keys("DC"), [275])]),
    ("Enter", [(keys("Enter"), [13])]),
    ("Ctrl-S and Ctrl-Q with flow control off", [(keys("C-s", "C-q"), [19, 17])]),
    ("Ctrl-C is a plain key", [(keys("C-c"), [3])]),
    ("minus and digits", [(text("-09"), [45, 48, 57])]),
    ("Ctrl-G, then keys read normally",
     [(keys("C-g"), [7]), (keys("C-g"), [7]), (text("ab"), [97, 98])]),
    ("unmapped sequence is one code", [(raw(b"\x1b[99~"), [65535])]),
    # Dropped after the same wait as a lone Esc; the key after it is a key.
    ("incomplete sequence, then a key",
     [(raw(b"\x1b["), [65535]), (text("a"), [97])]),
    ("incomplete sequence after a lone Esc",
     [(keys("Escape"), [27]), (raw(b"\x1bO"), [65535]), (keys("Up"), [257])]),
    # No shell with job control around the probe: the stop is dropped and
    # the terminal taken again at once, answered as a screen event.
    ("Ctrl-Z without job control", [(keys("C-z"), [65535]), (text("a"), [97])]),
]


class KeyCodes(unittest.TestCase):
    def run_cases(self, term):
        with KeyProbe(term=term) as probe:
            probe.wait_ready()
            for name, steps in KEY_CASES:
                with self.subTest(term=term, case=name):
                    start = len(probe.codes())
                    expected = []
                    for i, (send, codes) in enumerate(steps):
                        if i > 0:
                            probe.wait_codes(start + len(expected), timeout=3)
                            time.sleep(0.2)
                        send(probe)
                        expected += codes
                    probe.wait_codes(start + len(expected), timeout=3)
                    probe.send_text(chr(MARKER))
                    got = probe.wait_codes(start + len(expected) + 1, timeout=3)
                    got = got[start:]
                    if MARKER in got:
                        got = got[:got.index(MARKER)]
                    in_step = got == expected
                    self.assertEqual(got, expected)
                if not in_step:
                    break  # the later cases would read this one's leftovers
            probe.send_text("q")
            self.assertEqual(probe.wait_exit(), 0)
            modes = stty_modes(probe.stty_after())
            for flag in ("icanon", "echo", "ixon", "opost"):
                self.assertIn(flag, modes)

    def test_tmux_256color(self):
        self.run_cases("tmux-256color")

    def test_xterm(self):
        self.run_cases("xterm")


class TypedAhead(unittest.TestCase):
    """The keypad's key table is made at the first read of a key, after the
    first frame: keys typed before then wait in the terminal and are read
    with the whole table, the extra forms of Home and End included."""

    def test_home_and_end_typed_before_the_first_read(self):
        sends = [("tmux's Home and End", keys("Home", "End")),
                 ("ESC [ 1~ / 4~", raw(b"\x1b[1~\x1b[4~")),
                 ("ESC O H / F", raw(b"\x1bOH\x1bOF"))]
        for term in ("tmux-256color", "xterm"):
            for name, send in sends:
                with self.subTest(term=term, keys=name), KeyProbe(term=term, typed_ahead=True) as probe:
                    probe.wait_ready()
                    send(probe)
                    probe.send_text(chr(MARKER))
                    self.assertEqual(probe.wait_codes(3, timeout=3)[:3], [263, 264, MARKER])
                    probe.send_text("q")
                    self.assertEqual(probe.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
