"""Nothing typed is lost: every edit goes to creature.new.unsaved at once,
whatever way the sitting ends; the next start offers the edits that fit,
keeps a journal it was told not to restore, names one that no longer fits;
a directory that cannot be written keeps it under XDG_STATE_HOME, and w
saves elsewhere."""

import os
import signal
import shutil
import subprocess
import tempfile
import unittest

from editor import STEP_TIMEOUT, EditorTest, editor_bin, split_numbers
from editor import tool_bin
from harness import process_alive, wait_until
from test_save_faults import unprivileged

JOURNAL = "creature.new.unsaved"
QUESTION = "Restore unsaved edits?"
HEALTH = "creature-variables/basic-stats-for-wizard/health"


def end_with(name):
    """How a sitting ends: each leaves the editor gone without a save."""
    def signal_it(sig):
        return lambda ed: os.kill(ed.pid(), sig)

    return {
        "q": lambda ed: ed.key("q"),
        "kill-pane": lambda ed: ed.tmux("kill-pane", "-t", ed.target),
        "kill-session": lambda ed: ed.kill_session(),
        "SIGHUP": signal_it(signal.SIGHUP),
        "SIGTERM": signal_it(signal.SIGTERM),
        "SIGKILL": signal_it(signal.SIGKILL),
    }[name]


ENDINGS = ["q", "kill-pane", "kill-session", "SIGHUP", "SIGTERM", "SIGKILL"]


class Journal(EditorTest):
    def three_edits_one_undone(self, ed):
        """Wizard's health and the next value edited and kept, a third
        edited and undone; {index: value} of the two that stand."""
        ed.open_creature(0)
        first = ed.append_digit(2, "1")
        ed.key("Down")
        second = ed.append_digit(3, "2")
        ed.key("Down")
        before = ed.word_at(17, 4)
        ed.append_digit(4, "3")
        ed.key("u")
        ed.wait_screen(lambda s: ed.word_at(17, 4, s) == before)
        return {5: first, 8: second}

    def end(self, ed, how):
        pid = ed.pid()
        end_with(how)(ed)
        self.assertTrue(wait_until(lambda: not process_alive(pid), STEP_TIMEOUT), "the editor did not end")

    def sitting(self, how):
        ed = self.editor()
        stand = self.three_edits_one_undone(ed)
        # Written at once: there before the sitting ends.
        self.assertTrue(wait_until(lambda: os.path.isfile(self.dir.file(JOURNAL)), STEP_TIMEOUT))
        self.end(ed, how)
        return stand

    def dry_run(self, name):
        return subprocess.run([tool_bin(), "apply", "--dry-run", name], cwd=self.dir.path,
                              capture_output=True, timeout=120)

    def test_every_ending_keeps_the_edits_and_enter_restores_them(self):
        for how in ENDINGS:
            with self.subTest(ending=how):
                self.dir.cleanup()
                self.dir.__init__()
                stand = self.sitting(how)
                self.assertEqual(self.dir.listing(), ["creature.new.unsaved", "creature.txt"])
                ed = self.editor(start=False)
                ed.start()
                screen = ed.wait_text(QUESTION)
                self.assertIn("2 unsaved edits of creature.txt from ", screen)
                ed.key("Enter")
                ed.wait_screen(lambda s: QUESTION not in s)
                saved = ed.save()
                self.assertOnlyChanged(saved, stand)
                # The save holds every edit: the journal is gone.
                self.assertEqual(self.dir.listing(), ["creature.new", "creature.txt"])
                self.assertEqual(ed.quit(), 0)

    def test_restored_edits_are_edits_like_any_other(self):
        stand = self.sitting("SIGKILL")
        ed = self.editor(start=False)
        ed.start()
        ed.wait_text(QUESTION)
        ed.key("Enter")
        ed.wait_screen(lambda s: QUESTION not in s)
        ed.open_creature(0)
        # Undone, and the undo journalled: a kill now leaves only the first.
        ed.key("u")
        ed.wait_screen(lambda s: ed.number_at(17, 3, s) != stand[8])
        self.end(ed, "SIGKILL")
        ed = self.editor(start=False)
        ed.start()
        self.assertIn("1 unsaved edit of creature.txt", ed.wait_text(QUESTION))
        ed.key("Enter")
        ed.wait_screen(lambda s: QUESTION not in s)
        self.assertOnlyChanged(ed.save(), {5: stand[5]})

    def test_esc_starts_from_the_file_and_keeps_the_journal(self):
        self.sitting("q")
        ed = self.editor(start=False)
        ed.start()
        ed.wait_text(QUESTION)
        ed.key("Escape")
        ed.wait_screen(lambda s: QUESTION not in s)
        self.assertEqual(self.dir.listing(), ["creature.new.unsaved~", "creature.txt"])
        got = self.dry_run(JOURNAL + "~")
        self.assertEqual(got.returncode, 1, got.stderr)  # differences, nothing written
        self.assertIn(HEALTH.encode(), got.stdout)
        self.assertEqual(self.dir.listing(), ["creature.new.unsaved~", "creature.txt"])
        # Started from the file: a save holds no edit.
        self.assertOnlyChanged(ed.save(), {})

    def test_a_journal_that_no_longer_fits_is_named_not_applied(self):
        stand = self.sitting("SIGTERM")
        kept = self.dir.read(JOURNAL)
        # The file changed since: Wizard's health is no longer what the
        # journal's first line says it was.
        prefix, numbers = split_numbers(self.dir.original)[:2]
        changed = self.dir.original.replace(b"\t%d\r\n" % numbers[5], b"\t%d\r\n" % (numbers[5] + 1), 1)
        self.assertNotEqual(changed, self.dir.original)
        self.dir.write("creature.txt", changed)
        ed = self.editor()
        screen = ed.wait_text("Unsaved edits in creature.new.unsaved no longer fit: not restored")
        self.assertNotIn(QUESTION, screen)
        self.assertEqual(self.dir.read(JOURNAL), kept)
        got = self.dry_run(JOURNAL)
        self.assertIn(HEALTH.encode(), got.stdout + got.stderr)
        ed.open_creature(0)
        self.assertEqual(ed.number_at(17, 2), numbers[5] + 1)
        self.assertNotEqual(ed.number_at(17, 3), stand[8])

    def test_without_edits_no_file_is_left(self):
        for how in ("q", "SIGHUP"):
            with self.subTest(ending=how):
                ed = self.editor()
                ed.open_creature(0)
                ed.key("Down", "Enter")
                ed.key("Escape")
                ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "0")
                self.end(ed, how)
                self.assertEqual(self.dir.listing(), ["creature.txt"])
                self.assertEqual(os.listdir(self.dir.state), [])


class ReadOnlyDirectory(EditorTest):
    """As an unprivileged user where the tests run as root, since a
    read-only directory does not stop root."""

    def setUp(self):
        super().setUp()
        os.chmod(self.dir.path, 0o555)
        self.argv = unprivileged(self, [editor_bin()], self.dir.file("creature.txt"))
        self.elsewhere = tempfile.mkdtemp(prefix="e2e-elsewhere-")
        self.addCleanup(shutil.rmtree, self.elsewhere, ignore_errors=True)
        for d in (self.dir.state, self.elsewhere):
            os.chmod(d, 0o777)

    def state_files(self):
        return sorted(os.listdir(os.path.join(self.dir.state, "creature-editor")))

    def test_the_journal_goes_to_the_state_directory_and_w_saves_elsewhere(self):
        ed = self.editor(argv=self.argv)
        ed.open_creature(0)
        first = ed.append_digit(2, "1")
        name = os.path.realpath(self.dir.path).replace("%", "%25").replace("/", "%2F") + "%2Fcreature.new.unsaved"
        self.assertTrue(wait_until(lambda: os.path.isdir(os.path.join(self.dir.state, "creature-editor")) and
                                   self.state_files() == [name], STEP_TIMEOUT))
        self.assertEqual(self.dir.listing(), ["creature.txt"])
        # A sitting that ends: the next start finds it there.
        self.end(ed)
        ed = self.editor(argv=self.argv, start=False)
        ed.start()
        ed.wait_text(QUESTION)
        ed.key("Enter")
        ed.wait_screen(lambda s: QUESTION not in s)
        # s fails here; its popup offers w.
        ed.key("s")
        ed.wait_text("w: save elsewhere")
        ed.key("w")
        ed.wait_text("Save to another file")
        target = os.path.join(self.elsewhere, "tuned.txt")
        ed.type(target + "x")
        ed.key("BSpace")
        ed.key("Enter")
        ed.wait_text("Saved %s: 1 change" % target)
        with open(target, "rb") as f:
            self.assertOnlyChanged(f.read(), {5: first})
        self.assertEqual(self.state_files(), [])
        # Later saves go there too, and the about box says so.
        ed.open_creature(0)
        ed.key("?")
        ed.wait_text("A save writes %s." % target)
        ed.key("Escape")
        ed.key("Down")
        second = ed.append_digit(3, "2")
        self.assertTrue(wait_until(lambda: os.path.isfile(target + ".unsaved"), STEP_TIMEOUT))
        ed.key("s")
        ed.wait_text("Saved %s: 2 changes" % target)
        with open(target, "rb") as f:
            self.assertOnlyChanged(f.read(), {5: first, 8: second})
        self.assertEqual(sorted(os.listdir(self.elsewhere)), ["tuned.txt"])
        self.assertEqual(ed.quit(), 0)

    def end(self, ed):
        pid = ed.pid()
        ed.key("q")
        self.assertTrue(wait_until(lambda: not process_alive(pid), STEP_TIMEOUT))

    def test_no_place_for_the_journal_is_said_once(self):
        os.chmod(self.dir.state, 0o555)
        ed = self.editor(argv=self.argv)
        ed.open_creature(0)
        first = ed.append_digit(2, "1")
        ed.wait_text("Unsaved edits are not being kept: ")
        ed.key("Down")
        ed.append_digit(3, "2")
        self.assertNotIn("not being kept", ed.capture())
        self.assertEqual(self.dir.listing(), ["creature.txt"])
        self.assertGreater(first, 0)


if __name__ == "__main__":
    unittest.main()
