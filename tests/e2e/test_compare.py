"""Comparing with another tuning (--compare OTHER) and one value across its
kin (t) in the real program: the walk over the differences, taking OTHER's
value, the list of differences, a monochrome terminal, the refusals of an
OTHER that does not fit, the box of a value for every creature, and the cut
mark of a small window."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import (CREATURES, CUT_MARK, HEIGHT, RECORD, ROOT_TITLE, START_TIMEOUT,  # noqa: E402
                    STEP_TIMEOUT, Editor, EditorTest, changed_numbers, editor_bin,
                    parse_screen, split_numbers)
from editor import tool_bin  # noqa: E402
from harness import Pane, wait_until  # noqa: E402
from test_boxes import box_title, list_rows, set_number, wait_box, wait_no_box  # noqa: E402

HEALTH = 5  # record offset of a creature's health
ARCHER = CREATURES.index("Archer")
IMP = CREATURES.index("Imp")
PORTAL_COST = "room-costs-and-health-values/portal/cost"


def last_row(ed, screen=None):
    return ed.row(HEIGHT - 1, screen).rstrip()


def wait_last_row(ed, text):
    return ed.wait_screen(lambda s: last_row(ed, s) == text)


class Compare(EditorTest):
    maxDiff = None

    def setUp(self):
        super().setUp()
        numbers = split_numbers(self.dir.original)[1]
        # Three values on three pages, set by creature-tool: the Wizard's and
        # the Archer's health, the Portal's cost.
        self.wizard = numbers[HEALTH]
        self.archer = numbers[RECORD * ARCHER + HEALTH]
        self.sets = ["basic-stats-for-wizard/health=%d" % (self.wizard + 100),
                     "basic-stats-for-archer/health=%d" % (self.archer + 7),
                     "%s=4321" % PORTAL_COST]
        r = subprocess.run([tool_bin(), "-f", self.dir.file("creature.txt"), "-o", self.dir.file("other.txt"),
                            "set"] + self.sets, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.other = self.dir.read("other.txt")
        self.assertEqual(len(changed_numbers(self.dir.original, self.other)), 3)

    def test_walk_take_save_and_list(self):
        ed = self.editor(argv=[editor_bin(), "--compare", "other.txt"])
        self.assertEqual(last_row(ed), "3 differences from other.txt; ] goes to the first",
                         "the count alone: nothing differs on the root page")
        ed.key("]")
        ed.wait_title("Basic stats for Wizard")
        wait_last_row(ed, "Difference 1 of 3; other.txt: %d" % (self.wizard + 100))
        self.assertEqual(ed.highlight(), (17, 2, str(self.wizard)))
        # A resize is no key: the line stays.
        ed.resize(90, 25)
        ed.wait_screen(lambda s: s.split("\n")[0].startswith(" " * 34 + "Basic stats for Wizard"))
        self.assertEqual(last_row(ed), "Difference 1 of 3; other.txt: %d" % (self.wizard + 100))
        ed.resize(80, 25)
        ed.wait_screen(lambda s: s.split("\n")[0].startswith(" " * 29 + "Basic stats for Wizard"))
        ed.key("]")
        ed.wait_title("Basic stats for Archer")
        wait_last_row(ed, "Difference 2 of 3; other.txt: %d" % (self.archer + 7))
        ed.key("]")
        ed.wait_title("Room costs and health values")
        screen = wait_last_row(ed, "Difference 3 of 3; other.txt: 4321")
        self.assertEqual(ed.highlight()[1:], (4, ed.word_at(22, 4, screen)))
        # Past the last: the page stays.
        ed.key("]")
        wait_last_row(ed, "No difference after this one; other.txt: 4321")
        self.assertEqual(ed.title(), "Room costs and health values")
        ed.key("[")
        ed.wait_title("Basic stats for Archer")
        wait_last_row(ed, "Difference 2 of 3; other.txt: %d" % (self.archer + 7))
        # Another key: the walk's line goes, OTHER's value stays.
        ed.key("Right", "Left")
        wait_last_row(ed, "other.txt: %d" % (self.archer + 7))

        ed.key(">")
        wait_last_row(ed, "2 differences left")
        ed.wait_highlight(17, 2)
        self.assertEqual(ed.word_at(17, 2), str(self.archer + 7))
        ed.key("s")
        wait_last_row(ed, "Saved creature.new: 1 change")
        saved = self.dir.wait_saved()
        self.assertEqual(changed_numbers(self.dir.original, saved),
                         {RECORD * ARCHER + HEALTH: (self.archer, self.archer + 7)})
        # The walk from the Archer's page on counts what is left.
        ed.key("]")
        ed.wait_title("Room costs and health values")
        wait_last_row(ed, "Difference 2 of 2; other.txt: 4321")

        ed.key("d")
        wait_box(ed, "Differences from other.txt: 2 values")
        rows = list_rows(ed)
        self.assertEqual([t for t, _ in rows], [
            "Creature variables > Basic stats for Wizard > Health",
            "Room costs and health values > Portal > Cost"])
        self.assertEqual(rows[0][1], "%d | %d" % (self.wizard, self.wizard + 100))
        self.assertTrue(rows[1][1].endswith("| 4321"), rows)
        # > on a row takes it; Enter goes to the other.
        ed.key(">")
        ed.wait_screen(lambda s: box_title(ed, s).startswith("Differences from other.txt: 1 value,"))
        ed.key("Enter")
        ed.wait_title("Room costs and health values")
        wait_last_row(ed, "Difference 1 of 1; other.txt: 4321")
        ed.key("d")
        wait_box(ed, "Differences from other.txt: 1 value")
        ed.key("Escape")
        wait_no_box(ed)
        # u takes back the > of the box like any edit.
        ed.key("u")
        ed.wait_title("Basic stats for Wizard")
        # What it took back and OTHER's value fill the row; the display form
        # gives way at its start.
        change = "Wizard > Health %d -> %d; other.txt: %d" % (self.wizard + 100, self.wizard, self.wizard + 100)
        screen = ed.wait_screen(lambda s: last_row(ed, s).endswith(change))
        self.assertRegex(last_row(ed, screen), r"^Undone: (Creature variables > |\.\.\.)")
        self.assertLessEqual(len(last_row(ed, screen)), 80)
        ed.key("]", ">")
        ed.wait_title("Room costs and health values")
        wait_last_row(ed, "1 difference left")
        ed.key("[")
        ed.wait_title("Basic stats for Wizard")
        ed.key(">")
        wait_last_row(ed, "No differences left")
        ed.key("d")
        ed.wait_screen(lambda s: "No differences" in s and box_title(ed, s) == "Differences from other.txt")
        ed.key("Escape")
        wait_no_box(ed)
        self.assertEqual(ed.save(), self.other)
        self.assertEqual(ed.quit(), 0)

    def test_a_monochrome_terminal_shows_the_differences(self):
        pane = Pane(["env", "-u", "COLORTERM", editor_bin(), "--compare", "other.txt"], width=80, height=25,
                    term="vt100", cwd=self.dir.path)
        self.addCleanup(pane.close)
        pane.start()
        pane.wait_text(ROOT_TITLE, timeout=START_TIMEOUT)
        pane.send("Enter")
        pane.wait_text("Creature variables", timeout=STEP_TIMEOUT)
        pane.send("Enter")
        pane.wait_text("Basic stats for Wizard", timeout=STEP_TIMEOUT)
        pane.send("Down")  # off Health, which differs

        def cells():
            return parse_screen(pane.capture(attrs=True))

        screen = [None]

        def ready():
            c = cells()
            screen[0] = c
            # Strength (row 3) is current: reverse video.
            return len(c) > 3 and len(c[3]) > 17 and "reverse" in c[3][17].attrs

        self.assertIsNotNone(wait_until(ready, STEP_TIMEOUT), pane.capture(attrs=True))
        c = screen[0]
        differs, current, plain, label = c[2][17], c[3][17], c[4][17], c[2][0]
        self.assertEqual("".join(x.ch for x in c[2][17:17 + len(str(self.wizard))]), str(self.wizard))
        self.assertEqual(current.attrs, frozenset({"reverse"}))
        self.assertEqual(plain.attrs, frozenset())
        self.assertEqual(label.attrs, frozenset())
        self.assertTrue(differs.attrs, "a differing value looks plain")
        self.assertNotEqual(differs.attrs, current.attrs)
        pane.send("q")
        self.assertEqual(pane.wait_exit(timeout=STEP_TIMEOUT), 0)


    def test_the_box_about_an_item_lists_the_compare_keys_only_when_comparing(self):
        """The ? box's keys are the keymap's: t always, ] [ > d with --compare."""
        always = ["Enter edit or open", "Esc back", "/ search", "n N next or previous match", "? this box",
                  "c changes", "t across creatures", "u undo", "Ctrl-R redo", "s save", "q quit"]
        comparing = ["] [ next or previous difference", "> take other's value", "d differences"]
        for argv, shown, hidden in (([editor_bin()], always, comparing),
                                    ([editor_bin(), "--compare", "other.txt"], always + comparing, [])):
            with self.subTest(argv=argv[1:]):
                ed = self.editor(argv=argv)
                ed.open_root_entry(0)
                ed.key("?")
                screen = wait_box(ed, "About this")
                text = "\n".join(line.strip("\u2502 ") for line in screen.split("\n"))
                keys = text[text.index("Keys: "):text.index("Any key closes this box.")]
                items = [i.strip() for i in re.split(r" {3}|\n", keys[len("Keys: "):]) if i.strip()]
                self.assertEqual(sorted(i for i in items if i in shown), sorted(shown), text)
                for item in hidden:
                    self.assertNotIn(item, items, text)
                ed.key("q")
                wait_no_box(ed)
                self.assertEqual(ed.quit(), 0)

    def test_an_other_of_another_text_steps_through_the_values_they_share(self):
        # A comment of OTHER rewritten, its values those of setUp: the walk
        # is the same, the first screen says once where the text differs.
        lines = self.other.split(b"\n")
        self.dir.write("commented.txt", b"\n".join([lines[0], b"; tuned" + lines[1][1:]] + lines[2:]))
        ed = self.editor(argv=[editor_bin(), "--compare", "commented.txt"])
        note = "the text differs first at creature.txt:2:3 and commented.txt:2:3"
        self.assertEqual(last_row(ed), "3 differences; " + note)
        ed.key("]")
        ed.wait_title("Basic stats for Wizard")
        screen = wait_last_row(ed, "Difference 1 of 3; commented.txt: %d" % (self.wizard + 100))
        self.assertNotIn("text differs", screen)
        for title, value in (("Basic stats for Archer", self.archer + 7), ("Room costs and health values", 4321)):
            ed.key("]")
            ed.wait_title(title)
            screen = wait_last_row(ed, "Difference %d of 3; commented.txt: %d"
                                   % (2 if value != 4321 else 3, value))
            self.assertNotIn("text differs", screen)
        # diff lists the same three differences.
        r = subprocess.run([tool_bin(), "diff", "creature.txt", "commented.txt"], cwd=self.dir.path,
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(len(r.stdout.splitlines()), 3, r.stdout)
        self.assertEqual(r.stderr, "creature-tool: " + note + "\n")

    def test_an_other_of_another_count_or_a_pipe_starts(self):
        original = self.dir.original
        self.dir.write("short.txt", original[:len(original) // 2])
        ed = self.editor(argv=[editor_bin(), "--compare", "short.txt"])
        self.assertRegex(last_row(ed), r"^\d+ differences; creature\.txt holds \d+ numbers, short\.txt \d+; ")
        ed.key("C-q")
        ed.wait_exit()
        ed = self.editor(argv=["bash", "-c", 'exec "$0" --compare <(cat other.txt)', editor_bin()])
        self.assertRegex(last_row(ed), r"^3 differences from /dev/fd/\d+; \] goes to the first$")


class Untidy(EditorTest):
    def test_numbers_written_otherwise_are_no_difference(self):
        """OTHER writes numbers as users do ("0500", "-" for 0, a job mask of
        several bits whose highest is the job the page shows): the values
        the pages show are the same, so only the one real change counts."""
        template, numbers = split_numbers(self.dir.original)
        other = list(numbers)
        forms = {}
        forms[HEALTH] = "0%d" % numbers[HEALTH]
        zero = next(k for k, v in enumerate(numbers) if v == 0 and k > RECORD * 31)
        forms[zero] = "-"
        job = next(c for c in range(31) if numbers[RECORD * c + 1] > 1)
        mask = numbers[RECORD * job + 1]
        other[RECORD * job + 1] = mask | (mask >> 1)
        other[RECORD * ARCHER + HEALTH] += 1
        out, it = bytearray(), iter(range(len(numbers)))
        for byte in template:
            if byte == 0xFF:
                k = next(it)
                out += forms.get(k, str(other[k])).encode()
            else:
                out.append(byte)
        self.dir.write("other.txt", bytes(out))
        ed = self.editor(argv=[editor_bin(), "--compare", "other.txt"])
        ed.key("d")
        wait_box(ed, "Differences from other.txt: 1 value")
        self.assertEqual([t for t, _ in list_rows(ed)], ["Creature variables > Basic stats for Archer > Health"])
        self.assertEqual(ed.quit(), 0)


class Refused(EditorTest):
    def run_editor(self, args):
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        return subprocess.run([editor_bin()] + args, cwd=self.dir.path, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30)

    def test_an_other_that_cannot_be_read_stops_the_start(self):
        cases = [
            (["--compare", "absent.txt"], "Can't open absent.txt. Aborting.\n\n"),
        ]
        for args, err in cases:
            with self.subTest(args=args):
                r = self.run_editor(args)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr.decode(), err)
        for args, why in [(["--compare"], "--compare needs a file (OTHER)"),
                          (["--compare="], "empty file name after --compare"),
                          (["--compare", "a", "--compare", "b"], "one --compare at most")]:
            with self.subTest(args=args):
                r = self.run_editor(args)
                self.assertEqual(r.returncode, 2)
                self.assertTrue(r.stderr.decode().startswith("creature-editor: " + why), r.stderr)
        self.assertEqual(sorted(os.listdir(self.dir.path)), ["creature.txt"])


def column_rows(ed, screen=None):
    """(name, value, bar) of the rows of the open column box; the mark of a
    value far from the median ("!") is left out of the value."""
    out = []
    for text, value in list_rows(ed, screen):
        m = re.fullmatch(r"(.*?)\s+!?(-?\d+|--|\S+)\s*([#-]*)", text + ("  " + value if value else ""))
        out.append((m.group(1), m.group(2), m.group(3)) if m else (text, value, ""))
    return out


class Column(EditorTest):
    maxDiff = None

    def all_rows(self, ed):
        rows = column_rows(ed)
        seen = list(rows)
        while len(seen) < 31:
            ed.key("NPage")
            last = seen[-1]
            screen = ed.wait_screen(lambda s: column_rows(ed, s) and column_rows(ed, s)[-1] != last)
            shown = column_rows(ed, screen)
            seen += shown[len(shown) - min(len(shown), 31 - len(seen)):]
        return seen

    def test_health_of_every_creature_edit_and_order(self):
        numbers = split_numbers(self.dir.original)[1]
        health = [numbers[RECORD * c + HEALTH] for c in range(31)]
        ed = self.editor()
        ed.open_creature(IMP)
        ed.wait_highlight(17, 2)
        ed.key("t")
        wait_box(ed, "Health: 31 creatures")
        # The Imp's row is the highlighted one, in view.
        highlighted = [t.strip() for x, y, t in ed.highlights() if x == 1]
        self.assertEqual(len(highlighted), 1)
        self.assertTrue(highlighted[0].startswith("Imp "), highlighted)
        ed.key("Home")
        ed.wait_screen(lambda s: column_rows(ed, s)[0][0] == "Wizard")
        rows = self.all_rows(ed)
        self.assertEqual([(n, int(v)) for n, v, _ in rows], list(zip(CREATURES, health)))
        # The bar of the largest fills the room; every other is no longer.
        largest = max(health)
        widest = max(len(b) for _, _, b in rows)
        for (n, v, bar) in rows:
            self.assertEqual(bar, "#" * len(bar))
            if int(v) == largest:
                self.assertEqual(len(bar), widest)
            self.assertLessEqual(abs(len(bar) / widest - int(v) / largest), 1.0 / widest + 1e-9, n)

        # Enter types a new value for the highlighted row (the last one, the
        # Floating spirit): the bar follows, the page's item holds it.
        ed.key("End")
        ed.wait_screen(lambda s: any(t.strip().startswith("Floating spirit") for x, y, t in ed.highlights() if x == 1))
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "1")
        ed.key(*["BSpace"] * 6)
        ed.type("-5x")
        ed.type(str(largest * 2))
        # A save while typing says the typed number is not in the file yet.
        ed.key("s")
        wait_last_row(ed, "Saved creature.new: 0 changes; the number being typed is not saved yet")
        ed.key("Enter")
        new = -int("5" + str(largest * 2))
        ed.wait_screen(lambda s: column_rows(ed, s)[-1][:2] == ("Floating spirit", str(new)))
        self.assertEqual(ed.pane_flag("cursor_flag"), "0")
        bars = {n: b for n, _, b in column_rows(ed)}
        self.assertEqual(set(bars["Floating spirit"]), {"-"})
        self.assertEqual(len(bars["Floating spirit"]), max(len(b) for b in bars.values()),
                         "the most negative is the largest now")
        self.assertGreater(len(bars["Floating spirit"]), max(len(b) for n, b in bars.items() if n != "Floating spirit"))

        ed.key("o")
        wait_box(ed, "Health: 31 creatures by value")
        # Largest first; the edited row (now the smallest) stays chosen, at the end.
        ed.wait_screen(lambda s: [t.strip().startswith("Floating spirit") for x, y, t in ed.highlights() if x == 1]
                       == [True])
        ed.key("Home")
        ed.wait_screen(lambda s: column_rows(ed, s)[0][1] == str(largest))
        ordered = [int(v) for _, v, _ in self.all_rows(ed)]
        self.assertEqual(ordered, sorted(health[:-1] + [new], reverse=True))
        ed.key("o")
        wait_box(ed, "Health: 31 creatures (")
        ed.key("Escape")
        wait_no_box(ed)
        saved = ed.save()
        self.assertEqual(changed_numbers(self.dir.original, saved),
                         {RECORD * 30 + HEALTH: (health[30], new)})
        # An edit like any other: u takes it back, on its page.
        ed.key("u")
        ed.wait_title("Basic stats for Floating spirit")
        self.assertEqual(ed.quit(), 0)

    def test_a_table_column_and_a_yes_no(self):
        ed = self.editor()
        ed.open_root_entry(1)
        ed.wait_highlight(22, 4)
        ed.key("t")
        wait_box(ed, "Cost: 16 rows")
        rows = column_rows(ed)
        self.assertEqual(rows[0][0], "Portal")
        self.assertEqual(len(rows), 16)
        ed.key("Escape")
        wait_no_box(ed)
        ed.esc_to(ROOT_TITLE)
        # A yes/no of a creature: text, no bar; Enter switches it.
        ed.open_creature(0)
        ed.key("Right", "Down", "Down", "Down")  # Bleeds, in the middle column
        _, _, was = ed.wait_highlight(41, 5)
        self.assertIn(was, ("Yes", "No"))
        ed.key("t")
        wait_box(ed, "Bleeds: 31 creatures")
        first = column_rows(ed)[0]
        self.assertEqual(first[:2], ("Wizard", was.lower()))
        self.assertEqual(first[2], "")
        ed.key("Enter")
        flipped = "no" if was == "Yes" else "yes"
        ed.wait_screen(lambda s: column_rows(ed, s)[0][1] == flipped)
        ed.key("Escape")
        wait_no_box(ed)
        self.assertEqual(ed.word_at(41, 5), flipped.capitalize())
        self.assertEqual(ed.quit(), 0)


class SmallWindow(EditorTest):
    def test_cut_values_are_marked(self):
        ed = self.editor(start=False)
        ed.width, ed.height = 60, 20
        ed.open()
        ed.open_creature(0)
        screen = ed.capture()
        rows = screen.split("\n")
        # The third column (from 47) is cut at 60: its labels run past the edge.
        marked = [r for r in rows[1:19] if len(r) == 60 and r.endswith(CUT_MARK)]
        self.assertGreater(len(marked), 5, screen)
        for r in marked:
            self.assertNotEqual(r[:59].rstrip(), "")
        # Right to the third column: the view moves, the value whole in view.
        ed.key("Right", "Right")
        found = wait_until(lambda: [h for h in ed.highlights() if h[1] == 2 and h[0] > 40], STEP_TIMEOUT)
        self.assertTrue(found, ed.capture())
        x, _, value = found[0]
        self.assertRegex(value, r"^\d+$")
        self.assertEqual(ed.row(2)[x:].rstrip(), value)
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
