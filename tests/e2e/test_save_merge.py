"""The editor's save over a creature.new that creature-tool changed since
the editor last saved it: the tool's changes are merged by value and kept
with the editor's; a value both changed opens the conflicts box, whose keys
choose mine or theirs; Esc there writes nothing."""

import os
import subprocess
import unittest

from editor import EditorTest, Workdir, changed_numbers, split_numbers, wait_new_bytes
from test_backup import tool_bin

KEYS_LINE = "m < mine  t > theirs  M all mine  T all theirs  Enter save  Esc save nothing"


class SaveMerge(EditorTest):
    def new_path(self):
        return self.dir.file("creature.new")

    def changes(self, data):
        return {i: new for i, (_, new) in changed_numbers(self.dir.original, data).items()}

    def tool_set(self, *assignments):
        r = subprocess.run([tool_bin(), "-f", "creature.new", "set", *assignments],
                           cwd=self.dir.path, capture_output=True, timeout=60)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        return self.dir.read("creature.new")

    def saved_once(self):
        """An editor on creature 0's basic stats that saved creature.new once."""
        ed = self.editor()
        ed.open_creature(0)
        ed.save()
        return ed

    def test_a_tool_change_is_kept_with_the_editors_and_the_line_says_so(self):
        ed = self.saved_once()
        theirs = self.tool_set("#8=4321")
        a = ed.append_digit(2, "7")
        ed.key("s")
        saved = wait_new_bytes(self.new_path(), theirs)
        self.assertEqual(self.changes(saved), {5: a, 8: 4321})
        # The tool's change is the value compared with now: one change is ours.
        ed.wait_text("Saved creature.new: 1 change; kept 1 saved elsewhere, also in creature.new~")
        self.assertEqual(self.dir.read("creature.new~"), theirs)
        ed.wait_screen(lambda s: ed.number_at(17, 3, s) == 4321)  # the page shows the merged value
        self.assertEqual(ed.quit(), 0)

    def test_each_key_of_the_conflicts_box(self):
        # #5 and #8 changed by both: the keys pressed, and whose each is then.
        cases = [("m m", "mine", "mine"), ("< <", "mine", "mine"), ("t t", "theirs", "theirs"),
                 ("> >", "theirs", "theirs"), ("< >", "mine", "theirs"), ("t m", "theirs", "mine"),
                 ("M", "mine", "mine"), ("T", "theirs", "theirs"), ("t M", "mine", "mine")]
        for keys, five, eight in cases:
            with self.subTest(keys=keys):
                self.dir = Workdir()
                self.addCleanup(self.dir.cleanup)
                ed = self.saved_once()
                a = ed.append_digit(2, "1")
                ed.key("Down")
                b = ed.append_digit(3, "2")
                theirs = self.tool_set("#5=111", "#8=222", "#11=333")
                ed.key("s")
                ed.wait_text(KEYS_LINE)
                ed.wait_text("Changed here and in creature.new by another program: 2 values")
                self.assertEqual(self.dir.read("creature.new"), theirs)
                ed.key(*keys.split(), "Enter")
                # All theirs writes the tool's very bytes: wait for the line.
                kept = 1 + (five == "theirs") + (eight == "theirs")
                ed.wait_text("; kept %d saved elsewhere" % kept)
                want = {5: a if five == "mine" else 111, 8: b if eight == "mine" else 222, 11: 333}
                self.assertEqual(self.changes(self.dir.read("creature.new")), want)
                self.assertEqual(ed.quit(), 0)

    def test_esc_in_the_box_writes_nothing_and_says_so(self):
        ed = self.saved_once()
        a = ed.append_digit(2, "3")
        theirs = self.tool_set("#5=111", "#8=222")
        ed.key("s")
        ed.wait_text(KEYS_LINE)
        ed.key("Enter")  # #5 undecided: nothing happens
        ed.key("Escape")
        ed.wait_text("Nothing saved to creature.new; the values are as before the save")
        self.assertEqual(self.dir.read("creature.new"), theirs)
        # The page shows the editor's values, not the tool's #8.
        ed.wait_screen(lambda s: ed.number_at(17, 2, s) == a and
                       ed.number_at(17, 3, s) == split_numbers(self.dir.original)[1][8])
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(self.dir.read("creature.new"), theirs)


if __name__ == "__main__":
    unittest.main()
