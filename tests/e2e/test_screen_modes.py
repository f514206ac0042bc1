"""The screen in other sizes and on other terminals: a window smaller than
a page shows the part of it around the current item, scrolled by rows and
columns, and an open choice list redrawn and placed for every new window
size, down to one smaller than the list itself, keeps its highlighted label
in view; End on a small window reaches the last link and shows it. The
current item, the title and the list are kept apart on a terminal without
colours, while colour terminals get the colour table."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import (CUT_MARK, CREATURES, HEIGHT, RECORD, ROOT_TITLE, START_TIMEOUT,  # noqa: E402
                    STEP_TIMEOUT, WIDTH, Cell, EditorTest, Workdir, editor_bin, parse_screen)
from harness import Pane, wait_until  # noqa: E402

# -- the screen as cells with colours and attributes ---------------------------


def screen_cells(pane, cols, rows):
    """The pane as rows x cols Cells, or None if the capture does not fit
    that size (a screen of another size, or anything drawn outside it).
    Written blanks are kept (-N), as a row of list background is all blanks;
    cells the terminal only erased are missing and come back as default cells."""
    captured = parse_screen(pane.tmux("capture-pane", "-p", "-e", "-N", "-t", pane.target))
    if len(captured) != rows or any(len(r) > cols for r in captured):
        return None
    return [r + [Cell() for _ in range(cols - len(r))] for r in captured]


def row_texts(cells):
    return ["".join(c.ch for c in row).rstrip() for row in cells]


# -- the open list's placement ----------------------------------------------------

LIST_COLUMN_ROWS = 10
RED, BLUE = 1, 4


def list_geometry(labels, choice, cols, rows):
    """(top, left, height, width, label column width) of an open list of labels
    on a cols x rows screen with label choice highlighted: centred where it
    fits; where it does not, one cell in from the top or left edge, so that its
    margin shows, and moved up or left just far enough that the highlighted
    label and its whole column are in view."""
    h = min(len(labels), LIST_COLUMN_ROWS)
    choicew = max(len(l) for l in labels) + 1
    width = (len(labels) + LIST_COLUMN_ROWS - 1) // LIST_COLUMN_ROWS * choicew
    if h + 2 <= rows:
        top = (rows - h) // 2
    else:
        top = 1 - max(choice % LIST_COLUMN_ROWS + 2 - rows, 0)
    if width + 2 <= cols:
        left = (cols - width) // 2
    else:
        column = choice // LIST_COLUMN_ROWS
        left = 1 - min(max(1 + (column + 1) * choicew - cols, 0), 1 + column * choicew)
    return top, left, h, width, choicew


def label_place(i, top, left, choicew):
    return top + i % LIST_COLUMN_ROWS, left + i // LIST_COLUMN_ROWS * choicew


def expected_screen(page, title, labels, choice, cols, rows, view, item=None):
    """The rows of text a cols x rows screen may show, each a set: the page
    as drawn at 80 x 25 (page, without its title) seen through view, the
    page row and column shown at the screen's row 1 and column 0; the title
    centred for the new width (cut at column 0 when it is wider); and the
    open list of labels, if any, over it. A row whose text goes on past the
    right edge may end with the cut mark (the text alone does not tell
    whether one item crosses the edge or the next starts beyond it)."""
    vr, vc = view
    grid, cut = [], []
    for r in range(rows):
        line = page[vr + r] if 0 < r and vr + r < len(page) else ""
        grid.append(list(line.ljust(vc + cols)[vc:vc + cols]))
        cut.append(r > 0 and cols > 0 and line[vc + cols:].strip() != "")
    head = " " * max((cols - len(title) - 2) // 2, 0) + " " + title + " "
    grid[0] = list(head.ljust(cols)[:cols])
    pinned = pinned_label(page, item, view)
    if pinned:
        y = item[2] - vr
        grid[y][:len(pinned)] = list(pinned[:cols])
        del grid[y][cols:]
    if labels is not None:
        top, left, h, width, choicew = list_geometry(labels, choice, cols, rows)
        for y in range(max(top - 1, 0), min(top + h + 1, rows)):
            for x in range(max(left - 1, 0), min(left + width + 1, cols)):
                grid[y][x] = " "
                if x == cols - 1:
                    cut[y] = False
        for i, label in enumerate(labels):
            y, x = label_place(i, top, left, choicew)
            for k, ch in enumerate(label):
                if 0 <= y < rows and 0 <= x + k < cols:
                    grid[y][x + k] = ch
    out = []
    for r, row in enumerate(grid):
        texts = {"".join(row).rstrip()}
        if cut[r]:
            texts.add("".join(row[:-1] + [CUT_MARK]).rstrip())
        out.append(texts)
    return out


def pinned_label(page, item, view):
    """What the left edge shows of the current item's label (label column,
    value column, row, value text) while the view is scrolled past it: the
    label and a space; "" when it is in view."""
    if item is None:
        return ""
    lx, vx, vy, _ = item
    return page[vy][lx:vx].rstrip() + " " if lx < view[1] else ""


def screen_is(texts, expected):
    return len(texts) == len(expected) and all(t in e for t, e in zip(texts, expected))


def views(page, item, cols, rows):
    """The views of a cols x rows window onto the page (as drawn at 80 x 25)
    in which the current item (label column, value column, row, value text)
    is seen whole, or at least its value where label and value are wider than
    the window, and which end no lower than the page's last row. A window of
    80 x 25 or more shows the page as it is."""
    if cols >= 80 and rows >= 25:
        return [(0, 0)]
    lx, vx, vy, value = item
    bottom = max(y for y, line in enumerate(page) if y > 0 and line.strip())
    found = []
    for vr in ([0] if rows >= 25 else range(0, max(bottom - (rows - 1), 0) + 1)):
        if rows < 25 and not vr + 1 <= vy <= vr + rows - 1:
            continue
        for vc in ([0] if cols >= 80 else range(0, 80 - cols + 1)):
            end = vx + len(value)
            start = lx if end - lx <= cols else vx
            # A label scrolled out is pinned at the left edge; the value
            # stays clear of it where both fit.
            pin = len(pinned_label(page, item, (vr, vc)))
            if pin and vx - 1 < vc + pin and end - vx + 1 + pin <= cols:
                continue
            if vc <= start and end <= vc + cols:
                found.append((vr, vc))
    return found


def list_colour_faults(cells, labels, choice):
    """Cells whose background is wrong for the open list: the list's area is
    red but for the chosen label, which is blue; nothing outside it is red.
    Without a list (labels None) nothing is red."""
    rows, cols = len(cells), len(cells[0])
    if labels is None:
        return [(x, y, c) for y, row in enumerate(cells) for x, c in enumerate(row) if c.bg == RED]
    top, left, h, width, choicew = list_geometry(labels, choice, cols, rows)
    cy, cx = label_place(choice, top, left, choicew)
    chosen = {(cy, cx + k) for k in range(len(labels[choice]))}
    faults = []
    for y in range(rows):
        for x in range(cols):
            inside = top - 1 <= y <= top + h and left - 1 <= x <= left + width
            want = (BLUE if (y, x) in chosen else RED) if inside else None
            bg = cells[y][x].bg
            if (want is None and bg == RED) or (want is not None and bg != want):
                faults.append((x, y, cells[y][x]))
    return faults


LAIR_LABELS = ["None"] + CREATURES
EYE_LABELS = ["Normal", "Wibble", "Fish eye", "Compound", "Water", "Double Water",
              "Dark Water", "Blob", "2xSmoke", "Edge smoke", "2xshit", "Quake",
              "Smoke", "Dog", "Vampire"]

C = 4  # Dwarf


def to_lair_enemy(ed):
    ed.open_creature(C)
    ed.sibling(C, "Daily life")
    ed.key("Right", "Down", "Down", "Down", "Down")
    ed.wait_highlight(63, 6)


def to_eye_effect(ed):
    ed.open_creature(C)
    ed.key("Right", "Right", "Down")
    ed.wait_highlight(67, 3)


# name, route to the item, its page title, the list's labels, the record
# offset of its number, the item's label column and value cell
LIST_CASES = [
    ("Lair enemy: 32 labels, wider than 60 columns", to_lair_enemy,
     "Daily life for %s" % CREATURES[C], LAIR_LABELS, 109, (40, 63, 6)),
    ("Eye Effect: 15 labels, two columns", to_eye_effect,
     "Basic stats for %s" % CREATURES[C], EYE_LABELS, 110, (47, 67, 3)),
]
# With the list open each new size is drawn before any key; one Down follows
# at each. 20 x 6 is smaller than either list in both directions.
SIZES = [(60, 20), (40, 12), (20, 6), (100, 30)]
# Narrower than the page titles: seen first with the list closed, as an
# open list there covers the title row.
NARROW = (20, 6)


class ResizeWithOpenList(EditorTest):
    """The editor's pane has TERM=tmux-256color: without bce, the list's
    background reaches the pane as blanks written in its colour, which the
    capture keeps, so every cell of the list's area can be checked."""

    maxDiff = None

    def wait_drawn(self, ed, page, title, item, labels, choice, cols, rows):
        """Wait for the page seen through a view that shows the current item
        (and the list of labels with choice highlighted, unless labels is
        None) as drawn for cols x rows."""
        candidates = views(page, item, cols, rows)
        self.assertTrue(candidates)
        last = [None]

        def drawn():
            cells = screen_cells(ed, cols, rows)
            last[0] = cells
            if cells is None or list_colour_faults(cells, labels, choice):
                return False
            texts = row_texts(cells)
            return any(screen_is(texts, expected_screen(page, title, labels, choice, cols, rows, v, item)) for v in candidates)

        if wait_until(drawn, STEP_TIMEOUT) is None:
            cells = last[0]
            if cells is None:
                self.fail("capture is not %d x %d:\n%s" % (cols, rows, ed.capture()))
            self.assertEqual(list_colour_faults(cells, labels, choice), [],
                             "list colours at %d x %d" % (cols, rows))
            self.fail("screen at %d x %d is no view of the page that shows its current item:\n%s"
                      % (cols, rows, "\n".join(row_texts(cells))))
        if labels is not None:
            # Whatever the size, the highlighted label is whole on the screen.
            top, left, _, _, choicew = list_geometry(labels, choice, cols, rows)
            y, x = label_place(choice, top, left, choicew)
            self.assertTrue(0 <= y < rows and 0 <= x and x + len(labels[choice]) <= cols,
                            "label %r at (%d, %d) out of %d x %d" % (labels[choice], x, y, cols, rows))

    def resize(self, ed, cols, rows):
        ed.resize(cols, rows)
        size = "%d %d" % (cols, rows)
        self.assertTrue(wait_until(lambda: ed.pane_flag("pane_width") + " "
                                   + ed.pane_flag("pane_height") == size, STEP_TIMEOUT),
                        "tmux did not resize the pane to %s" % size)

    def test_open_list_follows_every_size_and_commits(self):
        for name, route, title, labels, offset, (lx, vx, vy) in LIST_CASES:
            with self.subTest(list=name):
                ed = self.editor()
                route(ed)
                page = ed.lines()
                item = (lx, vx, vy, page[vy][vx:].rstrip())
                for cols, rows in (NARROW, (WIDTH, HEIGHT)):
                    self.resize(ed, cols, rows)
                    self.wait_drawn(ed, page, title, item, None, None, cols, rows)
                ed.key("Enter")
                choice = 0
                self.wait_drawn(ed, page, title, item, labels, choice, WIDTH, HEIGHT)
                for cols, rows in SIZES:
                    self.resize(ed, cols, rows)
                    self.wait_drawn(ed, page, title, item, labels, choice, cols, rows)
                    ed.key("Down")
                    choice += 1
                    self.wait_drawn(ed, page, title, item, labels, choice, cols, rows)
                old = self.dir.numbers()[RECORD * C + offset]
                if choice == old:
                    ed.key("Down")
                    choice += 1
                    self.wait_drawn(ed, page, title, item, labels, choice, cols, rows)
                ed.key("Enter")

                def committed():
                    cells = screen_cells(ed, cols, rows)
                    return (cells is not None
                            and row_texts(cells)[vy][vx:] == labels[choice]
                            and not any(c.bg == RED for row in cells for c in row))

                self.assertTrue(wait_until(committed, STEP_TIMEOUT),
                                "list still open or value not %r:\n%s" % (labels[choice], ed.capture()))
                self.assertOnlyChanged(ed.save(), {RECORD * C + offset: choice})
                self.assertEqual(ed.quit(), 0)
                self.assertEqual(ed.stderr(), "")
                ed.close()
                os.remove(self.dir.file("creature.new"))


class SmallWindow(EditorTest):
    """60 x 20: the third column, the last rows and the links of a page are
    out of the window until the cursor goes there."""

    def wait_one_highlight(self, ed, text=None, moved_from=None):
        """The one highlighted run, whole on the 60 x 20 screen (and not
        moved_from: the key before has been answered)."""
        last = [None]

        def one():
            runs = ed.highlights()
            last[0] = runs
            return (len(runs) == 1 and runs[0][1] < 20 and runs[0][0] + len(runs[0][2]) <= 60
                    and (text is None or runs[0][2] == text) and runs[0] != moved_from and runs[0])

        found = wait_until(one, STEP_TIMEOUT)
        self.assertTrue(found, "highlight %r not alone in view: %r\n%s" % (text, last[0], ed.capture()))
        return found

    def test_end_reaches_the_last_link_and_shows_it(self):
        ed = self.editor()
        ed.open_creature(0)
        ed.resize(60, 20)
        self.assertTrue(wait_until(lambda: ed.pane_flag("window_width") == "60", STEP_TIMEOUT))
        ed.wait_screen(lambda s: s.split("\n")[0].strip() == "Basic stats for %s" % CREATURES[0]
                       and len(s.rstrip("\n").split("\n")) <= 20)
        # No key puts the cursor out of view: every item it reaches is shown.
        at = self.wait_one_highlight(ed)
        for keys in [("Right", "Right"), ("Down",) * 12, ("NPage",), ("Left",), ("PPage",), ("Home",)]:
            ed.key(*keys)
            at = self.wait_one_highlight(ed, moved_from=at)
        ed.key("End")
        x, y, _ = self.wait_one_highlight(ed, "Annoyance levels")
        # The links' row is the window's last row: the page ends there.
        self.assertEqual(y, 19)
        ed.key("Enter")
        ed.wait_title("Annoyance levels for %s" % CREATURES[0])
        self.wait_one_highlight(ed)
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")


# -- attributes by terminal --------------------------------------------------------

BLACK, LIGHTGRAY = 0, 7


def colour_objects(yellow, bold):
    """{colour object: (fg, bg, attrs)} of the colour table, with bright
    yellow as the terminal shows it: bold + 33 on 8 colours, 93 on 16 or more."""
    y = frozenset({"bold"}) if bold else frozenset()
    return {0: (LIGHTGRAY, BLACK, frozenset()), 2: (yellow, BLUE, y),
            4: (yellow, BLACK, y), 8: (yellow, RED, y)}


# TERM, the colour objects it shows; None: no colours, attributes only.
TERMINALS = [
    ("vt100", None),
    ("xterm", colour_objects(3, bold=True)),
    ("xterm-256color", colour_objects(11, bold=False)),
]
DAILY_TITLE = "Daily life for %s" % CREATURES[0]
JOB_LIST_AT = (23, 7)  # 16 job labels: two columns of 17 from row 7, column 23


class TerminalAttributes(unittest.TestCase):
    def setUp(self):
        self.dir = Workdir()
        self.addCleanup(self.dir.cleanup)

    def start(self, term, no_color=None):
        # COLORTERM would tell S-Lang the terminal has colours whatever TERM
        # says; NO_COLOR is the test's to give (None: not set).
        no_color = ["-u", "NO_COLOR"] if no_color is None else ["NO_COLOR=" + no_color]
        pane = Pane(["env", "-u", "COLORTERM"] + no_color + [editor_bin()], width=WIDTH, height=HEIGHT,
                    term=term, cwd=self.dir.path)
        self.addCleanup(pane.close)
        pane.start()
        pane.wait_text(ROOT_TITLE, timeout=START_TIMEOUT)
        return pane

    def wait_cells(self, pane, predicate):
        last = [None]

        def check():
            last[0] = screen_cells(pane, WIDTH, HEIGHT)
            return last[0] is not None and predicate(last[0])

        if wait_until(check, STEP_TIMEOUT) is None:
            self.fail("screen state not reached:\n%s" % pane.capture(attrs=True))
        return last[0]

    def text_at(self, cells, x, y, n):
        return "".join(c.ch for c in cells[y][x:x + n])

    def test_item_title_and_list_apart(self):
        for term, colours in TERMINALS:
            with self.subTest(term=term):
                pane = self.start(term)
                # Highlights cannot be read where there is no colour: follow the titles.
                pane.send("Enter")
                pane.wait_text("Creature variables", timeout=STEP_TIMEOUT)
                pane.send("Enter")
                pane.wait_text("Basic stats for %s" % CREATURES[0], timeout=STEP_TIMEOUT)
                pane.send("End", "Left", "Left", "Enter")
                cells = self.wait_cells(pane, lambda c: DAILY_TITLE in row_texts(c)[0])
                tx = row_texts(cells)[0].index(DAILY_TITLE)
                title = cells[0][tx]
                plain = cells[2][0]  # the label "Primary job"
                value = cells[2][23]  # its value, the current item
                self.assertEqual(self.text_at(cells, 0, 2, 11), "Primary job")

                pane.send("Enter")
                x, y = JOB_LIST_AT
                cells = self.wait_cells(pane, lambda c: self.text_at(c, x, y, 4) == "None"
                                        and self.text_at(c, x, y + 1, 6) == "Tunnel")
                chosen, other = cells[y][x], cells[y + 1][x]
                background = cells[y - 1][x - 1]  # the list's margin
                looks = {"title": title, "current value": value, "chosen label": chosen,
                         "other label": other, "list margin": background, "plain text": plain}
                if colours is None:
                    # What a monochrome terminal can show: attributes.
                    shown = {k: c.attrs for k, c in looks.items()}
                    for a, b in [("title", "plain text"), ("current value", "plain text"),
                                 ("chosen label", "other label"), ("chosen label", "plain text"),
                                 ("other label", "plain text")]:
                        self.assertNotEqual(shown[a], shown[b], "%s looks like %s: %r" % (a, b, shown))
                else:
                    objects = {"title": 4, "current value": 2, "chosen label": 2,
                               "other label": 8, "list margin": 8, "plain text": 0}
                    for k, obj in objects.items():
                        self.assertEqual(looks[k].look(), colours[obj], k)
                pane.send("Escape")
                self.wait_cells(pane, lambda c: self.text_at(c, x, y, 4) != "None")
                pane.send("q")
                self.assertEqual(pane.wait_exit(timeout=STEP_TIMEOUT), 0)
                self.assertEqual(pane.stderr(), "")

    def walk(self, term, no_color=None):
        """The screens, as cells, of a walk on TERM: the root page,
        a creature's daily life, its job list open, and the search with a
        letter typed."""
        pane = self.start(term, no_color)
        shots = [self.wait_cells(pane, lambda c: ROOT_TITLE in row_texts(c)[0])]
        pane.send("Enter")
        pane.wait_text("Creature variables", timeout=STEP_TIMEOUT)
        pane.send("Enter")
        pane.wait_text("Basic stats for %s" % CREATURES[0], timeout=STEP_TIMEOUT)
        pane.send("End", "Left", "Left", "Enter")
        shots.append(self.wait_cells(pane, lambda c: DAILY_TITLE in row_texts(c)[0]))
        pane.send("Enter")
        x, y = JOB_LIST_AT
        shots.append(self.wait_cells(pane, lambda c: self.text_at(c, x, y + 1, 6) == "Tunnel"))
        pane.send("Escape")
        self.wait_cells(pane, lambda c: self.text_at(c, x, y, 4) != "None")
        pane.send("/", "i")
        shots.append(self.wait_cells(pane, lambda c: row_texts(c)[-1] == "/i" and "matches" in row_texts(c)[1]))
        pane.send("Escape")
        self.wait_cells(pane, lambda c: row_texts(c)[-1] != "/i")
        pane.send("q")
        self.assertEqual(pane.wait_exit(timeout=STEP_TIMEOUT), 0)
        self.assertEqual(pane.stderr(), "")
        return [[[(c.ch, c.look()) for c in row] for row in cells] for cells in shots]

    def test_no_color_draws_as_without_colours(self):
        # NO_COLOR set and not empty (no-color.org) takes the colours away
        # as a terminal without them does; empty, it changes nothing.
        out = subprocess.run([editor_bin(), "--help"], capture_output=True, text=True, timeout=30).stdout
        self.assertIn("\nNO_COLOR set and not empty: no colours", out)
        mono = self.walk("vt100")
        colour = self.walk("xterm-256color")
        self.assertNotEqual(mono, colour)
        for term, value, expected in [("xterm-256color", "1", mono), ("xterm", "0", mono),
                                      ("xterm-256color", "", colour)]:
            with self.subTest(term=term, NO_COLOR=value):
                shots = self.walk(term, value)
                for k, (got, want) in enumerate(zip(shots, expected)):
                    for row, (g, w) in enumerate(zip(got, want)):
                        self.assertEqual(g, w, "screen %d, row %d" % (k, row))


if __name__ == "__main__":
    unittest.main()
