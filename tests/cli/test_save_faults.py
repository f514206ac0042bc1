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
        r = subprocess.run([self.tool_for_others(), "set", "-f", "creature.txt", HEALTH + "=1"], cwd=self.dir, capture_output=True,
                           timeout=TIMEOUT, user=65534, group=65534)  # nobody
        self.assertEqual(r.returncode, 7, r.stderr)
        self.assertIn(b"Can't", r.stderr)
        self.assertEqual(read(self.path("creature.new")), b"daemon's tuning\n")
        self.assertEqual(read(self.path("creature.new~")), b"my backup\n")
        self.assertEqual(set(os.listdir(self.dir)), KEPT)

    @unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs two users: run as root")
    def test_a_link_another_user_planted_in_a_sticky_directory_is_refused(self):
        # nobody plants conflicts.patch in the shared directory, a link to a
        # file of the user who merges there (root or daemon); the merge's
        # --conflicts names it. The file it points to is left as it was.
        os.chmod(self.dir, 0o1777)
        tool = self.tool_for_others()
        for user in (0, 1):
            with self.subTest(user=user):
                home = tempfile.mkdtemp(prefix="tool-victim-")
                self.addCleanup(shutil.rmtree, home, True)
                os.chmod(home, 0o755)
                target = os.path.join(home, "precious")
                with open(target, "wb") as f:
                    f.write(b"precious\n")
                os.chown(target, user, user)
                with open(self.path("creature.txt"), "wb") as f:
                    f.write(sample())
                os.chmod(self.path("creature.txt"), 0o644)
                link = self.path("conflicts.patch")
                if os.path.lexists(link):
                    os.unlink(link)
                os.symlink(target, link)
                os.chown(link, 65534, 65534, follow_symlinks=False)
                r = subprocess.run([tool, "merge", "creature.txt", "creature.txt", "creature.txt", "-o", "-",
                                    "--conflicts", "conflicts.patch"], cwd=self.dir, capture_output=True,
                                   timeout=TIMEOUT, user=user, group=user)
                self.assertEqual((r.returncode, r.stderr.decode()), (7, "creature-tool: Can't write conflicts.patch: "
                                 "a symbolic link of another user in a sticky directory, left as it is\n"))
                self.assertEqual(os.readlink(link), target)
                self.assertEqual(read(target), b"precious\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["conflicts.patch", "creature.txt"])

    def tool_for_others(self):
        """A copy of the tool that other users may run: the build tree may be
        closed to them."""
        bindir = tempfile.mkdtemp(prefix="tool-bin-")
        self.addCleanup(shutil.rmtree, bindir, True)
        os.chmod(bindir, 0o755)
        tool = os.path.join(bindir, "creature-tool")
        shutil.copy2(tool_bin(), tool)
        os.chmod(tool, 0o755)
        return tool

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
