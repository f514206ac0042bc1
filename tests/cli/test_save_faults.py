"""Saves that fail or are killed, with the real creature-tool: a save that
cannot replace another user's creature.new in a shared sticky directory
changes neither creature.new nor creature.new~; a save killed at random
moments leaves creature.new whole, and the next save leaves no stray file."""

import os
import random
import shutil
import signal
import subprocess
import tempfile
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_common import HEALTH, TIMEOUT, tool_bin  # noqa: E402
from cli_common import sample_bytes as sample  # noqa: E402

KEPT = {"creature.txt", "creature.new", "creature.new~"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


class SaveFaults(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tool-save-faults-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def tool(self, *args, **kw):
        return subprocess.run([tool_bin(), *args], cwd=self.dir, capture_output=True, timeout=TIMEOUT, **kw)

    @unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs two users: run as root")
    def test_another_users_file_in_a_sticky_directory_is_left_as_it_was(self):
        os.chmod(self.dir, 0o1777)
        with open(self.path("creature.txt"), "wb") as f:
            f.write(sample())
        os.chmod(self.path("creature.txt"), 0o644)
        # creature.new is daemon's; creature.new~ the user's own, which the
        # save could replace, but must not when creature.new stays.
        for name, text, owner in (("creature.new", b"daemon's tuning\n", 1), ("creature.new~", b"my backup\n", 65534)):
            with open(self.path(name), "wb") as f:
                f.write(text)
            os.chown(self.path(name), owner, owner)
            os.chmod(self.path(name), 0o644)
        # The build tree may be closed to other users: nobody runs a copy.
        bindir = tempfile.mkdtemp(prefix="tool-bin-")
        self.addCleanup(shutil.rmtree, bindir, True)
        os.chmod(bindir, 0o755)
        tool = os.path.join(bindir, "creature-tool")
        shutil.copy2(tool_bin(), tool)
        os.chmod(tool, 0o755)
        r = subprocess.run([tool, "set", "-f", "creature.txt", HEALTH + "=1"], cwd=self.dir, capture_output=True,
                           timeout=TIMEOUT, user=65534, group=65534)  # nobody
        self.assertEqual(r.returncode, 7, r.stderr)
        self.assertIn(b"Can't", r.stderr)
        self.assertEqual(read(self.path("creature.new")), b"daemon's tuning\n")
        self.assertEqual(read(self.path("creature.new~")), b"my backup\n")
        self.assertEqual(set(os.listdir(self.dir)), KEPT)

    def test_a_save_killed_at_any_moment_leaves_creature_new_whole(self):
        # Large enough that a save takes a while: the sample many times over.
        big = sample() * 400
        with open(self.path("creature.txt"), "wb") as f:
            f.write(big)
        first = self.tool("set", "-f", "creature.txt", HEALTH + "=1")
        self.assertEqual(first.returncode, 0, first.stderr)
        wholes = {read(self.path("creature.new"))}
        rng = random.Random(7)
        for r in range(20):
            value = 100 + r
            p = subprocess.Popen([tool_bin(), "set", "-f", "creature.txt", "%s=%d" % (HEALTH, value)], cwd=self.dir,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, 0.05))
            p.send_signal(signal.SIGKILL)
            p.wait(timeout=TIMEOUT)
            now = read(self.path("creature.new"))
            if now not in wholes:
                # The new file, whole: it reads back as the value set.
                got = self.tool("get", "-f", "creature.new", HEALTH)
                self.assertEqual(got.stdout.strip(), str(value).encode(), "round %d: creature.new is not whole" % r)
                wholes.add(now)
            # The next save removes whatever the killed one left.
            again = self.tool("set", "-f", "creature.txt", HEALTH + "=1")
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(set(os.listdir(self.dir)) - KEPT, set(), "round %d left a stray file" % r)
            wholes.add(read(self.path("creature.new")))


if __name__ == "__main__":
    unittest.main()
