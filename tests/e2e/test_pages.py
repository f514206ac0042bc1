"""The page tree on screen: where each section's numbers stand and which
file index they are, the links between pages, Esc back up the tree, edits
saved as exactly their one number, and a walk over every page."""

import unittest

from editor import (CREATURE_PAGES, CREATURES, ROOT_ENTRIES, ROOT_TITLE,
                    SIBLING_COLUMNS, EditorTest)

CV = "Creature variables"


def title_of(label, c):
    return dict(CREATURE_PAGES)[label] % CREATURES[c]


class CreaturePages(EditorTest):
    C = 13  # Horned Reaper

    def test_creature_list_places(self):
        ed = self.editor()
        ed.open_root_entry(0)
        screen = ed.capture()
        for c, x, y in [(0, 2, 2), (15, 2, 17), (16, 42, 2), (30, 42, 16)]:
            with self.subTest(creature=CREATURES[c]):
                self.assertEqual(ed.row(y, screen)[x:x + len(CREATURES[c]) + 1],
                                 CREATURES[c] + " ")
        self.assertNotIn("None", screen)
        ed.esc_to(ROOT_TITLE)

    def test_sibling_rows_and_esc_from_every_creature_page(self):
        # Each page, where the cursor lands on it, and its row 23.
        firsts = {"Basic stats": 17, "Daily life": 23, "Level stats": 7,
                  "Annoyance levels": 31}
        first_rows = {"Level stats": 4}
        ed = self.editor()
        for label, _ in CREATURE_PAGES:
            with self.subTest(page=label):
                ed.open_creature(self.C)
                if label != "Basic stats":
                    ed.sibling(self.C, label)
                ed.wait_highlight(firsts[label], first_rows.get(label, 2))
                others = [l for l, _ in CREATURE_PAGES if l != label]
                row = ed.row(23)
                for col, other in zip(SIBLING_COLUMNS, others):
                    self.assertEqual(row[col:col + len(other) + 1], other + " ")
                ed.esc_to(CV)
                ed.wait_highlight(2, 2)
                ed.esc_to(ROOT_TITLE)

    def test_every_sibling_link_of_a_creature(self):
        labels = [l for l, _ in CREATURE_PAGES]
        ed = self.editor()
        ed.open_creature(self.C)
        current = "Basic stats"
        for here in labels:
            if here != current:
                ed.sibling(self.C, here)
                current = here
            for there in labels:
                if there != here:
                    with self.subTest(link="%s -> %s" % (here, there)):
                        ed.sibling(self.C, there)
                        ed.sibling(self.C, here)
        ed.esc_to(CV)


class KeeperPowers(EditorTest):
    def test_slap_level3_cost_edit_saves_only_that_number(self):
        old = self.dir.numbers()[3925]
        ed = self.editor()
        ed.open_root_entry(2)
        ed.key("Down", "Down", "Down", "Right", "Right", "Right")
        self.assertEqual(ed.wait_highlight(36, 6)[2], str(old))
        self.assertEqual(ed.row(6)[:4], "Slap")
        ed.key("Enter")
        ed.type("1")
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.word_at(36, 6, s) == str(old) + "1")
        self.assertOnlyChanged(ed.save(), {3925: int(str(old) + "1")})
        self.assertEqual(ed.quit(), 0)

    def test_power_page_numbers_are_the_files(self):
        n = self.dir.numbers()
        ed = self.editor()
        ed.open_root_entry(2)
        page1 = ed.capture()
        ed.key("End")
        ed.wait_highlight(0, 23)
        page2 = ed.enter_to("Keeper spells (page 2)")
        for p in range(19):
            with self.subTest(power=p):
                for k in range(9):
                    self.assertEqual(ed.number_at(7 * k + 15, p + 3, page1), n[3862 + 20 * p + k])
                    self.assertEqual(ed.number_at(6 * k + 15, p + 3, page2), n[3872 + 20 * p + k])
                self.assertEqual(ed.number_at(71, p + 3, page2), n[3871 + 20 * p])

    def test_two_page_sections_linked_both_ways(self):
        sections = [(2, "Keeper spells (page 1)", "Keeper spells (page 2)"),
                    (3, "Miscellaneous options (page 1)", "Miscellaneous options (page 2)")]
        ed = self.editor()
        for entry, one, two in sections:
            with self.subTest(section=one):
                ed.open_root_entry(entry)
                ed.key("End")
                self.assertEqual(ed.wait_highlight(0, 23)[2], "Page 2")
                ed.enter_to(two)
                ed.key("End")
                self.assertEqual(ed.wait_highlight(0, 23)[2], "Page 1")
                ed.enter_to(one)
                ed.esc_to(ROOT_TITLE)
                # Esc from the second page too goes to the root, not to page 1.
                ed.open_root_entry(entry)
                ed.key("End")
                ed.wait_highlight(0, 23)
                ed.enter_to(two)
                ed.esc_to(ROOT_TITLE)
                ed.wait_highlight(2, 2)


class OptionPages(EditorTest):
    def test_option_numbers_start_in_their_columns(self):
        n = self.dir.numbers()

        def page1_col0(row):
            return 4242 + 2 * (row - 2) if row <= 16 else 4284 + 2 * (row - 17)

        columns = [  # page, value column, rows, index of a row
            (1, 25, range(2, 20), page1_col0),
            (1, 67, range(2, 20), lambda r: 4290 + 2 * (r - 2)),
            (2, 33, range(2, 20), lambda r: 4326 + 2 * (r - 2)),
            (2, 72, range(2, 17), lambda r: 4362 + 2 * (r - 2)),
        ]
        ed = self.editor()
        ed.open_root_entry(3)
        screens = {1: ed.capture()}
        ed.key("End")
        ed.wait_highlight(0, 23)
        screens[2] = ed.enter_to("Miscellaneous options (page 2)")
        for page, col, rows, index in columns:
            for row in rows:
                with self.subTest(page=page, column=col, row=row):
                    line = ed.row(row, screens[page])
                    self.assertEqual(line[col - 1], " ")
                    self.assertEqual(ed.number_at(col, row, screens[page]), n[index(row)])
        self.assertIn("Disease transfer %", screens[2])


class InstancePages(EditorTest):
    PAGES = [("Instance data (page 1)", "Swing sword", 4697),
             ("Instance data (page 2)", "Slow", 4817),
             ("Instance data (page 3)", "Pretty path", 4937)]

    def check_page(self, ed, page):
        title, first, index = self.PAGES[page]
        ed.wait_title(title)
        screen = ed.capture()
        self.assertEqual(ed.row(5, screen)[:len(first)], first)
        self.assertEqual(ed.highlight(), (15, 5, str(self.dir.numbers()[index])))
        n = self.dir.numbers()
        for c in range(7):
            self.assertEqual(ed.number_at(15 + 9 * c, 19, screen), n[index + 8 * 14 + c])

    def follow(self, ed, keys, x, label, page):
        ed.key(*keys)
        self.assertEqual(ed.wait_highlight(x, 23)[2], label)
        ed.key("Enter")
        self.check_page(ed, page)

    def test_instance_pages_linked_and_esc_to_root(self):
        ed = self.editor()
        ed.open_root_entry(8)
        self.check_page(ed, 0)
        self.follow(ed, ["End"], 0, "Page 2", 1)
        self.follow(ed, ["End"], 8, "Page 3", 2)
        self.follow(ed, ["End"], 0, "Page 2", 1)
        self.follow(ed, ["End", "Left"], 0, "Page 1", 0)
        for page in range(3):
            with self.subTest(esc_from=page + 1):
                if page != 0:
                    ed.open_root_entry(8)
                    self.follow(ed, ["End"], 0, "Page 2", 1)
                    if page == 2:
                        self.follow(ed, ["End"], 8, "Page 3", 2)
                ed.esc_to(ROOT_TITLE)


class ResearchAndHealth(EditorTest):
    def test_research_edit_saves_only_that_number(self):
        old = self.dir.numbers()[5142]
        ed = self.editor()
        ed.open_root_entry(9)
        ed.key("End")  # the Amount of "Destroy walls", the highest index shown
        self.assertEqual(ed.wait_highlight(70, 19)[2], str(old))
        ed.key("Enter")
        ed.type("5")
        ed.key("Enter")
        ed.wait_screen(lambda s: ed.word_at(70, 19, s) == str(old) + "5")
        self.assertOnlyChanged(ed.save(), {5142: int(str(old) + "5")})
        self.assertEqual(ed.quit(), 0)

    def test_health_numbers_start_in_columns_37_and_15(self):
        n = self.dir.numbers()
        ed = self.editor()
        screen = ed.open_root_entry(7)
        rows = [(y, 37, 4661 + 2 * (y - 4)) for y in range(4, 9)] + \
               [(y, 15, 4671 + 2 * (y - 12)) for y in range(12, 21)]
        for y, col, index in rows:
            with self.subTest(row=y):
                self.assertEqual(ed.row(y, screen)[col - 1], " ")
                self.assertEqual(ed.number_at(col, y, screen), n[index])
        self.assertEqual(ed.row(10, screen)[15:21], "Health")


class WholeTree(EditorTest):
    def walk(self, ed):
        """Every page from the root as a user reaches it; returns the titles
        in the order they were shown."""
        seen = []

        def go(title, keys=("Enter",)):
            ed.key(*keys)
            ed.wait_title(title)
            seen.append(title)

        for i, (label, title) in enumerate(ROOT_ENTRIES):
            ed.wait_highlight(2, 2)
            ed.key(*["Down"] * i)
            ed.wait_highlight(2, i + 2)
            go(title)
            if i == 0:
                for c in range(len(CREATURES)):
                    ed.wait_highlight(2, 2)
                    ed.key(*["Down"] * c)
                    ed.wait_highlight(40 * (c // 16) + 2, c % 16 + 2)
                    go(title_of("Basic stats", c))
                    for there in ("Daily life", "Level stats", "Annoyance levels", "Basic stats"):
                        ed.sibling(c, there)
                        seen.append(title_of(there, c))
                    go(CV, ["Escape"])
            elif title.endswith("(page 1)") and i != 8:
                two = title.replace("(page 1)", "(page 2)")
                go(two, ["End", "Enter"])
                go(title, ["End", "Enter"])
            elif i == 8:
                p = "Instance data (page %d)"
                go(p % 2, ["End", "Enter"])
                go(p % 3, ["End", "Enter"])
                go(p % 2, ["End", "Enter"])
                go(p % 1, ["End", "Left", "Enter"])
            go(ROOT_TITLE, ["Escape"])
        return seen

    def expected_walk(self):
        expected = []
        for i, (_, title) in enumerate(ROOT_ENTRIES):
            expected.append(title)
            if i == 0:
                for c in range(len(CREATURES)):
                    expected += [title_of(l, c) for l, _ in CREATURE_PAGES] + \
                                [title_of("Basic stats", c), CV]
            elif i in (2, 3):
                expected += [title.replace("(page 1)", "(page 2)"), title]
            elif i == 8:
                expected += ["Instance data (page %d)" % p for p in (2, 3, 2, 1)]
            expected.append(ROOT_TITLE)
        return expected

    def test_walk_every_page(self):
        ed = self.editor()
        self.assertEqual(self.walk(ed), self.expected_walk())
        self.assertEqual(ed.quit(), 0)

    def test_save_after_visiting_every_page_is_unchanged(self):
        ed = self.editor()
        self.walk(ed)
        self.assertEqual(ed.save(), self.dir.original)
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
