"""Saves that race: two creature-tool runs saving into one directory at the
same moment, over and over. Each run sets another value of the tuning in
creature.new; saves take turns, so after every round creature.new holds the
later save and creature.new~ the earlier one, and no temporary file is left."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_common import HEALTH, TIMEOUT, tool_bin  # noqa: E402

ROUNDS = 200


class ConcurrentSaves(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tool-race-")
        self.addCleanup(shutil.rmtree, self.dir, True)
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


if __name__ == "__main__":
    unittest.main()
