"""The editor end to end: the root page, one edit from key to saved byte,
choices and flags in their file form, the global keys while typing, and a
missing creature.txt."""

import os
import unittest

from editor import (CREATURES, JOBS, RECORD, ROOT_ENTRIES, ROOT_TITLE,
                    EditorTest, job_index, one_bit_job, repo_dir,
                    sample_bytes)


class SampleFile(unittest.TestCase):
    def test_committed_sample_is_the_generators_output(self):
        with open(os.path.join(repo_dir(), "examples", "creature.txt"), "rb") as f:
            committed = f.read()
        self.assertEqual(committed, sample_bytes(),
                         "examples/creature.txt is stale: re-run scripts/make-sample")


class RootPage(EditorTest):
    def test_root_page_as_drawn(self):
        ed = self.editor()
        screen = ed.capture()
        title_row = ed.row(0, screen)
        # Centred: (80 - 29 - 2) / 2 = 24 holds the space before the title.
        self.assertEqual(title_row.rstrip(), " " * 25 + ROOT_TITLE)
        for i, (label, _) in enumerate(ROOT_ENTRIES):
            with self.subTest(label=label):
                self.assertEqual(ed.row(2 + i, screen).rstrip(), "  " + label)
        for y in list(range(12, 25)) + [1]:
            self.assertEqual(ed.row(y, screen).strip(), "", "row %d" % y)
        self.assertEqual(ed.highlight(), (2, 2, "Creatures"))
        cells = ed.cells()
        self.assertTrue(all(fg == 11 for _, fg, _ in cells[0][25:25 + len(ROOT_TITLE)]),
                        "title not yellow: %r" % cells[0][25:30])
        self.assertEqual(ed.pane_flag("cursor_flag"), "0", "cursor shown on the root page")
        self.assertEqual(ed.quit(), 0)
        self.assertFalse(os.path.exists(self.dir.file("creature.new")))


class OneEdit(EditorTest):
    def edit_health(self, c):
        ed = self.editor()
        ed.open_creature(c)
        old = self.dir.numbers()[RECORD * c + 5]
        self.assertEqual(ed.highlight(), (17, 2, str(old)))
        ed.key("Enter")
        # Typing continues from the current value, cursor after its text.
        ed.wait_screen(lambda s: ed.cursor() == (17 + len(str(old)), 2))
        self.assertEqual(ed.pane_flag("cursor_flag"), "1")
        ed.type("3")
        new = int(str(old) + "3")
        ed.wait_screen(lambda s: ed.word_at(17, 2, s) == str(new))
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "0")
        self.assertEqual(ed.number_at(17, 2), new)
        saved = ed.save()
        self.assertOnlyChanged(saved, {RECORD * c + 5: new})
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")

    def test_health_edit_changes_only_that_number(self):
        for c in (0, 30):
            with self.subTest(creature=CREATURES[c]):
                self.edit_health(c)
                os.remove(self.dir.file("creature.new"))

    def test_save_without_edits_gives_identical_bytes(self):
        ed = self.editor()
        self.assertEqual(ed.save(), self.dir.original)
        # Packing the job fields must leave the store as it was: again.
        self.assertEqual(ed.save(), self.dir.original)
        self.assertEqual(self.dir.read("creature.txt"), self.dir.original)
        self.assertEqual(ed.quit(), 0)


class ChoicesAndFlags(EditorTest):
    C = 4  # Dwarf

    def open_daily_life(self, ed):
        ed.open_creature(self.C)
        ed.sibling(self.C, "Daily life")

    def test_primary_job_choice_saved_as_one_bit_mask(self):
        mask = self.dir.numbers()[RECORD * self.C + 1]
        current = job_index(mask)
        ed = self.editor()
        self.open_daily_life(ed)
        self.assertEqual(ed.highlight(), (23, 2, JOBS[current]))
        ed.key("Enter")
        # 16 labels in two columns of ten, 17 wide, centred: rows 7..16 at
        # columns 23 and 40; the first label is highlighted whatever the value.
        # The item's value keeps its highlight while the list is open.
        self.assertEqual(ed.wait_highlight(23, 7, alone=False)[2], "None")
        self.assertIn((23, 2, JOBS[current]), ed.highlights())
        screen = ed.capture()
        for i, job in enumerate(JOBS):
            with self.subTest(job=job):
                self.assertEqual(ed.row(7 + i % 10, screen)[23 + 17 * (i // 10):].rstrip()[:len(job)], job)
        moves, target = (["Right", "Down"], 11) if current != 11 else (["Down"], 1)
        ed.key(*moves)
        self.assertEqual(ed.wait_highlight(23 + 17 * (target // 10), 7 + target % 10,
                                           alone=False)[2], JOBS[target])
        ed.key("Enter")
        self.assertEqual(ed.wait_highlight(23, 2), (23, 2, JOBS[target]))
        self.assertOnlyChanged(ed.save(), {RECORD * self.C + 1: one_bit_job(target)})
        self.assertEqual(ed.quit(), 0)

    def test_not_do_flags_saved_into_mask(self):
        mask = self.dir.numbers()[RECORD * self.C + 3]
        ed = self.editor()
        self.open_daily_life(ed)
        # The first and the last of the fifteen flags: bits 0 and 14.
        cases = [(0, ["Home"] + ["Right"] * 22, 17, 16),
                 (14, ["End", "Left", "Left", "Left"], 69, 20)]
        for bit, keys, x, y in cases:
            with self.subTest(bit=bit):
                before = "Yes" if mask & (1 << bit) else "No"
                ed.key(*keys)
                self.assertEqual(ed.wait_highlight(x, y)[2], before)
                ed.key("Enter")
                after = "No" if before == "Yes" else "Yes"
                ed.wait_screen(lambda s: ed.word_at(x, y, s) == after)
        expected = mask ^ (1 << 0) ^ (1 << 14)
        self.assertOnlyChanged(ed.save(), {RECORD * self.C + 3: expected})
        self.assertEqual(ed.quit(), 0)


class GlobalKeysWhileTyping(EditorTest):
    def start_typing(self, digits):
        ed = self.editor()
        ed.open_creature(0)
        old = self.dir.numbers()[5]
        ed.key("Enter")
        ed.type(digits)
        typed = str(old) + digits
        ed.wait_screen(lambda s: ed.word_at(17, 2, s) == typed)
        return ed, int(typed)

    def test_quit_while_typing_saves_nothing(self):
        ed, _ = self.start_typing("12")
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(self.dir.listing(), ["creature.txt"])
        self.assertEqual(ed.stderr(), "")

    def test_save_while_typing_writes_old_value_and_keeps_edit(self):
        ed, new = self.start_typing("4")
        self.assertEqual(ed.save(), self.dir.original)
        # Still typing: the text stays, the cursor stands after it.
        self.assertEqual(ed.word_at(17, 2), str(new))
        self.assertEqual(ed.cursor(), (17 + len(str(new)), 2))
        self.assertEqual(ed.pane_flag("cursor_flag"), "1")
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "0")
        self.assertOnlyChanged(ed.save(), {5: new})
        self.assertEqual(ed.quit(), 0)


class MissingFile(EditorTest):
    def fixture(self):
        return False

    def test_missing_creature_txt(self):
        ed = self.editor(start=False)
        ed.start()
        self.assertEqual(ed.wait_exit(timeout=30), 1)
        self.assertEqual(ed.stderr(), "Can't open creature.txt. Aborting.\n\n")
        self.assertNotEqual(ed.stty_before(), "")
        self.assertEqual(ed.stty_after(), ed.stty_before())
        self.assertEqual(self.dir.listing(), [])


if __name__ == "__main__":
    unittest.main()
