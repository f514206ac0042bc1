"""A creature.txt with fewer numbers than the pages show: at start a popup
says how many the file holds. It stays over the page until a key, which
only closes it; a file with every number shows none."""

import unittest

import harness
from editor import ROOT_TITLE, Editor, EditorTest, Workdir

# The pages show the numbers at indices 0 to 5142.
PAGE_NUMBERS = 5143
POPUP_TOP = (25 - 4) // 2


def numbers_file(count):
    """count numbers, one per line after a label and a TAB."""
    return b"".join(b"value %d\t%d\r\n" % (k, 7 * k % 1000) for k in range(count))


def message(count):
    noun = "number" if count == 1 else "numbers"
    return "creature.txt holds %d %s; values past them are not in the file" % (count, noun)


def wait_popup(ed, count, top=POPUP_TOP):
    def shown(screen):
        return (" Short file " in ed.row(top, screen) and
                message(count) in ed.row(top + 2, screen) and
                ed.title(screen) == ROOT_TITLE)
    return ed.wait_screen(shown)


class ShortFile(EditorTest):
    def fixture(self):
        return numbers_file(100)

    def test_popup_stays_until_a_key_that_does_nothing_else(self):
        ed = self.editor()
        wait_popup(ed, 100)
        # A resize and a repaint are no answer: the popup is drawn again.
        ed.resize(100, 30)
        wait_popup(ed, 100, top=(30 - 4) // 2)
        ed.resize(80, 25)
        wait_popup(ed, 100)
        ed.key("C-l")
        wait_popup(ed, 100)
        # The first key closes it, and a q does not quit.
        ed.key("q")
        ed.wait_screen(lambda s: "Short file" not in s and ed.title(s) == ROOT_TITLE)
        self.assertTrue(harness.process_alive(ed.pid()))
        self.assertEqual(ed.quit(), 0)


class ValuesPastTheEnd(EditorTest):
    # Wizard's record holds values 0 to 122; the file ends inside it, after
    # the mask of not-do jobs (3) and before Health (5).
    def fixture(self):
        return numbers_file(4)

    def test_shown_as_absent_and_never_taken(self):
        ed = self.editor()
        wait_popup(ed, 4)
        ed.key("Right")  # closes the popup and does nothing else
        ed.wait_screen(lambda s: "Short file" not in s)
        ed.wait_highlight(2, 2)
        ed.open_creature(0)
        # Every value of the page but none is past the end: "--" for each.
        screen = ed.wait_screen(lambda s: ed.word_at(17, 2, s) == "--")
        self.assertEqual(ed.word_at(17, 3, screen), "--")  # Strength
        self.assertEqual(ed.word_at(17, 16, screen), "--")  # Flying, a yes/no
        # Enter opens no edit on it: the digits typed after are no number.
        ed.key("Enter")
        ed.type("55")
        ed.key("Enter")
        ed.wait_highlight(17, 2)
        self.assertEqual(ed.word_at(17, 2), "--")
        # The not-do flags of Daily life stand for number 3, which the file
        # holds: they are shown and can be switched.
        ed.sibling(0, "Daily life")
        ed.wait_screen(lambda s: "Tunnel           No" in ed.row(16, s) or "Tunnel           Yes" in ed.row(16, s))
        # Nothing past the end is ever written: the save is the file itself.
        self.assertEqual(ed.save(), self.dir.read("creature.txt"))
        self.assertEqual(ed.quit(), 0)


class FileLengths(unittest.TestCase):
    # numbers in the file, whether the popup shows
    CASES = [
        (1, True),
        (PAGE_NUMBERS - 1, True),
        (PAGE_NUMBERS, False),
        (PAGE_NUMBERS + 40, False),
    ]

    def test_popup_only_when_numbers_are_missing(self):
        for count, popup in self.CASES:
            with self.subTest(count=count):
                work = Workdir(numbers_file(count))
                self.addCleanup(work.cleanup)
                ed = Editor(work)
                self.addCleanup(ed.close)
                ed.open()
                if popup:
                    wait_popup(ed, count)
                    ed.key("q")
                    ed.wait_screen(lambda s: "Short file" not in s)
                # Without a popup the first q quits.
                self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
