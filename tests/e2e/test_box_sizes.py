"""The boxes' sizes and margins in the real program: in a window of 200 x 60
the t box and the lists (search, changes, differences) are centred and no
larger than their rows need, a bar at most 40 columns; the popups (the
question at start, the short-file notice) keep a column between the frame
and their text, as the other boxes do. At 80 x 25 the other tests hold the
boxes to the sizes they always had."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import CREATURES, ROOT_TITLE, EditorTest, editor_bin, split_numbers  # noqa: E402
from editor import tool_bin  # noqa: E402
from test_boxes import HEALTH, set_number  # noqa: E402

WIDE, TALL = 200, 60
BAR_MAX = 40
IMP = CREATURES.index("Imp")


def framed_box(screen):
    """(top, left, height, width, title, inner rows) of the single-line box on
    screen; inner rows are the text between the side edges."""
    rows = screen.split("\n")
    top = next(y for y, r in enumerate(rows) if "\u250c" in r)
    left, right = rows[top].index("\u250c"), rows[top].index("\u2510")
    bottom = next(y for y in range(top + 1, len(rows)) if rows[y][left:left + 1] == "\u2514")
    title = rows[top][left + 1:right].strip("\u2500 ")
    inner = [rows[y][left + 1:right] for y in range(top + 1, bottom)]
    return top, left, bottom - top + 1, right - left + 1, title, inner


def wait_framed(ed, title_start, rows):
    """The screen once a box titled title_start... is open and holds rows
    rows (the page shows beside a box that does not fill the window). The
    rows are waited for too: a frame caught half drawn has the new title
    over the rows before."""
    def ready(s):
        if "\u250c" not in s:
            return False
        try:
            _, _, height, _, title, inner = framed_box(s)
        except (StopIteration, ValueError):
            return False
        return title.startswith(title_start) and len([r for r in inner if r.strip()]) == rows
    return ed.wait_screen(ready)


class BoxSizes(EditorTest):
    maxDiff = None

    def wide(self, argv=None):
        ed = self.editor(argv=argv)
        ed.resize(WIDE, TALL)
        ed.wait_screen(lambda s: s.split("\n")[0].strip() == ROOT_TITLE and
                       s.split("\n")[0].startswith(" " * ((WIDE - len(ROOT_TITLE)) // 2)))
        return ed

    def assertFitted(self, screen, rows):
        """The box on screen holds rows rows, is as wide as its widest row
        (one blank column inside each edge) or its title needs, and is
        centred."""
        top, left, height, width, title, inner = framed_box(screen)
        self.assertEqual(height, rows + 2, inner)
        self.assertEqual(len([r for r in inner if r.strip()]), rows, inner)
        for r in inner:
            self.assertEqual(r[:1], " ", "a margin inside the left edge: %r" % r)
        widest = max(len(r.strip()) for r in inner)
        # The t box writes the numbers at a glance into its bottom edge.
        bottom = screen.split("\n")[top + height - 1][left + 1:left + width - 1].strip("\u2500 ")
        self.assertEqual(width, max(widest + 4, len(title) + 6, len(bottom) + 6), inner)
        self.assertEqual(left, (WIDE - width) // 2)
        self.assertEqual(top, max((TALL - height) // 2, 1))
        return inner

    def test_the_t_box_fits_its_creatures_with_bars_of_at_most_40(self):
        ed = self.wide()
        ed.open_creature(0)
        ed.wait_highlight(*HEALTH)
        ed.key("t")
        inner = self.assertFitted(wait_framed(ed, "Health: 31 creatures", 31), 31)
        bars = [len(r.rstrip()) - len(r.rstrip().rstrip("#")) for r in inner]
        self.assertEqual(max(bars), BAR_MAX, inner)

    def test_the_lists_fit_their_rows(self):
        numbers = split_numbers(self.dir.original)[1]
        r = subprocess.run([tool_bin(), "-f", self.dir.file("creature.txt"), "-o", self.dir.file("other.txt"),
                            "set", "basic-stats-for-wizard/health=%d" % (numbers[5] + 1),
                            "basic-stats-for-archer/health=1"], capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        ed = self.wide(argv=[editor_bin(), "--compare", "other.txt"])
        with self.subTest(box="search"):
            ed.key("/")
            ed.type("imp health")
            self.assertFitted(wait_framed(ed, "Search: 1 match", 1), 1)
            ed.key("Enter")
            ed.wait_title("Basic stats for Imp")
        with self.subTest(box="changes"):
            set_number(ed, *HEALTH, 4321)
            ed.key("c")
            self.assertFitted(wait_framed(ed, "Changes: 1 value", 1), 1)
            ed.key("Escape")
            ed.wait_screen(lambda s: "\u250c" not in s)
        with self.subTest(box="differences"):
            ed.key("d")
            self.assertFitted(wait_framed(ed, "Differences from other.txt: 3 values", 3), 3)


class PopupMargins(EditorTest):
    def fixture(self):
        return b"".join(b"value %d\t%d\r\n" % (k, k) for k in range(100))

    def test_the_short_file_notice_starts_a_column_in(self):
        ed = self.editor(start=False)
        ed.start()
        screen = ed.wait_text("creature.txt holds 100 numbers")
        row = next(r for r in screen.split("\n") if "holds 100 numbers" in r)
        self.assertRegex(row, r"^ *\u2551 creature\.txt holds 100 numbers; values past them are not in the "
                              r"file +\u2551 *$")


if __name__ == "__main__":
    unittest.main()
