"""A save never silently replaces someone else's creature.new: the file it
replaces is kept as creature.new~ unless this run wrote it itself, so two
sessions in one directory, or a session and another program, lose nothing."""

import os
import subprocess
import unittest

from editor import (EditorTest, changed_numbers, editor_bin, split_numbers,
                    wait_new_bytes)
from editor import tool_bin


class TwoWriters(EditorTest):
    def new_path(self):
        return self.dir.file("creature.new")

    def current(self):
        path = self.new_path()
        return self.dir.read("creature.new") if os.path.exists(path) else None

    def save(self, ed):
        before = self.current()
        ed.key("s")
        return wait_new_bytes(self.new_path(), before)

    def changes(self, data):
        return {i: new for i, (_, new) in changed_numbers(self.dir.original, data).items()}

    def test_two_sessions_in_one_directory(self):
        first = self.editor()
        second = self.editor()
        first.open_creature(0)
        second.open_creature(0)

        a = first.append_digit(2, "1")
        saved_a = self.save(first)
        self.assertEqual(self.changes(saved_a), {5: a})
        self.assertFalse(os.path.exists(self.dir.file("creature.new~")))

        # The second session read creature.txt before: its first save
        # replaces the first session's file, which is kept.
        second.key("Down")
        b = second.append_digit(3, "2")
        saved_b = self.save(second)
        self.assertEqual(self.changes(saved_b), {8: b})
        self.assertEqual(self.dir.read("creature.new~"), saved_a)

        # Its own file it replaces without a backup.
        b2 = second.append_digit(3, "3")
        saved_b2 = self.save(second)
        self.assertEqual(self.changes(saved_b2), {8: b2})
        self.assertEqual(self.dir.read("creature.new~"), saved_a)

        # And so the first session, coming back, keeps the second's. It
        # merges it too: the second's file holds creature.txt's #5 where
        # the first saved its own, so #5 is changed on both sides; mine.
        a2 = first.append_digit(2, "4")
        before = self.current()
        first.key("s")
        first.wait_text("Changed here and in creature.new")
        first.key("m", "Enter")
        saved_a2 = wait_new_bytes(self.new_path(), before)
        self.assertEqual(self.changes(saved_a2), {5: a2, 8: b2})
        self.assertEqual(self.dir.read("creature.new~"), saved_b2)
        self.assertEqual(self.dir.listing(), ["creature.new", "creature.new~", "creature.txt"])
        self.assertEqual(first.quit(), 0)
        self.assertEqual(second.quit(), 0)

    def test_another_program_saves_between_two_saves(self):
        ed = self.editor()
        ed.open_creature(0)
        a = ed.append_digit(2, "5")
        saved = self.save(ed)
        self.assertEqual(self.changes(saved), {5: a})

        # Another program saves its own change the way creature-tool does:
        # a whole new file renamed over creature.new.
        numbers = split_numbers(saved)[1]
        theirs = saved.replace(b"\t%d" % numbers[8], b"\t%d" % (numbers[8] + 1), 1)
        self.assertEqual(set(changed_numbers(saved, theirs)), {8})
        tmp = self.dir.file("creature.new.tool")
        with open(tmp, "wb") as f:
            f.write(theirs)
        os.rename(tmp, self.new_path())

        a2 = ed.append_digit(2, "6")
        saved2 = self.save(ed)
        self.assertEqual(self.changes(saved2), {5: a2, 8: numbers[8] + 1}) # merged
        self.assertEqual(self.dir.read("creature.new~"), theirs)
        self.assertEqual(self.dir.listing(), ["creature.new", "creature.new~", "creature.txt"])
        self.assertEqual(ed.quit(), 0)

    def test_session_tool_and_the_same_session_again(self):
        ed = self.editor()
        ed.open_creature(0)
        a = ed.append_digit(2, "1")
        saved = self.save(ed)
        self.assertEqual(self.changes(saved), {5: a})

        # The tool goes on from the session's save and writes it back: the
        # save it replaces was not its own, so it is kept.
        theirs_value = split_numbers(saved)[1][8] + 3
        r = subprocess.run([tool_bin(), "-f", "creature.new", "set", "#8=%d" % theirs_value],
                           cwd=self.dir.path, capture_output=True, timeout=60)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        theirs = self.dir.read("creature.new")
        self.assertEqual(self.changes(theirs), {5: a, 8: theirs_value})
        self.assertEqual(self.dir.read("creature.new~"), saved)

        # The session, saving again, keeps the tool's file (and merges its change).
        a2 = ed.append_digit(2, "2")
        saved2 = self.save(ed)
        self.assertEqual(self.changes(saved2), {5: a2, 8: theirs_value})
        self.assertEqual(self.dir.read("creature.new~"), theirs)
        self.assertEqual(self.dir.listing(), ["creature.new", "creature.new~", "creature.txt"])
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
