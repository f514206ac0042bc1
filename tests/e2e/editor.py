"""Editor-specific helpers over the tmux harness: fixtures made by our own
sample generator, the number splitting of creature.txt (the oracle the saved
files are checked against), and an Editor pane that reads titles, values,
and the highlight off the screen.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
from harness import Pane, wait_until

WIDTH, HEIGHT = 80, 25
TERM = "tmux-256color"
ROOT_TITLE = "Gravomir creatures.txt editor"
# Sanitizer builds start slowly and a CI machine may be loaded.
START_TIMEOUT = 30.0
STEP_TIMEOUT = 10.0

RECORD = 123
CREATURES = [
    "Wizard", "Barbarian", "Archer", "Monk", "Dwarf", "Knight", "Avatar",
    "Tunneller", "Witch", "Giant", "Fairy", "Thief", "Samurai",
    "Horned Reaper", "Skeleton", "Troll", "Dragon", "Demon Spawn", "Fly",
    "Dark Mistress", "Warlock", "Bile Demon", "Imp", "Beetle", "Vampire",
    "Spider", "Hell Hound", "Ghost", "Tentacle", "Orc", "Floating spirit",
]
JOBS = [
    "None", "Tunnel", "Dig", "Research", "Train", "Manufacture", "Scavenge",
    "Kinky torture", "Fight", "Seek enemy", "Guard", "Group", "Barrack",
    "Temple", "Freeze prisoners", "Explore",
]
# Root entries in their rows 2..11, with the title of the page each opens.
ROOT_ENTRIES = [
    ("Creatures", "Creature variables"),
    ("Rooms", "Room costs and health values"),
    ("Keeper powers", "Keeper spells (page 1)"),
    ("Miscellaneous", "Miscellaneous options (page 1)"),
    ("Spell durations", "Spell durations"),
    ("Shots", "Keeper Shot data"),
    ("Traps and Doors", "Traps and Doors"),
    ("Health / blocks", "Health and block tables"),
    ("Instances", "Instance data (page 1)"),
    ("Research", "Research models (?) and costs"),
]
# The four pages of a creature in their sibling-row order.
CREATURE_PAGES = [
    ("Basic stats", "Basic stats for %s"),
    ("Daily life", "Daily life for %s"),
    ("Level stats", "Level stats for %s"),
    ("Annoyance levels", "Annoyance levels for %s"),
]
SIBLING_COLUMNS = (0, 26, 52)
# The last column of an item cut by the window's right edge.
CUT_MARK = ">"


def repo_dir():
    env = os.environ.get("REPO_DIR")
    if env:
        return env
    return os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def editor_bin():
    return harness.editor_bin()


def tool_bin():
    """creature-tool of the build under test, beside the editor unless TOOL_BIN names it."""
    return os.environ.get("TOOL_BIN") or os.path.join(os.path.dirname(editor_bin()), "creature-tool")


# -- creature.txt as the editor reads it --------------------------------------

DIGITS = b"0123456789"


def split_numbers(data):
    """Split file bytes the way the editor's loader does: a number starts at a
    digit or '-' directly after a TAB and runs over the digits that follow.
    Returns (template, numbers), the template holding b"\\xff" per number."""
    template = bytearray()
    numbers = []
    field = None
    tab_last = False
    for c in data:
        if field is not None:
            if c in DIGITS:
                field.append(c)
                tab_last = False
                continue
            numbers.append(0 if field == b"-" else int(field))
            field = None
        if tab_last and (c in DIGITS or c == ord("-")):
            field = bytearray([c])
            template.append(0xFF)
        else:
            template.append(c)
        tab_last = c == 9
    if field is not None:
        numbers.append(0 if field == b"-" else int(field))
    return bytes(template), numbers


def changed_numbers(before, after):
    """{index: (old, new)} of the numbers that differ between two files; the
    text around the numbers must be identical."""
    t1, n1 = split_numbers(before)
    t2, n2 = split_numbers(after)
    if t1 != t2:
        raise AssertionError("the text outside the numbers changed")
    if len(n1) != len(n2):
        raise AssertionError("count of numbers changed: %d -> %d" % (len(n1), len(n2)))
    return {i: (a, b) for i, (a, b) in enumerate(zip(n1, n2)) if a != b}


def one_bit_job(index):
    """The file form of a job list index: 0, or the single bit of job k."""
    return 0 if index == 0 else 1 << (index - 1)


def job_index(mask):
    """The list index the editor shows for a job mask (the highest bit wins)."""
    for b in range(14, -1, -1):
        if mask & (1 << b):
            return b + 1
    return 0


# -- fixtures --------------------------------------------------------------------

_samples = {}


def sample_bytes(seed=None):
    """The bytes scripts/make-sample writes (with its default seed, or seed)."""
    if seed not in _samples:
        with tempfile.TemporaryDirectory(prefix="e2e-sample-") as d:
            out = os.path.join(d, "creature.txt")
            cmd = [sys.executable, os.path.join(repo_dir(), "scripts", "make-sample"), out]
            if seed is not None:
                cmd += ["--seed", str(seed)]
            subprocess.run(cmd, check=True)
            with open(out, "rb") as f:
                _samples[seed] = f.read()
    return _samples[seed]


class Workdir:
    """A fresh directory holding a creature.txt (the generated sample unless
    data is given); removed by cleanup()."""

    def __init__(self, data=None):
        self.path = tempfile.mkdtemp(prefix="e2e-editor-")
        # The editor's state directory (where a journal goes that cannot
        # lie beside its file): never the home of whoever runs the tests.
        self.state = tempfile.mkdtemp(prefix="e2e-state-")
        self.original = sample_bytes() if data is None else data
        if data is not False:
            self.write("creature.txt", self.original)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        with open(self.file(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def listing(self):
        return sorted(os.listdir(self.path))

    def numbers(self):
        return split_numbers(self.original)[1]

    def wait_saved(self, timeout=STEP_TIMEOUT):
        """creature.new once it exists as a file (the editor writes a
        temporary file and renames it, so a file there is complete)."""
        path = self.file("creature.new")
        if wait_until(lambda: os.path.isfile(path), timeout) is None:
            raise AssertionError("creature.new was not written; dir: %s" % self.listing())
        return self.read("creature.new")

    def cleanup(self):
        for root, dirs, _ in os.walk(self.path):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        os.chmod(self.path, 0o755)
        shutil.rmtree(self.path, ignore_errors=True)
        shutil.rmtree(self.state, ignore_errors=True)


def wait_new_bytes(path, old, timeout=STEP_TIMEOUT):
    """The bytes of path once they differ from old (None: absent)."""
    def changed():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return None
        return data if data != old else None
    data = wait_until(changed, timeout)
    if data is None:
        raise AssertionError("%s was not written; dir: %s"
                             % (path, sorted(os.listdir(os.path.dirname(path)))))
    return data


# -- the screen with colours -------------------------------------------------------

_ESCAPE = re.compile(r"\x1b(?:\[([0-9;:?]*)([ -/]*[@-~])|[()][0-9A-Za-z]|[=>])")
_ATTR_ON = {1: "bold", 2: "dim", 3: "italic", 4: "underline", 5: "blink",
            7: "reverse", 8: "hidden", 9: "strike"}
_ATTR_OFF = {22: ("bold", "dim"), 23: ("italic",), 24: ("underline",),
             25: ("blink",), 27: ("reverse",), 28: ("hidden",), 29: ("strike",)}



class Cell:
    __slots__ = ("ch", "fg", "bg", "attrs")

    def __init__(self, ch=" ", fg=None, bg=None, attrs=frozenset()):
        self.ch, self.fg, self.bg, self.attrs = ch, fg, bg, attrs

    def look(self):
        return (self.fg, self.bg, self.attrs)

    def __repr__(self):
        return "Cell(%r, fg=%s, bg=%s, %s)" % (self.ch, self.fg, self.bg, sorted(self.attrs))


def _sgr(params, fg, bg, attrs):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    attrs = set(attrs)
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg = None, None
            attrs.clear()
        elif c in _ATTR_ON:
            attrs.add(_ATTR_ON[c])
        elif c in _ATTR_OFF:
            attrs.difference_update(_ATTR_OFF[c])
        elif 30 <= c <= 37:
            fg = c - 30
        elif 90 <= c <= 97:
            fg = c - 90 + 8
        elif c == 39:
            fg = None
        elif 40 <= c <= 47:
            bg = c - 40
        elif 100 <= c <= 107:
            bg = c - 100 + 8
        elif c == 49:
            bg = None
        elif c in (38, 48) and i + 1 < len(codes):
            # 256-colour (5;n) or direct colour (2;r;g;b).
            n = 3 if codes[i + 1] == 5 else 5
            value = codes[i + 2] if codes[i + 1] == 5 and i + 2 < len(codes) else tuple(codes[i + 2:i + 5])
            if c == 38:
                fg = value
            else:
                bg = value
            i += n - 1
        i += 1
    return fg, bg, frozenset(attrs)


def parse_screen(text):
    """capture-pane -e output -> rows of Cells, as many rows and columns as
    the capture holds. The attribute state carries over line ends, as tmux
    writes only the changes from one cell to the next."""
    rows = [[]]
    fg = bg = None
    attrs = frozenset()
    pos = 0
    for m in list(_ESCAPE.finditer(text)) + [None]:
        end = m.start() if m else len(text)
        for ch in text[pos:end]:
            if ch == "\n":
                rows.append([])
            else:
                rows[-1].append(Cell(ch, fg, bg, attrs))
        if m is None:
            break
        if m.group(2) == "m":
            fg, bg, attrs = _sgr(m.group(1), fg, bg, attrs)
        pos = m.end()
    if rows and not rows[-1]:
        rows.pop()  # the newline after the last row
    return rows


def parse_cells(text):
    """capture-pane -e output -> rows of (char, fg, bg) cells, HEIGHT rows.
    Colours are palette numbers (0..15, or None for the default)."""
    rows = [[(c.ch, c.fg, c.bg) for c in r] for r in parse_screen(text)[:HEIGHT]]
    while len(rows) < HEIGHT:
        rows.append([])
    return rows


BLUE = 4


class Editor(Pane):
    """The editor in an 80x25 tmux pane, in workdir's directory."""

    def __init__(self, workdir, argv=None, env=None):
        full_env = {"XDG_STATE_HOME": workdir.state}
        full_env.update(env or {})
        super().__init__(argv or [editor_bin()], width=WIDTH, height=HEIGHT,
                         term=TERM, cwd=workdir.path, env=full_env)
        self.workdir = workdir

    def open(self):
        """Start and wait for the root page."""
        self.start()
        self.wait_title(ROOT_TITLE, timeout=START_TIMEOUT)
        return self

    # -- reading the screen --

    def wait_screen(self, predicate, timeout=STEP_TIMEOUT):
        return super().wait_screen(predicate, timeout)

    def wait_text(self, text, timeout=STEP_TIMEOUT):
        return super().wait_text(text, timeout)

    def title(self, screen=None):
        rows = (screen if screen is not None else self.capture()).split("\n")
        return rows[0].strip() if rows else ""

    def wait_title(self, title, timeout=STEP_TIMEOUT):
        return self.wait_screen(lambda s: self.title(s) == title, timeout)

    def row(self, y, screen=None):
        rows = (screen if screen is not None else self.capture()).split("\n")
        return (rows[y] if y < len(rows) else "").ljust(WIDTH)

    def word_at(self, x, y, screen=None):
        """The text that starts at column x of row y, up to the next blank."""
        return self.row(y, screen)[x:].split(" ")[0]

    def number_at(self, x, y, screen=None):
        word = self.word_at(x, y, screen)
        if not re.fullmatch(r"-?[0-9]+", word):
            raise AssertionError("no number at column %d row %d: %r" % (x, y, self.row(y, screen)))
        return int(word)

    def cells(self):
        return parse_cells(self.capture(attrs=True))

    def runs(self, bg, cells=None):
        """[(x, y, text)] of the runs of cells with background bg."""
        found = []
        for y, row in enumerate(cells if cells is not None else self.cells()):
            x = 0
            while x < len(row):
                if row[x][2] == bg:
                    start = x
                    while x < len(row) and row[x][2] == bg:
                        x += 1
                    found.append((start, y, "".join(c[0] for c in row[start:x])))
                else:
                    x += 1
        return found

    def highlights(self):
        """[(x, y, text)] of the highlighted runs (yellow on blue): the current
        item's value or link label (a link label carries its trailing space,
        stripped here), and while a list is open also its chosen label."""
        return [(x, y, text.rstrip(" ")) for x, y, text in self.runs(BLUE)]

    def highlight(self):
        """(x, y, text) of the one highlighted run."""
        runs = self.highlights()
        if len(runs) != 1:
            raise AssertionError("expected one highlight, found %r" % runs)
        return runs[0]

    def wait_highlight(self, x, y, timeout=STEP_TIMEOUT, alone=True):
        """Wait until a highlighted run starts at (x, y) (and, if alone, is the
        only one); return its (x, y, text)."""
        last = [None]

        def at():
            runs = self.highlights()
            last[0] = runs
            hits = [r for r in runs if r[:2] == (x, y)]
            if hits and (len(runs) == 1 or not alone):
                return hits[0]
            return None

        found = wait_until(at, timeout)
        if found is None:
            raise AssertionError("highlight not at (%d, %d): %r\n%s" % (x, y, last[0], self.capture()))
        return found

    # -- keys --

    def key(self, *keys):
        self.send(*keys)

    def type(self, text):
        self.send_text(text)

    def esc_to(self, title):
        """Esc, then wait for the page it leads to: a lone Esc is only taken
        once no further byte follows, so nothing may be sent before."""
        self.send("Escape")
        return self.wait_title(title)

    def enter_to(self, title):
        self.send("Enter")
        return self.wait_title(title)

    def quit(self):
        self.send("q")
        return self.wait_exit(timeout=STEP_TIMEOUT)

    def save(self):
        """Press s and return the bytes of the new creature.new."""
        path = self.workdir.file("creature.new")
        if os.path.isfile(path):
            os.remove(path)
        self.send("s")
        return self.workdir.wait_saved()

    def append_digit(self, y, digit):
        """Append digit to the number at column 17 of row y (a creature
        page's value column; cursor on it) and commit; return the new
        value."""
        self.wait_highlight(17, y)
        new = self.word_at(17, y) + digit
        self.key("Enter")
        self.type(digit)
        self.key("Enter")
        self.wait_screen(lambda s: self.word_at(17, y, s) == new and
                         self.pane_flag("cursor_flag") == "0")
        return int(new)

    # -- routes through the tree --

    def open_root_entry(self, index):
        """From the root page (cursor on its first entry) into entry index."""
        label, title = ROOT_ENTRIES[index]
        if index:
            self.key(*["Down"] * index)
        self.wait_highlight(2, index + 2)
        return self.enter_to(title)

    def open_creature(self, c):
        """From the root page to creature c's basic stats page."""
        self.open_root_entry(0)
        if c:
            self.key(*["Down"] * c)
        self.wait_highlight(40 * (c // 16) + 2, c % 16 + 2)
        return self.enter_to("Basic stats for %s" % CREATURES[c])

    def sibling(self, c, label):
        """On a creature page, follow the sibling link label on row 23."""
        here = self.title()
        others = [l for l, t in CREATURE_PAGES if t % CREATURES[c] != here]
        col = SIBLING_COLUMNS[others.index(label)]
        # End is the rightmost link of row 23; Left walks back along the row.
        self.key("End", *["Left"] * (2 - SIBLING_COLUMNS.index(col)))
        self.wait_highlight(col, 23)
        title = dict(CREATURE_PAGES)[label] % CREATURES[c]
        return self.enter_to(title)


class EditorTest(unittest.TestCase):
    """Gives each test a work directory with the sample and an editor pane."""

    def setUp(self):
        self.dir = Workdir(self.fixture())
        self.addCleanup(self.dir.cleanup)

    def fixture(self):
        return None

    def editor(self, argv=None, env=None, start=True):
        ed = Editor(self.dir, argv=argv, env=env)
        self.addCleanup(ed.close)
        if start:
            ed.open()
        return ed

    def assertOnlyChanged(self, saved, expected):
        """saved differs from creature.txt in exactly the numbers of
        expected ({index: new value}) and nowhere else."""
        changed = changed_numbers(self.dir.original, saved)
        self.assertEqual({i: new for i, (_, new) in changed.items()}, expected)
