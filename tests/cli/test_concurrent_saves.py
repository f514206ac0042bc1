"""Saves that race: creature-tool runs saving into one directory at the
same moment, over and over. Two runs that save creature.txt's values with
one change each take turns, so after every round creature.new holds the
later save and creature.new~ the earlier one, and no temporary file is left.
Writers of the tuning itself (set and apply without -f, each changing
another value) read and replace creature.new in one turn of the directory's
lock, so every change of every round is in creature.new at its end. A save
killed while it waits for the lock leaves nothing."""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_common import HEALTH, TIMEOUT, tool_bin  # noqa: E402

ROUNDS = 200

# Writers of the tuning at once, and rounds: the whole table takes about
# 20 s on two loaded cores.
WRITERS = [(2, 20), (4, 20), (8, 20), (16, 20)]
# The values they change, one a writer: numbers of the wizard that take 1 to 99.
WIZARD = "creature-variables/basic-stats-for-wizard/"
VALUES = [WIZARD + name for name in (
    "health", "strength", "armour", "dexterity", "fear", "defence", "luck", "pay", "recovery", "visual-range",
    "max-angle-change", "eye-height", "size-xy", "size-yz", "thing-size-xy", "thing-size-yz")]
LOCK_MESSAGE = b"holds the directory's lock"


def wait_for(what, timeout=TIMEOUT):
    """Polls what() until it is true, within a generous time."""
    deadline = time.monotonic() + timeout
    while not what():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting")
        time.sleep(0.01)


class ConcurrentSaves(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tool-race-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.patches = tempfile.mkdtemp(prefix="tool-race-patches-")
        self.addCleanup(shutil.rmtree, self.patches, True)
        shutil.copy(os.path.join(os.environ["REPO_DIR"], "examples", "creature.txt"),
                    os.path.join(self.dir, "creature.txt"))

    def value_in(self, name):
        out = subprocess.run([tool_bin(), "get", "-f", name, HEALTH], cwd=self.dir, capture_output=True,
                             text=True, timeout=TIMEOUT)
        self.assertEqual(out.returncode, 0, out.stderr)
        return int(out.stdout)

    def test_two_saves_at_once_lose_nothing(self):
        for r in range(ROUNDS):
            a, b = 10000 + 2 * r, 10001 + 2 * r
            runs = [subprocess.Popen([tool_bin(), "set", "-f", "creature.txt", "%s=%d" % (HEALTH, v)],
                                     cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    for v in (a, b)]
            for p in runs:
                _, err = p.communicate(timeout=TIMEOUT)
                self.assertEqual(p.returncode, 0, "round %d: %s" % (r, err.decode(errors="replace")))
            now, kept = self.value_in("creature.new"), self.value_in("creature.new~")
            self.assertEqual({now, kept}, {a, b}, "round %d: one save was lost" % r)
            left = sorted(set(os.listdir(self.dir)) - {"creature.txt", "creature.new", "creature.new~"})
            self.assertEqual(left, [], "round %d left files behind" % r)

    def writer(self, k, value):
        """Writer k of the tuning: set on even k, apply of a patch file on odd."""
        setting = "%s=%d" % (VALUES[k], value)
        if k % 2 == 0:
            args = ["set", setting]
        else:
            patch = os.path.join(self.patches, "%d.patch" % k)
            with open(patch, "w") as f:
                f.write(setting.replace("=", " = ") + "\n")
            args = ["apply", patch]
        return subprocess.Popen([tool_bin(), *args], cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def tuning_values(self):
        out = subprocess.run([tool_bin(), "list", "-f", "creature.new", WIZARD], cwd=self.dir, capture_output=True,
                             text=True, timeout=TIMEOUT)
        self.assertEqual(out.returncode, 0, out.stderr)
        return dict(line.split(" = ", 1) for line in out.stdout.splitlines())

    def test_writers_of_the_tuning_at_once_keep_every_change(self):
        for writers, rounds in WRITERS:
            with self.subTest(writers=writers):
                for name in ("creature.new", "creature.new~"):
                    if os.path.exists(os.path.join(self.dir, name)):
                        os.unlink(os.path.join(self.dir, name))
                for r in range(rounds):
                    value = r + 1  # each round changes every value
                    runs = [self.writer(k, value) for k in range(writers)]
                    ok = []
                    for k, p in enumerate(runs):
                        _, err = p.communicate(timeout=TIMEOUT)
                        if p.returncode == 0:
                            self.assertEqual(err, b"", "round %d, writer %d" % (r, k))
                            ok.append(k)
                        else:
                            # A writer that gives up says why and writes nothing.
                            self.assertEqual(p.returncode, 7, err)
                            self.assertIn(LOCK_MESSAGE, err)
                    now = self.tuning_values()
                    for k in range(writers):
                        held = now[VALUES[k]] == str(value)
                        self.assertEqual(held, k in ok, "round %d: writer %d's %s is %s" %
                                         (r, k, VALUES[k], now[VALUES[k]]))
                    left = sorted(set(os.listdir(self.dir)) - {"creature.txt", "creature.new", "creature.new~"})
                    self.assertEqual(left, [], "round %d left files behind" % r)

    def test_a_save_killed_while_it_waits_for_the_lock_leaves_nothing(self):
        # The tuning of a run before, and the directory's lock held here, as
        # by a save in progress; writers of each kind wait for it and are killed.
        first = subprocess.run([tool_bin(), "set", VALUES[0] + "=1"], cwd=self.dir, capture_output=True,
                               timeout=TIMEOUT)
        self.assertEqual(first.returncode, 0, first.stderr)
        before = sorted(os.listdir(self.dir))
        with open(os.path.join(self.dir, "creature.new"), "rb") as f:
            tuning = f.read()
        cases = [
            ("set", ["set", VALUES[1] + "=2"]),
            ("set -f creature.txt", ["set", "-f", "creature.txt", VALUES[1] + "=2"]),
            ("merge over OURS", ["merge", "creature.txt", "creature.new", "creature.txt", "-o", "creature.new"]),
            ("merge --conflicts", ["merge", "creature.txt", "creature.new", "creature.txt", "-o", "-",
                                   "--conflicts", "conflicts.patch"]),
        ]
        for sig in (signal.SIGKILL, signal.SIGTERM):
            for name, args in cases:
                with self.subTest(signal=sig.name, run=name):
                    fd = os.open(self.dir, os.O_RDONLY | os.O_DIRECTORY)
                    try:
                        fcntl.flock(fd, fcntl.LOCK_EX)
                        p = subprocess.Popen([tool_bin(), *args], cwd=self.dir, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                        wait_for(lambda: self.waiting_for_lock(p.pid))
                        p.send_signal(sig)
                        p.wait(timeout=TIMEOUT)
                    finally:
                        os.close(fd)
                    self.assertEqual(sorted(os.listdir(self.dir)), before)
                    with open(os.path.join(self.dir, "creature.new"), "rb") as f:
                        self.assertEqual(f.read(), tuning)

    def waiting_for_lock(self, pid):
        """Whether run pid has the directory open and sleeps between tries of its lock."""
        fds = "/proc/%d/fd" % pid
        try:
            has_dir = any(os.readlink(os.path.join(fds, f)) == os.path.realpath(self.dir) for f in os.listdir(fds))
            with open("/proc/%d/wchan" % pid) as f:
                wchan = f.read()
        except OSError:
            return False
        return has_dir and ("nanosleep" in wchan or wchan == "0")


if __name__ == "__main__":
    unittest.main()
