"""A tuning built over sittings with both programs: creature-tool runs add
to creature.new, the editor started without FILE asks whether to go on from
it, and while creature.new is edited beside creature.txt the list of
changes, the save line and the box about a value compare with creature.txt."""

import os
import re
import shutil
import stat
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import ROOT_TITLE, EditorTest, editor_bin  # noqa: E402
from editor import tool_bin  # noqa: E402
from test_boxes import box_title, list_rows, wait_box  # noqa: E402

HEALTH = "creature-variables/basic-stats-for-wizard/health"
STRENGTH = "creature-variables/basic-stats-for-wizard/strength"
ARMOUR = "creature-variables/basic-stats-for-wizard/armour"
QUESTION = "Go on from creature.new?"


def last_row(screen):
    return screen.rstrip("\n").split("\n")[-1].strip()


def box_text(screen):
    return "\n".join(line.strip("\u2502 ") for line in screen.split("\n"))


def set_line(text):
    """The creature-tool line of the box about a value, its rows (the box
    wraps it at a space) joined."""
    start = text.index("creature-tool ")
    return text[start:text.index("\n\n", start)].replace("\n", " ")


class Tuning(EditorTest):
    def tool(self, *args, cwd=None):
        r = subprocess.run([tool_bin(), *args], cwd=cwd or self.dir.path, capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))
        return r.stdout.decode()

    def original(self, *paths):
        return self.tool("-f", "creature.txt", "get", *paths).split()

    def two_tool_runs(self):
        """creature-tool set twice without -f: both values in creature.new."""
        self.health, self.strength = self.original(HEALTH, STRENGTH)
        self.assertNotIn("777", (self.health, self.strength))
        self.assertNotEqual(self.strength, "9")
        self.tool("set", HEALTH + "=777")
        self.tool("set", STRENGTH + "=9")
        self.assertEqual(self.tool("-f", "creature.new", "get", HEALTH, STRENGTH), "777\n9\n")
        return self.dir.read("creature.new")

    def asked(self):
        ed = self.editor(start=False)
        ed.start()
        screen = ed.wait_text(QUESTION)
        self.assertEqual(ed.title(screen), ROOT_TITLE)
        text = box_text(screen)
        self.assertRegex(text, r"creature\.new changes 2 values of creature\.txt; written "
                               r"\d{4}-\d\d-\d\d \d\d:\d\d\.")
        self.assertIn("Enter: go on from creature.new    Esc: start from creature.txt", text)
        # Two rows of one box, each inside its frame a column in from it.
        rows = screen.split("\n")
        at = next(y for y, row in enumerate(rows) if "changes 2 values" in row)
        for row in rows[at:at + 2]:
            self.assertRegex(row, r"^ *\u2551 \S.*\S +\u2551 *$")
        self.assertIn("Enter: go on", rows[at + 1])
        self.assertRegex(rows[at + 2], r"^ *\u2551 +\u2551 *$", "a blank row below, as above")
        self.assertRegex(rows[at - 1], r"^ *\u2551 +\u2551 *$")
        return ed

    def changes(self, ed):
        ed.key("c")
        screen = wait_box(ed, "Changes")
        rows = list_rows(ed, screen)
        ed.key("Escape")
        ed.wait_screen(lambda s: box_title(ed, s) == "")
        return rows

    def test_enter_goes_on_from_the_tuning_and_counts_against_creature_txt(self):
        tuning = self.two_tool_runs()
        ed = self.asked()
        # Other keys leave the question open.
        ed.key("x")
        ed.key("Enter")
        ed.wait_screen(lambda s: QUESTION not in s and ed.title(s) == ROOT_TITLE)
        rows = self.changes(ed)
        self.assertEqual([value for _, value in rows], [self.health + " -> 777", self.strength + " -> 9"], rows)
        # A third edit: the save counts the whole tuning and says the tool's
        # file was kept.
        ed.open_creature(0)
        ed.key("Down", "Down")
        armour = ed.append_digit(4, "1")
        ed.key("s")
        ed.wait_screen(lambda s: last_row(s) == "Saved creature.new: 3 changes; the earlier creature.new "
                                                "kept as creature.new~")
        self.assertEqual(self.dir.read("creature.new~"), tuning)
        self.assertEqual(self.tool("get", HEALTH, STRENGTH, ARMOUR), "777\n9\n%d\n" % armour)
        # Its own file the next save replaces without a backup, and says none.
        ed.append_digit(4, "2")
        ed.key("s")
        ed.wait_screen(lambda s: last_row(s) == "Saved creature.new: 3 changes")
        self.assertEqual(self.dir.read("creature.new~"), tuning)
        self.assertEqual(ed.quit(), 0)

    def test_esc_starts_from_creature_txt_and_a_save_keeps_the_tuning(self):
        tuning = self.two_tool_runs()
        ed = self.asked()
        ed.key("Escape")
        ed.wait_screen(lambda s: QUESTION not in s)
        self.assertEqual(self.changes(ed), [("No changes", "")])
        ed.open_creature(0)
        # The tool run here without -f would read creature.new: the set line
        # names the file edited.
        ed.key("?")
        text = box_text(wait_box(ed, "About this value"))
        self.assertEqual(set_line(text), "creature-tool -f creature.txt set %s=%s" % (HEALTH, self.health))
        self.assertRegex(text, r"(?m)^Value: %s +as loaded: %s$" % (self.health, self.health))
        ed.key("Escape")
        ed.wait_screen(lambda s: box_title(ed, s) == "")
        ed.append_digit(2, "1")
        ed.key("s")
        ed.wait_screen(lambda s: last_row(s) == "Saved creature.new: 1 change; the earlier creature.new "
                                                "kept as creature.new~")
        self.assertEqual(self.dir.read("creature.new~"), tuning)
        self.assertEqual(self.tool("get", HEALTH, STRENGTH).split(), [self.health + "1", self.strength])
        self.assertEqual(ed.quit(), 0)

    def test_q_on_the_question_quits_and_writes_nothing(self):
        tuning = self.two_tool_runs()
        backup = self.dir.read("creature.new~")
        ed = self.asked()
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(self.dir.read("creature.new"), tuning)
        self.assertEqual(self.dir.read("creature.new~"), backup)

    def test_a_short_tuning_is_asked_about_first_then_said_short(self):
        self.dir.write("creature.txt", b"".join(b"n\t%d\n" % k for k in range(100)))
        self.tool("set", "#7=12345")
        ed = self.editor(start=False)
        ed.start()
        screen = ed.wait_text(QUESTION)
        self.assertIn("creature.new changes 1 value of creature.txt", screen)
        self.assertNotIn("Short file", screen)
        # A repaint keeps the question.
        ed.key("C-l")
        ed.wait_text(QUESTION)
        ed.key("Enter")
        ed.wait_screen(lambda s: QUESTION not in s and
                       "creature.new holds 100 numbers; values past them are not in the file" in s)
        ed.key("Escape")
        ed.wait_screen(lambda s: "Short file" not in s and ed.title(s) == ROOT_TITLE)
        self.assertEqual(ed.quit(), 0)

    def test_no_question_without_a_tuning_of_other_values(self):
        original = self.dir.original
        # Other values in another text: a creature.new of another version.
        self.tool("set", HEALTH + "=777", "-o", "other.txt")
        other = self.dir.read("other.txt").replace(b"sample tuning data", b"sample data", 1)
        os.remove(self.dir.file("other.txt"))
        self.assertNotIn(b"sample tuning data", other)
        cases = {
            "same values": original,
            "not a creature file": b"a\t99999999999\n",
            "another text": other,
            "a directory": None,
        }
        for what, data in cases.items():
            with self.subTest(what):
                path = self.dir.file("creature.new")
                if os.path.isfile(path):
                    os.remove(path)
                if data is None:
                    os.mkdir(path)
                else:
                    self.dir.write("creature.new", data)
                ed = self.editor()
                screen = ed.capture()
                self.assertNotIn("Go on", screen)
                self.assertEqual(self.changes(ed), [("No changes", "")])
                self.assertEqual(ed.quit(), 0)

    def test_a_named_file_opens_without_the_question(self):
        self.two_tool_runs()
        for name in ("creature.txt", "./creature.txt"):
            with self.subTest(name):
                ed = self.editor([editor_bin(), name])
                # The question would take the key and leave no box.
                self.assertEqual(self.changes(ed), [("No changes", "")])
                self.assertNotIn(QUESTION, ed.capture())
                self.assertEqual(ed.quit(), 0)

    def test_file_creature_new_compares_with_creature_txt_beside_it(self):
        os.mkdir(self.dir.file("sub"))
        shutil.copy(self.dir.file("creature.txt"), self.dir.file("sub/creature.txt"))
        health, = self.original(HEALTH)
        self.tool("-f", "sub/creature.txt", "set", HEALTH + "=777")
        ed = self.editor([editor_bin(), "sub/creature.new"])
        self.assertEqual([v for _, v in self.changes(ed)], [health + " -> 777"])
        ed.open_creature(0)
        ed.append_digit(2, "1")
        ed.key("?")
        text = box_text(wait_box(ed, "About this value"))
        self.assertRegex(text, r"(?m)^Value: 7771 +in sub/creature\.txt: %s +as loaded: 777$" % health)
        self.assertRegex(text, r"(?m)^#5  sub/creature\.new line \d+, column \d+$")
        ed.key("Escape")
        ed.wait_screen(lambda s: box_title(ed, s) == "")
        # Undo stays this sitting's: back to 777, still one change.
        ed.key("u")
        ed.wait_screen(lambda s: ed.word_at(17, 2, s) == "777")
        ed.key("s")
        # Named twice the line would not fit 80 columns: the short form.
        ed.wait_screen(lambda s: last_row(s) == "Saved sub/creature.new: 1 change; the earlier one kept as "
                                                "sub/creature.new~")
        self.assertEqual(ed.quit(), 0)

    def test_the_set_line_of_another_file_sets_that_files_value(self):
        os.mkdir(self.dir.file("sub"))
        shutil.copy(self.dir.file("creature.txt"), self.dir.file("sub/my.txt"))
        ed = self.editor([editor_bin(), "sub/my.txt"])
        ed.open_creature(0)
        value = ed.append_digit(2, "3")
        ed.key("?")
        text = box_text(wait_box(ed, "About this value"))
        self.assertRegex(text, r"(?m)^#5  sub/my\.txt line \d+, column \d+$")
        line = set_line(text)
        self.assertEqual(line, "creature-tool -f sub/my.txt set %s=%d" % (HEALTH, value))
        ed.key("Escape")
        ed.wait_screen(lambda s: box_title(ed, s) == "")
        self.assertEqual(ed.quit(), 0)
        # Run in the shell as shown, it writes that file's creature.new.
        env = dict(os.environ, PATH=os.path.dirname(tool_bin()) + os.pathsep + os.environ["PATH"])
        subprocess.run(["sh", "-c", line], cwd=self.dir.path, env=env, check=True, timeout=120)
        self.assertEqual(self.tool("-f", "sub/creature.new", "get", HEALTH), "%d\n" % value)
        self.assertFalse(os.path.exists(self.dir.file("creature.new")))

    def test_a_fifo_at_creature_new_is_refused_and_left(self):
        os.mkfifo(self.dir.file("creature.new"))
        ed = self.editor()
        ed.key("s")
        ed.wait_text("Can't write creature.new: not a regular file (a FIFO)")
        self.assertTrue(os.path.exists(self.dir.file("creature.new")))
        self.assertTrue(os.path.isfile(self.dir.file("creature.txt")))
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.dir.file("creature.new")).st_mode))
        self.assertEqual(sorted(os.listdir(self.dir.path)), ["creature.new", "creature.txt"])
        ed.key("Escape")
        ed.wait_screen(lambda s: "Save failed" not in s)
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
