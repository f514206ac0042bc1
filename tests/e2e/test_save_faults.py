"""A save that cannot be written: the editor shows why in a popup and keeps
running with every edit, the old creature.new stays as it was, no temporary
file is left behind, and once the cause is gone the next save writes all
the edits."""

import errno
import os
import shutil
import subprocess
import unittest

import harness
from editor import STEP_TIMEOUT, EditorTest, editor_bin
from harness import wait_until

PREVIOUS = b"an earlier save\r\n"
NOBODY = 65534


def as_nobody(argv):
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv


def unprivileged(test, argv, readable):
    """argv as it must run for a read-only directory to hold: as it is, or,
    where the tests run as root (whom a read-only directory does not stop),
    as an unprivileged user; the test is skipped where that user cannot run
    the editor or read the file readable."""
    if os.geteuid() != 0:
        return argv
    if shutil.which("setpriv") is None:
        test.skipTest("running as root and setpriv is missing")
    probe = subprocess.run(as_nobody(["test", "-x", editor_bin(), "-a", "-r", readable]))
    if probe.returncode != 0:
        test.skipTest("running as root and user %d cannot run the editor here" % NOBODY)
    return as_nobody(argv)


class SaveFaults(EditorTest):
    def fails_then_recovers(self, argv, reason, remove_cause, old_new):
        """old_new: what creature.new is before the first save (bytes, or
        None for a directory of that name)."""
        ed = self.editor(argv=argv)
        ed.open_creature(0)
        first = ed.append_digit(2, "1")
        listing = self.dir.listing()

        ed.key("s")
        screen = ed.wait_text("Save failed")
        self.assertIn(" Save failed ", ed.row(10, screen))
        self.assertIn(os.strerror(reason), ed.row(12, screen))
        self.assertIsNone(ed.status(), "the editor ended on a failed save")
        self.assertEqual(self.dir.listing(), listing, "a temporary file was left behind")
        if old_new is None:
            self.assertTrue(os.path.isdir(self.dir.file("creature.new")))
        else:
            self.assertEqual(self.dir.read("creature.new"), old_new)

        # The popup stays until the next key, and that key does nothing else:
        # not even q quits.
        ed.key("q")
        ed.wait_screen(lambda s: "Save failed" not in s and
                       ed.title(s) == "Basic stats for Wizard")
        self.assertTrue(harness.process_alive(ed.pid()))

        ed.key("Down")
        second = ed.append_digit(3, "2")
        remove_cause(ed)
        ed.key("s")
        path = self.dir.file("creature.new")

        def written():
            if not os.path.isfile(path):
                return None
            data = self.dir.read("creature.new")
            return data if data != old_new else None

        saved = wait_until(written, STEP_TIMEOUT)
        self.assertIsNotNone(saved, "no save after the cause was removed: %s" % self.dir.listing())
        self.assertOnlyChanged(saved, {5: first, 8: second})
        if old_new is None:
            self.assertEqual(self.dir.listing(), ["creature.new", "creature.txt"])
        else:
            # The file it replaced was not this run's: it is kept.
            self.assertEqual(self.dir.listing(), ["creature.new", "creature.new~", "creature.txt"])
            self.assertEqual(self.dir.read("creature.new~"), old_new)
        self.assertEqual(ed.quit(), 0)

    def test_directory_named_creature_new(self):
        os.mkdir(self.dir.file("creature.new"))
        self.dir.write(os.path.join("creature.new", "keep"), PREVIOUS)

        def remove(_):
            self.assertEqual(os.listdir(self.dir.file("creature.new")), ["keep"])
            shutil.rmtree(self.dir.file("creature.new"))

        self.fails_then_recovers(None, errno.EISDIR, remove, None)

    def test_read_only_directory(self):
        self.dir.write("creature.new", PREVIOUS)
        os.chmod(self.dir.path, 0o555)
        argv = unprivileged(self, [editor_bin()], self.dir.file("creature.txt"))

        def remove(_):
            os.chmod(self.dir.path, 0o777)

        self.fails_then_recovers(argv, errno.EACCES, remove, PREVIOUS)

    def test_write_fails_part_way(self):
        if shutil.which("prlimit") is None:
            self.skipTest("prlimit is missing: the limit could not be lifted again")
        self.dir.write("creature.new", PREVIOUS)
        # Four blocks are far less than the file: the write stops part way.
        # Only the soft limit, so that it can be lifted again without privilege.
        argv = ["sh", "-c", 'trap "" XFSZ; ulimit -S -f 4; exec "$0"', editor_bin()]

        def remove(ed):
            subprocess.run(["prlimit", "--pid", str(ed.pid()), "--fsize=unlimited"], check=True)

        self.fails_then_recovers(argv, errno.EFBIG, remove, PREVIOUS)

    def test_resized_window_keeps_the_popup(self):
        # A resize is no key: the reason must not vanish unseen. The popup is
        # drawn again, centred for each new size, until a real key comes.
        os.mkdir(self.dir.file("creature.new"))
        ed = self.editor()
        ed.key("s")
        ed.wait_text("Save failed")
        reason = os.strerror(errno.EISDIR)
        for cols, rows in ((100, 30), (60, 16)):
            with self.subTest(size="%dx%d" % (cols, rows)):
                ed.resize(cols, rows)
                # Two lines of text: the reason and "w: save elsewhere".
                top = (rows - 5) // 2
                screen = ed.wait_screen(
                    lambda s: " Save failed " in ed.row(top, s) and reason in ed.row(top + 2, s))
                row = ed.row(top, screen)
                self.assertEqual(row.index(" Save failed "), (cols - len("Save failed") - 2) // 2, row)
                self.assertEqual(screen.count("Save failed"), 1, screen)
                self.assertEqual(ed.title(screen), "Gravomir creatures.txt editor")
        # The first real key only closes it; q then quits.
        ed.key("q")
        ed.wait_screen(lambda s: "Save failed" not in s and
                       ed.title(s) == "Gravomir creatures.txt editor")
        self.assertTrue(harness.process_alive(ed.pid()))
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
