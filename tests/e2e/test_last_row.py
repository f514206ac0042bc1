"""Every key answers on the last row in the real program: a key that cannot
act says why, n and N count the matches, u and Ctrl-R say what they took
back or made again, the first screen of --compare counts the differences,
and none of it covers what a save says."""

import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import HEIGHT, ROOT_TITLE, EditorTest, editor_bin, split_numbers  # noqa: E402
from editor import tool_bin  # noqa: E402
from test_boxes import HEALTH, box_title, open_search, set_number, wait_no_box  # noqa: E402

WIZARD_HEALTH = "Creature variables > Basic stats for Wizard > Health"
NEEDS_COMPARE = "Start with --compare OTHER to "


def last_row(ed, screen=None):
    return ed.row(HEIGHT - 1, screen).rstrip()


class LastRow(EditorTest):
    maxDiff = None

    def press(self, ed, keys, want):
        """keys, then wait for the last row to say want."""
        ed.key(*keys)
        screen = ed.wait_screen(lambda s: last_row(ed, s) == want)
        self.assertIsNotNone(screen, "after %r: %r" % (keys, last_row(ed)))
        return screen

    def test_keys_that_cannot_act_say_why(self):
        # From the root page, cursor on a link, no search, no edit, no --compare.
        # Each row is cleared by the next key ("x" does nothing on a page).
        cases = [
            (["t"], "No value here"),
            (["]"], NEEDS_COMPARE + "step through differences"),
            (["["], NEEDS_COMPARE + "step through differences"),
            ([">"], NEEDS_COMPARE + "take its values"),
            (["d"], NEEDS_COMPARE + "list the differences"),
            (["n"], "No search yet; / starts one"),
            (["N"], "No search yet; / starts one"),
            (["u"], "Nothing to undo"),
            (["C-r"], "Nothing to redo"),
            (["x"], ""),
        ]
        ed = self.editor()
        for keys, want in cases:
            with self.subTest(keys=keys):
                self.press(ed, keys, want)
                self.assertEqual(ed.title(), ROOT_TITLE)

    def test_undo_and_redo_say_what_they_changed(self):
        ed = self.editor()
        ed.open_creature(0)
        old = set_number(ed, *HEALTH, 4321)
        ed.esc_to("Creature variables")
        self.press(ed, ["u"], "Undone: %s 4321 -> %d" % (WIZARD_HEALTH, old))
        self.assertEqual(ed.title(), "Basic stats for Wizard")
        self.press(ed, ["C-r"], "Redone: %s %d -> 4321" % (WIZARD_HEALTH, old))
        self.press(ed, ["C-r"], "Nothing to redo")

    def test_n_and_shift_n_count_the_matches(self):
        ed = self.editor()
        screen = open_search(ed, "wizard")
        count = int(re.match(r"Search: (\d+) match", box_title(ed, screen)).group(1))
        self.assertGreater(count, 3)
        ed.key("Enter")
        wait_no_box(ed)
        for key, at in (("n", 2), ("n", 3), ("N", 2), ("N", 1), ("N", count), ("n", 1)):
            with self.subTest(key=key, at=at):
                self.press(ed, [key], "Match %d of %d" % (at, count))


    def test_a_value_cut_by_the_next_item_is_read_whole_on_the_last_row(self):
        ed = self.editor()
        ed.open_creature(0)
        # Typed, the number is drawn whole over the next item's label.
        _, _, was = ed.wait_highlight(*HEALTH)
        ed.key("Enter", *["BSpace"] * len(was))
        ed.type("500999999")
        ed.wait_screen(lambda s: ed.row(HEALTH[1], s)[HEALTH[0]:].startswith("500999999"))
        ed.key("Enter")
        screen = ed.wait_screen(lambda s: last_row(ed, s) == "Health: 500999999")
        self.assertIsNotNone(screen, last_row(ed))
        row = ed.row(HEALTH[1], screen)
        self.assertNotIn("500999999", row)
        self.assertRegex(row[HEALTH[0]:], r"^\d+>", "cut with the mark, never another number")
        ed.key("Down")
        self.assertIsNotNone(ed.wait_screen(lambda s: last_row(ed, s) == ""), last_row(ed))


class CompareLastRow(EditorTest):
    maxDiff = None

    def other(self, *sets):
        """other.txt: creature.txt with sets made by creature-tool."""
        if not sets:
            shutil.copy(self.dir.file("creature.txt"), self.dir.file("other.txt"))
            return
        r = subprocess.run([tool_bin(), "-f", self.dir.file("creature.txt"), "-o", self.dir.file("other.txt"),
                            "set"] + list(sets), capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_the_first_screen_counts_the_differences(self):
        health = split_numbers(self.dir.original)[1][5]
        cases = [
            ((), "No differences from other.txt"),
            (("basic-stats-for-wizard/health=%d" % (health + 1),), "1 difference from other.txt; ] goes to it"),
        ]
        for sets, want in cases:
            with self.subTest(want=want):
                self.other(*sets)
                ed = self.editor(argv=[editor_bin(), "--compare", "other.txt"])
                self.assertEqual(last_row(ed), want)
                ed.key("x")
                ed.wait_screen(lambda s: last_row(ed, s) == "")
                ed.quit()

    def test_take_where_nothing_differs_and_the_save_line_wins(self):
        health = split_numbers(self.dir.original)[1][5]
        self.other("basic-stats-for-wizard/health=%d" % (health + 1))
        ed = self.editor(argv=[editor_bin(), "--compare", "other.txt"])
        press = LastRow.press
        press(self, ed, [">"], "No value here")
        press(self, ed, ["]"], "Difference 1 of 1; other.txt: %d" % (health + 1))
        # On a value that differs the row names OTHER's value; a save's news
        # covers it until the next key.
        press(self, ed, ["s"], "Saved creature.new: 0 changes")
        press(self, ed, ["Down"], "")
        press(self, ed, [">"], "No difference here: other.txt holds the same")


if __name__ == "__main__":
    unittest.main()
