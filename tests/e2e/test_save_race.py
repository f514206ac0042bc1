"""Saves that race: two editors, or an editor and creature-tool, saving into
one directory at the same moment, round after round. Saves take turns, so
after every round creature.new holds the later save and creature.new~ the
earlier one, and no temporary file is left."""

import os
import subprocess
import unittest

from editor import EditorTest, editor_bin, split_numbers
from editor import tool_bin
from harness import wait_until

ROUNDS = 40
KEPT = ["creature.new", "creature.new~", "creature.txt"]
HEALTH = "creature-variables/basic-stats-for-wizard/health"


class SaveRace(EditorTest):
    def both_files(self):
        return self.dir.read("creature.new"), self.dir.read("creature.new~")

    def saved_line_gone(self, ed):
        # Any key but a save clears the save line: Ctrl-L only redraws.
        ed.key("C-l")
        ed.wait_screen(lambda s: "Saved creature.new" not in s)

    def wait_saved(self, ed):
        ed.wait_text("Saved creature.new")

    def numbers(self, data):
        return split_numbers(data)[1]

    def test_two_editors_saving_at_once(self):
        # The second goes on from the first's save; each save after merges
        # the other's by value, so every file holds both edits.
        first = self.editor()
        first.open_creature(0)
        a = first.append_digit(2, "1")
        first.key("s")
        self.wait_saved(first)
        self.saved_line_gone(first)
        second = self.editor(argv=[editor_bin(), "creature.new"])
        second.open_creature(0)
        second.key("Down")
        b = second.append_digit(3, "2")
        second.key("s")
        self.wait_saved(second)
        self.saved_line_gone(second)
        for r in range(ROUNDS):
            first.key("s")
            second.key("s")
            self.wait_saved(first)
            self.wait_saved(second)
            for data in self.both_files():
                n = self.numbers(data)
                self.assertEqual((n[5], n[8]), (a, b), "round %d: a save was lost" % r)
            self.assertEqual(self.dir.listing(), KEPT, "round %d" % r)
            self.saved_line_gone(first)
            self.saved_line_gone(second)
        self.assertEqual(first.quit(), 0)
        self.assertEqual(second.quit(), 0)

    def test_an_editor_and_the_tool_saving_at_once(self):
        ed = self.editor()
        ed.open_creature(0)
        ed.key("Down")
        mine = ed.append_digit(3, "7")
        ed.key("s")
        self.wait_saved(ed)
        self.saved_line_gone(ed)
        for r in range(ROUNDS):
            value = 1000 + r
            # The tool goes on from creature.new; the editor merges what it saved.
            tool = subprocess.Popen([tool_bin(), "set", "-f", "creature.new", "%s=%d" % (HEALTH, value)],
                                    cwd=self.dir.path, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            ed.key("s")
            _, err = tool.communicate(timeout=60)
            self.assertEqual(tool.returncode, 0, err)
            self.wait_saved(ed)
            new, kept = self.both_files()
            self.assertEqual(self.numbers(new)[8], mine, "round %d: the editor's save was lost" % r)
            self.assertIn(value, (self.numbers(new)[5], self.numbers(kept)[5]),
                          "round %d: the tool's save was lost" % r)
            self.assertEqual(self.dir.listing(), KEPT, "round %d" % r)
            self.saved_line_gone(ed)
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
