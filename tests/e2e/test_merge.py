"""--merge in the real program, driven by git mergetool in a real terminal:
a value conflict left by git merge is decided on the pages (< ours on one,
> theirs on the other), saved, and git records the resolution."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import HEIGHT, START_TIMEOUT, STEP_TIMEOUT, editor_bin, sample_bytes  # noqa: E402
from editor import tool_bin  # noqa: E402
from harness import Pane, wait_until  # noqa: E402

HEALTH = "creature-variables/basic-stats-for-wizard/health"
STRENGTH = "creature-variables/basic-stats-for-wizard/strength"


class MergeTool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="e2e-merge-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.repo = os.path.join(self.dir, "repo")
        os.mkdir(self.repo)
        # Nothing of the user's own git set-up.
        self.env = dict(os.environ, HOME=self.dir, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="t",
                        GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
                        GIT_COMMITTER_EMAIL="t@example.org", LC_ALL="C.UTF-8")

    def run_in(self, args, status=0):
        r = subprocess.run(args, cwd=self.repo, env=self.env, capture_output=True, timeout=60)
        if status is not None:
            self.assertEqual(r.returncode, status, (args, r.stdout, r.stderr))
        return r

    def set_and_commit(self, message, *settings):
        self.run_in([tool_bin(), "set", *settings])
        self.run_in([tool_bin(), "adopt"])
        self.run_in(["git", "commit", "-q", "-am", message])

    def value(self, path):
        return self.run_in([tool_bin(), "-f", "creature.txt", "get", path]).stdout.decode().strip()

    def test_mergetool_decides_each_conflict_on_the_pages(self):
        self.run_in(["git", "init", "-q", "-b", "main"])
        self.run_in([tool_bin(), "git-setup"])
        with open(os.path.join(self.repo, "creature.txt"), "wb") as f:
            f.write(sample_bytes())
        self.run_in(["git", "add", "-A"])
        self.run_in(["git", "commit", "-q", "-m", "base"])
        self.run_in(["git", "checkout", "-q", "-b", "side"])
        self.set_and_commit("theirs", HEALTH + "=700", STRENGTH + "=70")
        self.run_in(["git", "checkout", "-q", "main"])
        self.set_and_commit("ours", HEALTH + "=600", STRENGTH + "=60")
        self.run_in(["git", "merge", "-q", "side"], status=1)
        self.assertEqual(self.run_in(["git", "diff", "--name-only", "--diff-filter=U"]).stdout, b"creature.txt\n")

        with Pane(["git", "mergetool", "--no-prompt"], cwd=self.repo, env={
                "HOME": self.dir, "GIT_CONFIG_NOSYSTEM": "1", "LC_ALL": "C.UTF-8"}) as pane:
            def last(screen):
                rows = screen.split("\n")
                return rows[HEIGHT - 1].rstrip() if len(rows) >= HEIGHT else ""
            pane.wait_screen(lambda s: last(s) == "2 conflicts; ] goes to the first, < takes ours, > theirs",
                             timeout=START_TIMEOUT)
            pane.send("]")
            screen = pane.wait_screen(lambda s: last(s).startswith("Conflict 1 of 2; "), timeout=STEP_TIMEOUT)
            self.assertRegex(last(screen), "^Conflict 1 of 2; base [0-9]+ \u00b7 ours 600 \u00b7 theirs 700$")
            # Marked on the page, not by colour alone.
            self.assertIn("!600", screen)
            pane.send("<")
            pane.wait_screen(lambda s: last(s).startswith("1 conflict left"), timeout=STEP_TIMEOUT)
            pane.send("]")
            pane.wait_screen(lambda s: "Conflict 2 of 2" in last(s) and "theirs 70" in last(s), timeout=STEP_TIMEOUT)
            pane.send(">")
            pane.wait_screen(lambda s: last(s).startswith("No conflicts left; s saves "), timeout=STEP_TIMEOUT)
            pane.send("s")
            pane.wait_screen(lambda s: last(s).startswith("Saved "), timeout=STEP_TIMEOUT)
            pane.send("q")
            self.assertEqual(pane.wait_exit(timeout=START_TIMEOUT), 0)

        self.assertEqual(self.run_in(["git", "diff", "--name-only", "--diff-filter=U"]).stdout, b"")
        self.run_in(["git", "commit", "-q", "--no-edit"])
        self.assertEqual(self.value(HEALTH), "600")
        self.assertEqual(self.value(STRENGTH), "70")
        # Only what git keeps: no backup of the editor's, no journal.
        left = self.run_in(["git", "status", "--porcelain", "--ignored"]).stdout.decode()
        self.assertNotIn("~", left.replace("creature.txt.orig", ""))


if __name__ == "__main__":
    unittest.main()
