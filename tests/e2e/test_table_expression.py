"""The t box's `=` prompt in the real program: an expression over every row,
previewed, set as one edit that one u takes back; refusals named; the
numbers at a glance in the box's bottom edge with far values marked; and
the d list's A, every difference as one edit."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import CREATURES, HEIGHT, RECORD, EditorTest, changed_numbers, split_numbers  # noqa: E402
from test_boxes import HEALTH, box_title, set_number, wait_box, wait_no_box  # noqa: E402
from test_compare import column_rows, last_row, tool_bin, wait_last_row  # noqa: E402

HEALTH_OFFSET = 5  # record offset of a creature's health
INT32 = (-2**31, 2**31 - 1)


def bottom_edge(screen):
    """The text written into the bottom edge of the open box."""
    rows = screen.split("\n")
    top = next(y for y, r in enumerate(rows) if "\u250c" in r)
    left = rows[top].index("\u250c")
    bottom = next(y for y in range(top + 1, len(rows)) if rows[y][left:left + 1] == "\u2514")
    return rows[bottom][left + 1:].split("\u2518")[0].strip("\u2500 ")


def marked_names(screen_rows):
    """The names of the rows whose value carries the mark."""
    return {m.group(1).strip() for r in screen_rows for m in [re.match(r"\u2502 (.*?)\s+!-?\d", r)] if m}


def median2(values):
    s = sorted(values)
    n = len(s)
    return 2 * s[n // 2] if n % 2 else s[n // 2 - 1] + s[n // 2]


def reference_stats(values):
    """The bottom edge as the rule says it: one decimal of the mean (half
    away from zero), the median of an even count with .5 where needed."""
    m2 = median2(values)
    median = str(m2 // 2) + (".5" if m2 % 2 else "")
    tenths = (abs(sum(values)) * 10 * 2 + len(values)) // (2 * len(values))
    mean = ("-" if sum(values) < 0 else "") + "%d.%d" % divmod(tenths, 10)
    return "min %d  median %s  mean %s  max %d" % (min(values), median, mean, max(values))


def far(v, m2):
    """More than twice the median or under half of it (the median m2 / 2 > 0)."""
    return 2 * v > 2 * m2 or 4 * v < m2


class TableExpression(EditorTest):
    maxDiff = None

    def health(self, data=None):
        numbers = split_numbers(data if data is not None else self.dir.original)[1]
        return [numbers[RECORD * c + HEALTH_OFFSET] for c in range(31)]

    def all_rows(self, ed):
        """Every row of the column box, scrolling from the top."""
        ed.key("Home")
        ed.wait_screen(lambda s: column_rows(ed, s)[0][0] == CREATURES[0])
        seen = column_rows(ed)
        while len(seen) < 31:
            last = seen[-1]
            ed.key("NPage")
            screen = ed.wait_screen(lambda s: column_rows(ed, s)[-1] != last)
            shown = column_rows(ed, screen)
            seen += shown[len(shown) - min(len(shown), 31 - len(seen)):]
        ed.key("Home")
        ed.wait_screen(lambda s: column_rows(ed, s)[0][0] == CREATURES[0])
        return seen

    def open_health_box(self, ed):
        ed.open_creature(0)
        ed.wait_highlight(*HEALTH)
        ed.key("t")
        wait_box(ed, "Health: 31 creatures (Enter set, = all, o order, Esc close)")

    def dry_run(self, expression):
        r = subprocess.run([tool_bin(), "-f", self.dir.file("creature.txt"), "set",
                            "basic-stats-for-*/health" + expression, "--dry-run"],
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 1, r.stderr)  # 1: changes listed
        return [int(line.rsplit(" ", 1)[1]) for line in r.stdout.splitlines()]

    def test_scaled_as_the_tool_scales_one_undo_and_redo(self):
        before = self.health()
        scaled = self.dry_run("*=1.1")
        self.assertEqual(len(scaled), 31)
        ed = self.editor()
        self.open_health_box(ed)
        ed.key("=")
        ed.type("*1.1")
        wait_last_row(ed, "= *1.1   31 rows; Enter sets, Esc drops")
        # The preview: every row's new value before anything is set.
        self.assertEqual([int(v) for _, v, _ in self.all_rows(ed)], scaled)
        ed.key("Enter")
        wait_last_row(ed, "Set 31 values of Health; u takes them back")
        self.assertEqual([int(v) for _, v, _ in self.all_rows(ed)], scaled)
        ed.key("Escape")
        wait_no_box(ed)
        saved = ed.save()
        wait_last_row(ed, "Saved creature.new: 31 changes")
        self.assertEqual(changed_numbers(self.dir.original, saved),
                         {RECORD * c + HEALTH_OFFSET: (before[c], scaled[c]) for c in range(31)})
        # One u takes all 31 back; Ctrl-R puts them back.
        ed.key("u")
        wait_last_row(ed, "Undone: 31 values of Health")
        ed.wait_title("Basic stats for Wizard")
        saved = ed.save()
        wait_last_row(ed, "Saved creature.new: 0 changes")
        self.assertEqual(changed_numbers(self.dir.original, saved), {})
        ed.key("C-r")
        wait_last_row(ed, "Redone: 31 values of Health")
        saved = ed.save()
        wait_last_row(ed, "Saved creature.new: 31 changes")
        self.assertEqual(self.health(saved), scaled)
        # The list of changes shows each value.
        ed.key("c")
        wait_box(ed, "Changes: 31 values")
        self.assertEqual(ed.quit(), 0)

    def test_escape_drops_the_preview(self):
        before = self.health()
        ed = self.editor()
        self.open_health_box(ed)
        ed.key("=")
        ed.type("=7")
        wait_last_row(ed, "= =7   31 rows; Enter sets, Esc drops")
        ed.wait_screen(lambda s: {v for _, v, _ in column_rows(ed, s)} == {"7"})
        ed.key("Escape")
        ed.wait_screen(lambda s: last_row(ed, s) == "" and column_rows(ed, s)[0][1] == str(before[0]))
        self.assertEqual([int(v) for _, v, _ in self.all_rows(ed)], before)
        ed.key("Escape")
        wait_no_box(ed)
        ed.save()
        wait_last_row(ed, "Saved creature.new: 0 changes")
        ed.key("u")
        wait_last_row(ed, "Nothing to undo")
        self.assertEqual(ed.quit(), 0)

    def test_refusals_are_named_and_nothing_is_set(self):
        before = self.health()
        cases = [
            # Health holds any 32-bit number: the largest overflow it.
            ("*999999", [c for c in range(31) if not INT32[0] <= before[c] * 999999 <= INT32[1]]),
            ("=99999999999", list(range(31))),
        ]
        ed = self.editor()
        self.open_health_box(ed)
        for expression, refused in cases:
            with self.subTest(expression=expression):
                self.assertTrue(refused)
                first = refused[0]
                if expression.startswith("*"):
                    why = "%d *= 999999: %d is outside %d..%d" % (before[first], before[first] * 999999, *INT32)
                else:
                    why = "99999999999 is outside %d..%d" % INT32
                ed.key("=")
                ed.type(expression)
                # The row's width cuts the refusal's end.
                wait_last_row(ed, ("= %s   %d of 31 rows refused, nothing is set: %s: %s"
                                   % (expression, len(refused), CREATURES[first], why))[:ed.width])
                ed.key("Enter")  # refused: the prompt stays, nothing set
                ed.key("BSpace")
                ed.wait_screen(lambda s: last_row(ed, s).startswith("= %s   " % expression[:-1]))
                ed.key("Escape")
                ed.wait_screen(lambda s: last_row(ed, s) == "")
                self.assertEqual([int(v) for _, v, _ in self.all_rows(ed)], before)
        # A yes/no takes no arithmetic: every row refused, by the value rule.
        ed.key("Escape")
        wait_no_box(ed)
        ed.key("Right", "Down", "Down", "Down")  # Bleeds
        ed.wait_highlight(41, 5)
        ed.key("t")
        wait_box(ed, "Bleeds: 31 creatures")
        ed.key("=")
        ed.type("+1")
        said = {("= +1   31 of 31 rows refused, nothing is set: Wizard: %d += 1: a yes/no takes a value, "
                 "not arithmetic" % v)[:ed.width] for v in (0, 1)}
        ed.wait_screen(lambda s: last_row(ed, s) in said)
        ed.key("Escape")
        ed.wait_screen(lambda s: last_row(ed, s) == "")
        ed.key("Escape")
        wait_no_box(ed)
        ed.save()
        wait_last_row(ed, "Saved creature.new: 0 changes")
        self.assertEqual(ed.quit(), 0)

    def test_the_numbers_at_a_glance_with_a_planted_outlier(self):
        before = self.health()
        ed = self.editor()
        ed.open_creature(CREATURES.index("Imp"))
        planted = 20 * (median2(before) // 2)
        set_number(ed, *HEALTH, planted)
        ed.key("t")
        screen = wait_box(ed, "Health: 31 creatures")
        values = list(before)
        values[CREATURES.index("Imp")] = planted
        m2 = median2(values)
        self.assertGreater(m2, 0)
        ed.wait_screen(lambda s: bottom_edge(s) == reference_stats(values) + "  ! over 2x/under half median")
        # Every row shown is marked exactly when far from the median.
        ed.key("Home")
        screen = ed.wait_screen(lambda s: column_rows(ed, s)[0][0] == CREATURES[0])
        shown = {n for n, _, _ in column_rows(ed, screen)}
        expected = {CREATURES[c] for c in range(31) if CREATURES[c] in shown and far(values[c], m2)}
        self.assertIn("Imp", {CREATURES[c] for c in range(31) if far(values[c], m2)})
        self.assertEqual(marked_names(screen.split("\n")), expected)
        ed.key("End")
        screen = ed.wait_screen(lambda s: column_rows(ed, s)[-1][0] == CREATURES[-1])
        shown = {n for n, _, _ in column_rows(ed, screen)}
        expected = {CREATURES[c] for c in range(31) if CREATURES[c] in shown and far(values[c], m2)}
        self.assertEqual(marked_names(screen.split("\n")), expected)
        self.assertEqual(ed.quit(), 0)


class TakeAll(EditorTest):
    def test_a_takes_every_difference_as_one_edit(self):
        numbers = split_numbers(self.dir.original)[1]
        taken = {"wizard": numbers[HEALTH_OFFSET] + 1, "archer": 1, "floating-spirit": 77}
        r = subprocess.run([tool_bin(), "-f", self.dir.file("creature.txt"), "-o", self.dir.file("other.txt"),
                            "set"] + ["basic-stats-for-%s/health=%d" % kv for kv in taken.items()],
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        ed = self.editor(argv=[os.environ.get("EDITOR_BIN") or __import__("editor").editor_bin(),
                               "--compare", "other.txt"])
        ed.key("d")
        wait_box(ed, "Differences from other.txt: 3 values")
        ed.key("A")
        wait_no_box(ed)
        wait_last_row(ed, "Took 3 values of other.txt; u takes them back")
        saved = ed.save()
        other = split_numbers(open(self.dir.file("other.txt"), "rb").read())[1]
        self.assertEqual(split_numbers(saved)[1], other, "the last difference taken too")
        ed.key("u")
        wait_last_row(ed, "Undone: 3 values of Health; other.txt: %d" % taken["wizard"])
        saved = ed.save()
        wait_last_row(ed, "Saved creature.new: 0 changes")
        ed.key("d")
        wait_box(ed, "Differences from other.txt: 3 values")
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
