"""The boxes over the pages in the real program: the search and its jumps,
the box about the current item, the list of changes, undo and redo across
pages, and the line that says what a save wrote."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor import (CREATURES, RECORD, ROOT_TITLE, STEP_TIMEOUT,  # noqa: E402
                    EditorTest, changed_numbers, editor_bin, split_numbers)
from harness import wait_until  # noqa: E402

IMP = CREATURES.index("Imp")
# The value columns of a creature's basic stats page, and its rows of values.
BASIC_COLUMNS = (0, 23, 47)
BASIC_ROWS = range(2, 23)
HEALTH = (17, 2)  # the value of Health on a basic stats page
RECORD_HEALTH = 5


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


def list_rows(ed, screen=None):
    """(text, value) of the rows of the open list box (search or changes):
    the rows between its frame's top and bottom edges."""
    rows = (screen if screen is not None else ed.capture()).split("\n")
    out = []
    for line in rows[2:]:
        if not line.startswith("\u2502"):
            break
        inner = line[1:-1].strip()
        if not inner:
            continue
        text, _, value = inner.rpartition("  ")
        out.append((text.strip(), value.strip()) if text else (inner, ""))
    return out


def box_title(ed, screen=None):
    """The title in the top edge of the open box, or ""."""
    for line in (screen if screen is not None else ed.capture()).split("\n"):
        if "\u250c" in line:
            return line.strip().strip("\u250c\u2510\u2500 ")
    return ""


def highlighted_row(ed):
    """The text of the highlighted row of the open list box."""
    for x, y, text in ed.highlights():
        if x == 1 and y >= 2:
            return text.strip()
    return None


def wait_box(ed, title_start):
    return ed.wait_screen(lambda s: box_title(ed, s).startswith(title_start))


def wait_no_box(ed):
    return ed.wait_screen(lambda s: len(s.split("\n")) > 1 and "\u250c" not in s.split("\n")[1]
                          and "\u2502" not in s)


def set_number(ed, x, y, value):
    """On the current page: the number at (x, y), highlighted, set to value."""
    _, _, old = ed.wait_highlight(x, y)
    ed.key("Enter")
    ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "1")
    ed.key(*["BSpace"] * len(old))
    ed.type(str(value))
    ed.wait_screen(lambda s: ed.word_at(x, y, s) == str(value))
    ed.key("Enter")
    ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "0")
    return int(old)


def old_new(original, saved):
    """The (old, new) pairs of the numbers a save changed, sorted."""
    return sorted(changed_numbers(original, saved).values())


def open_search(ed, text):
    """'/' and text typed: wait for the box to count the matches of the
    whole text (the count of a first letter would come sooner)."""
    ed.key("/")
    ed.wait_screen(lambda s: box_title(ed, s) == "Search")
    ed.type(text)
    return ed.wait_screen(lambda s: box_title(ed, s).startswith("Search: ")
                          and s.rstrip("\n").split("\n")[-1].rstrip() == "/" + text)


class Search(EditorTest):
    maxDiff = None

    def all_rows(self, ed):
        """Every row of the open search, read page by page with PgDn."""
        count = int(re.match(r"Search: (\d+) match", box_title(ed)).group(1))
        rows = list_rows(ed)
        seen = list(rows)
        while len(seen) < count:
            last = seen[-1]
            ed.key("NPage")
            screen = ed.wait_screen(lambda s: list_rows(ed, s) and list_rows(ed, s)[-1] != last)
            shown = list_rows(ed, screen)
            # A page down shows the next rows; the last page ends with the last row.
            new = shown[len(shown) - min(len(shown), count - len(seen)):]
            seen += new
        return seen

    def test_every_imp_value_is_found_and_enter_jumps_to_it(self):
        ed = self.editor()
        # The oracle: the Imp's basic stats page, read off the screen.
        ed.open_creature(IMP)
        page = ed.capture()
        cells = []
        for y in BASIC_ROWS:
            row = ed.row(y, page)
            for x, end in zip(BASIC_COLUMNS, BASIC_COLUMNS[1:] + (len(row),)):
                if row[x:end].strip():
                    cells.append(row[x:end].rstrip())
        self.assertGreater(len(cells), 30)
        ed.esc_to("Creature variables")
        ed.esc_to(ROOT_TITLE)

        open_search(ed, "imp")
        rows = self.all_rows(ed)
        texts = [t for t, _ in rows]
        self.assertEqual(len(texts), len(set(texts)), "a row shown twice")
        for text, _ in rows:
            self.assertIn("imp", text.lower())
        # The four pages of the Imp, and every value of its basic stats with
        # the value the page shows.
        for _, title in [("", "Basic stats for %s"), ("", "Daily life for %s"),
                         ("", "Level stats for %s"), ("", "Annoyance levels for %s")]:
            self.assertIn(("Creature variables > " + title % "Imp", "(page)"), rows)
        prefix = "Creature variables > Basic stats for Imp > "
        found = [(t[len(prefix):], v) for t, v in rows if t.startswith(prefix)]
        self.assertEqual(len(found), len(cells))
        for name, value in found:
            # A flag is listed as the page shows it: "Yes".
            self.assertTrue(any(re.fullmatch(re.escape(name) + r" +" + re.escape(value), c) for c in cells),
                            "%s %s is not on the page" % (name, value))
        # Rows named for the Imp come before rows found by a page title only.
        # (A long row is cut at its start, so its page is known by the end
        # of the Imp's titles, " for Imp > ".)
        by_title = [i for i, (t, v) in enumerate(rows)
                    if v != "(page)" and " for imp > " in t.lower()
                    and "imp" not in t.lower().rsplit(" for imp > ", 1)[1]]
        named = [i for i in range(len(texts)) if i not in by_title]
        self.assertTrue(named and by_title)
        self.assertLess(max(named), min(by_title))

        # Enter on a grid cell of the spells: its page, the cursor on it.
        ed.key("Home")
        target = next(i for i, t in enumerate(texts) if t.startswith("Keeper spells (page 1) > Create imp > Cost 3"))
        ed.key(*["Down"] * target)
        ed.wait_screen(lambda s: highlighted_row(ed) is not None and highlighted_row(ed).startswith(texts[target]))
        ed.key("Enter")
        ed.wait_title("Keeper spells (page 1)")
        screen = ed.wait_screen(lambda s: "/imp" not in s and len(ed.highlights()) == 1)
        x, y, value = ed.highlight()
        self.assertEqual(value, rows[target][1])
        self.assertIn("Create imp", ed.row(y, screen))
        # n and N walk the matches of that search from there.
        ed.key("n")
        ed.wait_screen(lambda s: ed.highlights() and ed.highlight()[0] != x)
        self.assertEqual(ed.highlight()[2], rows[target + 1][1])
        ed.key("N")
        ed.wait_highlight(x, y)
        # Esc goes to the page's parent as usual.
        ed.esc_to(ROOT_TITLE)
        self.assertEqual(ed.quit(), 0)
        self.assertFalse(os.path.exists(self.dir.file("creature.new")))
        self.assertEqual(ed.stderr(), "")

    def test_the_search_line_takes_every_letter_and_esc_changes_nothing(self):
        ed = self.editor()
        ed.open_creature(0)
        ed.wait_highlight(*HEALTH)
        before = ed.capture()
        # 'q' and 's' are text here; Backspace edits.
        open_search(ed, "wizard qs")
        screen = ed.wait_screen(lambda s: "No match" in s)
        self.assertIn("/wizard qs", screen.split("\n")[-2] + screen.split("\n")[-1])
        ed.key("BSpace", "BSpace", "BSpace")
        ed.type(" health")
        ed.wait_screen(lambda s: box_title(ed, s) == "Search: 1 match")
        self.assertEqual(list_rows(ed)[0][0], "Creature variables > Basic stats for Wizard > Health")
        ed.key("Escape")
        ed.wait_screen(lambda s: s == before)
        self.assertEqual(ed.status(), None, "the editor ended")
        self.assertFalse(os.path.exists(self.dir.file("creature.new")))
        self.assertEqual(ed.quit(), 0)

    def test_the_search_lists_what_creature_tool_find_lists(self):
        """'/' and `creature-tool find` are one search: the same rows in the
        same order, values as the page shows them in the box."""
        tool = os.environ.get("TOOL_BIN") or os.path.join(os.path.dirname(editor_bin()), "creature-tool")
        ed = self.editor()
        # "heal requirement": our label is spelt "Heal Requirment", found one letter off.
        for query in ("keeper powers slap cost", "dragon", "not do dig", "lightning cost", "heal requirement"):
            with self.subTest(query=query):
                r = subprocess.run([tool, "-f", self.dir.file("creature.txt"), "find", *query.split(),
                                    "--format", "tsv"], capture_output=True, text=True, timeout=STEP_TIMEOUT)
                self.assertEqual(r.returncode, 0, r.stderr)
                want = [line.split("\t") for line in r.stdout.splitlines()[1:]]
                open_search(ed, query)
                rows = self.all_rows(ed)
                ed.key("Escape")
                wait_no_box(ed)
                self.assertEqual(len(rows), len(want))
                for (text, value), row in zip(rows, want):
                    display, shown, kind = row[9], row[1], row[2]
                    if kind == "page":
                        shown = "(page)"
                    elif kind == "yes/no":
                        shown = shown.capitalize()  # "Yes", as the page shows it
                    elif kind == "choice" and shown.isdigit():
                        # A label its list holds twice: the tool writes the
                        # index, the page and the box the label.
                        shown = value
                    # A long row is cut at its start and may leave one space
                    # before its value, so the two are compared joined.
                    got = re.sub(" +", " ", text + " " + value).strip()
                    got = got[3:] if got.startswith("...") else got
                    self.assertTrue(re.sub(" +", " ", display + " " + shown).endswith(got), (got, display, shown))
        # The powers' costs come first for "lightning cost": named for both words.
        self.assertEqual(self.ok_rows(tool, "lightning cost")[0], "keeper-spells-page-1/lightning/cost-0")
        self.assertEqual(ed.quit(), 0)

    def ok_rows(self, tool, query):
        r = subprocess.run([tool, "-f", self.dir.file("creature.txt"), "find", query], capture_output=True,
                           text=True, timeout=STEP_TIMEOUT)
        return [line.split(" = ")[0] for line in r.stdout.splitlines()]


class SaveFailedOverABox(EditorTest):
    def test_the_popup_shows_over_the_search_and_its_key_does_nothing_else(self):
        os.mkdir(self.dir.file("creature.new"))
        ed = self.editor()
        open_search(ed, "imp")
        ed.key("C-s")
        screen = ed.wait_text("Save failed")
        self.assertIn("Is a directory", screen)
        self.assertNotIn("Saved creature.new", screen)
        # The key that closes the popup is no text of the search.
        ed.type("x")
        screen = ed.wait_screen(lambda s: "Save failed" not in s)
        self.assertTrue(box_title(ed, screen).startswith("Search: "), screen)
        self.assertIn("/imp", screen)
        self.assertNotIn("/impx", screen)
        ed.key("Escape")
        wait_no_box(ed)
        self.assertEqual(ed.quit(), 0)


class AboutBox(EditorTest):
    def test_a_grid_cell_tells_all_about_itself_and_any_key_closes_it(self):
        ed = self.editor()
        ed.open_root_entry(1)
        # The health of the second room: a cell of the rooms grid.
        ed.key("Down", "Right")
        _, _, value = ed.wait_highlight(42, 5)
        page = ed.capture()
        ed.key("?")
        screen = wait_box(ed, "About this value")
        text = "\n".join(line.strip("\u2502 ") for line in screen.split("\n"))
        display = re.search(r"^(Room costs and health values > .*)$", text, re.M).group(1)
        self.assertEqual(display, "Room costs and health values > Treasure > Health")
        path = re.search(r"^Path: (\S+)$", text, re.M).group(1)
        self.assertEqual(path, "/".join(slug(p) for p in display.split(" > ")))
        self.assertRegex(text, r"(?m)^Value: %s +as loaded: %s$" % (value, value))
        self.assertRegex(text, r"(?m)^Limits: -?\d+\.\.\d+$")
        where = re.search(r"^#(\d+)  creature\.txt line (\d+), column (\d+)$", text, re.M)
        self.assertIsNotNone(where, text)
        n, line, column = (int(g) for g in where.groups())
        # #N is the file's number N, standing at that line and column.
        self.assertEqual(split_numbers(self.dir.original)[1][n], int(value))
        file_line = self.dir.original.split(b"\n")[line - 1]
        self.assertEqual(file_line[column - 1:].split(b"\t")[0].split(b"\r")[0].decode(), value)
        self.assertIn("creature-tool set %s=%s" % (path, value), text)
        self.assertIn("Ctrl-R redo", text)
        # A 'q' closes the box and does nothing else.
        ed.key("q")
        ed.wait_screen(lambda s: s == page)
        self.assertIsNone(ed.status())
        self.assertEqual(ed.highlight(), (42, 5, value))
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")


class ChangesUndoAndSave(EditorTest):
    maxDiff = None

    def three_edits(self, ed):
        """Wizard's health, the sleep experience of his daily life and the
        cost of the Portal: three pages. Returns [(display, old, new)]."""
        ed.open_creature(0)
        health = set_number(ed, *HEALTH, 4321)
        ed.sibling(0, "Daily life")
        ed.key("Down", "Down", "Down")
        sleep = set_number(ed, 23, 5, 1234)
        ed.esc_to("Creature variables")
        ed.esc_to(ROOT_TITLE)
        ed.open_root_entry(1)
        portal = set_number(ed, 22, 4, 999)
        return [("Creature variables > Basic stats for Wizard > Health", health, 4321),
                ("Creature variables > Daily life for Wizard > Sleep experience", sleep, 1234),
                ("Room costs and health values > Portal > Cost", portal, 999)]

    def changes_shown(self, ed, count):
        title = "Changes: %d value" % count
        screen = wait_box(ed, title)
        return [(t, v) for t, v in list_rows(ed, screen)]

    def test_three_edits_listed_one_put_back_and_the_save_says_so(self):
        ed = self.editor()
        edits = self.three_edits(ed)
        ed.key("c")
        shown = self.changes_shown(ed, 3)
        # Page order, whatever the order of the edits.
        self.assertEqual(shown, [(d, "%d -> %d" % (o, n)) for d, o, n in edits])
        # 'u' on the second row puts its loaded value back.
        ed.key("Down")
        ed.wait_screen(lambda s: (highlighted_row(ed) or "").startswith(edits[1][0]))
        ed.key("u")
        shown = self.changes_shown(ed, 2)
        self.assertEqual(shown, [(d, "%d -> %d" % (o, n)) for d, o, n in (edits[0], edits[2])])
        ed.key("Escape")
        wait_no_box(ed)
        ed.key("s")
        saved = self.dir.wait_saved()
        ed.wait_text("Saved creature.new: 2 changes")
        self.assertEqual(old_new(self.dir.original, saved),
                         sorted((o, n) for _, o, n in (edits[0], edits[2])))
        # The revert is an edit: 'u' takes it back, on its page.
        ed.key("u")
        ed.wait_title("Daily life for Wizard")
        ed.wait_highlight(23, 5)
        self.assertEqual(ed.number_at(23, 5), 1234)
        # Enter on a row jumps to it.
        ed.key("c")
        self.changes_shown(ed, 3)
        ed.key("End", "Enter")
        ed.wait_title("Room costs and health values")
        ed.wait_highlight(22, 4)
        ed.esc_to(ROOT_TITLE)
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")

    def test_no_change_says_so(self):
        ed = self.editor()
        ed.key("c")
        ed.wait_screen(lambda s: box_title(ed, s) == "Changes" and "No changes" in s)
        ed.key("Escape")
        wait_no_box(ed)
        self.assertEqual(ed.quit(), 0)

    def test_undo_and_redo_across_pages(self):
        ed = self.editor()
        edits = self.three_edits(ed)
        # Back to the root: each undo makes the page of its edit current.
        ed.esc_to(ROOT_TITLE)
        ed.key("u")
        ed.wait_title("Room costs and health values")
        self.assertEqual(ed.wait_highlight(22, 4)[2], str(edits[2][1]))
        ed.key("u")
        ed.wait_title("Daily life for Wizard")
        self.assertEqual(ed.wait_highlight(23, 5)[2], str(edits[1][1]))
        ed.key("u")
        ed.wait_title("Basic stats for Wizard")
        self.assertEqual(ed.wait_highlight(*HEALTH)[2], str(edits[0][1]))
        # Back at the file as loaded: nothing to list, nothing more to undo.
        ed.key("c")
        ed.wait_screen(lambda s: "No changes" in s)
        ed.key("Escape")
        wait_no_box(ed)
        ed.key("u")
        ed.key("C-r")
        ed.wait_highlight(*HEALTH)
        ed.wait_screen(lambda s: ed.word_at(17, 2, s) == "4321")
        ed.key("C-r")
        ed.wait_title("Daily life for Wizard")
        self.assertEqual(ed.wait_highlight(23, 5)[2], "1234")
        # A new edit after an undo: what was undone can no longer be redone.
        ed.key("u")
        ed.wait_screen(lambda s: ed.word_at(23, 5, s) == str(edits[1][1]))
        set_number(ed, 23, 5, 77)
        ed.key("C-r")
        ed.key("c")
        shown = self.changes_shown(ed, 2)
        self.assertEqual(shown, [(edits[0][0], "%d -> 4321" % edits[0][1]),
                                 (edits[1][0], "%d -> 77" % edits[1][1])])
        ed.key("Escape")
        wait_no_box(ed)
        saved = ed.save()
        self.assertEqual(old_new(self.dir.original, saved), sorted([(edits[0][1], 4321), (edits[1][1], 77)]))
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")

    def test_the_save_line_with_and_without_a_number_being_typed(self):
        ed = self.editor()
        ed.open_creature(0)
        old = ed.wait_highlight(*HEALTH)[2]
        saved = ed.save()
        ed.wait_screen(lambda s: s.rstrip("\n").split("\n")[-1].rstrip() == "Saved creature.new: 0 changes")
        self.assertEqual(saved, self.dir.original)
        # The line goes at the next key, which acts as ever.
        ed.key("Right")
        ed.wait_screen(lambda s: "Saved" not in s and ed.highlights()[0][:2] != HEALTH)
        ed.key("Left")
        ed.wait_highlight(*HEALTH)
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.pane_flag("cursor_flag") == "1")
        ed.type("7")
        ed.wait_screen(lambda s: ed.word_at(17, 2, s) == old + "7")
        saved = ed.save()
        ed.wait_text("Saved creature.new: 0 changes; the number being typed is not saved yet")
        self.assertEqual(saved, self.dir.original)
        # The edit stays open; Enter stores it and the next save writes it.
        ed.key("Enter")
        ed.wait_screen(lambda s: "Saved" not in s and ed.pane_flag("cursor_flag") == "0")
        saved = ed.save()
        ed.wait_text("Saved creature.new: 1 change")
        self.assertEqual(changed_numbers(self.dir.original, saved),
                         {RECORD * 0 + RECORD_HEALTH: (int(old), int(old + "7"))})
        self.assertEqual(ed.quit(), 0)
        self.assertEqual(ed.stderr(), "")


class ListHighlightInView(EditorTest):
    """Down pressed row by row past the bottom of a list box: the box moves
    one row at a time and the chosen row stays in it, on its last row."""

    def box_highlight(self, ed):
        """(y, text, text of the row above) of the one highlighted row of the
        open list box, or None."""
        cells = ed.cells()
        runs = [(x, y, t) for x, y, t in ed.runs(4, cells) if x == 1 and y >= 2]
        if len(runs) != 1:
            return None
        _, y, text = runs[0]
        above = "".join(c[0] for c in cells[y - 1][1:1 + len(text)])
        return y, text.strip(), above.strip()

    def walk_down(self, ed, rows, past):
        """Down, one key at a time, from the first of rows shown rows to past
        rows beyond the last."""
        first = wait_until(lambda: self.box_highlight(ed), STEP_TIMEOUT)
        self.assertIsNotNone(first, ed.capture())
        y, text, _ = first
        self.assertEqual(y, 2)
        for step in range(1, rows + past):
            ed.key("Down")
            got = wait_until(lambda: (lambda h: h if h and h[1] != text and h[2] == text else None)(
                self.box_highlight(ed)), STEP_TIMEOUT)
            self.assertIsNotNone(got, "Down %d: the chosen row below %r is not in view\n%s"
                                 % (step, text, ed.capture()))
            y, text, _ = got
            self.assertEqual(y, 2 + min(step, rows - 1), "Down %d" % step)

    def test_the_search(self):
        ed = self.editor()
        screen = open_search(ed, "imp")
        rows = len(list_rows(ed, screen))
        self.assertGreater(int(re.match(r"Search: (\d+)", box_title(ed, screen)).group(1)), rows + 3)
        self.walk_down(ed, rows, 3)
        ed.key("Escape")
        wait_no_box(ed)
        self.assertEqual(ed.quit(), 0)

    def test_the_changes(self):
        ed = self.editor()
        # Every "not do" flag of two creatures switched: 30 changes.
        for c in (0, 1):
            ed.open_creature(c)
            ed.sibling(c, "Daily life")
            ed.key("End", "Left", "Left", "Left")
            ed.wait_highlight(69, 20)  # Explore, the last flag
            ed.key(*["Enter", "Left"] * 15)
            ed.esc_to("Creature variables")
            ed.esc_to(ROOT_TITLE)
        ed.key("c")
        screen = wait_box(ed, "Changes: 30 values")
        rows = len(list_rows(ed, screen))
        self.assertLess(rows, 27)
        self.walk_down(ed, rows, 30 - rows)
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
