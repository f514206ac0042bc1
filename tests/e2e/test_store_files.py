"""creature.txt that cannot be a creature file, and a save killed part way:
the editor refuses the one at once, and the other leaves no temporary file
and a creature.new that is either the old one or the new one, whole."""

import os
import signal
import unittest

from editor import START_TIMEOUT, EditorTest, sample_bytes
from harness import wait_until

REFUSED = "Can't read creature.txt: not a regular file\n"
EARLIER = b"an earlier save\r\n"
TEMP_PREFIX = "creature.new.tmp-"
BACKUP = "creature.new~"


def unnamed_files_work(path):
    """Whether the file system of path makes files without a name (O_TMPFILE)."""
    try:
        fd = os.open(path, os.O_TMPFILE | os.O_WRONLY, 0o600)
    except (AttributeError, OSError):
        return False
    os.close(fd)
    return True


class NotARegularFile(EditorTest):
    def fixture(self):
        return False

    def test_refused_at_once_unread(self):
        # A FIFO with no writer would block the open or the read for ever; a
        # device would be read until memory or the size limit runs out.
        cases = [
            ("fifo", os.mkfifo),
            ("dev_zero", lambda path: os.symlink("/dev/zero", path)),
            ("dev_urandom", lambda path: os.symlink("/dev/urandom", path)),
        ]
        path = self.dir.file("creature.txt")
        for name, make in cases:
            with self.subTest(name):
                if os.path.lexists(path):
                    os.remove(path)
                make(path)
                ed = self.editor(start=False)
                ed.start()
                self.assertEqual(ed.wait_exit(timeout=START_TIMEOUT), 1)
                self.assertEqual(ed.stderr(), REFUSED)
                self.assertEqual(ed.stty_after(), ed.stty_before())
                self.assertEqual(self.dir.listing(), ["creature.txt"])
                ed.close()


class KilledSave(EditorTest):
    def fixture(self):
        # About 100 MB: copies of the sample, so that writing it lasts.
        sample = sample_bytes()
        return sample * (100 * 1000 * 1000 // len(sample) + 1)

    def temp_fd(self, pid):
        """The path of the save's temporary file held open by pid, or None."""
        fds = "/proc/%d/fd" % pid
        try:
            names = os.listdir(fds)
        except OSError:
            return None
        for fd in names:
            try:
                target = os.readlink(os.path.join(fds, fd))
            except OSError:
                continue
            if os.path.dirname(target) != self.dir.path:
                continue
            # creature.txt is closed once read: any file of the directory
            # open now is the one being written (an unnamed one shows as
            # "#INODE (deleted)").
            if os.path.basename(target) != "creature.txt":
                return target
        return None

    def test_sigkill_while_writing(self):
        unnamed = unnamed_files_work(self.dir.path)
        self.dir.write("creature.new", EARLIER)
        ed = self.editor()
        pid = ed.pid()
        caught = None
        # On a very fast disk one save may end between two looks: try again.
        for _ in range(5):
            ed.key("s")
            caught = wait_until(lambda: self.temp_fd(pid), timeout=START_TIMEOUT, interval=0.002)
            if caught:
                os.kill(pid, signal.SIGKILL)
                break
            wait_until(lambda: self.dir.read("creature.new") != EARLIER, timeout=START_TIMEOUT)
        self.assertIsNotNone(caught, "never saw the save's temporary file")
        self.assertEqual(ed.wait_exit(timeout=START_TIMEOUT), 128 + signal.SIGKILL)

        new = self.dir.read("creature.new")
        self.assertTrue(new == EARLIER or new == self.dir.original,
                        "creature.new is neither the old file nor the new one (%d bytes)" % len(new))
        # A save that got as far as keeping the earlier file left it as the
        # backup, whole.
        if os.path.exists(self.dir.file(BACKUP)):
            self.assertEqual(self.dir.read(BACKUP), EARLIER)
        left = [n for n in self.dir.listing() if n not in ("creature.txt", "creature.new", BACKUP)]
        if unnamed:
            self.assertEqual(left, [], "killed while writing %s" % caught)
        else:
            self.assertTrue(all(n.startswith(TEMP_PREFIX) for n in left), left)

        # The next save clears away what a killed one may leave.
        self.dir.write(TEMP_PREFIX + "Stale1", b"left by a killed save")
        ed2 = self.editor()
        os.remove(self.dir.file("creature.new"))
        ed2.key("s")
        self.assertEqual(self.dir.wait_saved(timeout=START_TIMEOUT * 2), self.dir.original)
        self.assertEqual([n for n in self.dir.listing() if n != BACKUP], ["creature.new", "creature.txt"])
        self.assertEqual(ed2.quit(), 0)


if __name__ == "__main__":
    unittest.main()
