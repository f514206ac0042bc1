"""The command line: --help and --version answer without any terminal, a
wrong one gets a line naming the fault, a hint to --help and status 2, and FILE is
edited in place of creature.txt, saved as creature.new beside it, with
every message naming the files as given."""

import errno
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from editor import (RECORD, ROOT_TITLE, STEP_TIMEOUT, Editor, EditorTest,
                    Workdir, changed_numbers, editor_bin, split_numbers,
                    wait_new_bytes)

USAGE = ("Usage: creature-editor [--compare OTHER] [FILE]\n"
         "       creature-editor --merge BASE OURS THEIRS [-o OUT]\n"
         "       creature-editor --help | --version\n")
USAGE_HINT = "Try 'creature-editor --help' for more information.\n"


def run_plain(args, cwd):
    """The editor with no terminal at all: stdin from /dev/null, stdout and
    stderr pipes, no TERM (as in `creature-editor --help | less`)."""
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    return subprocess.run([editor_bin()] + args, cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=30)


def help_sections(text):
    """{heading: [lines]} of the --help text ("Keys:", "Files:")."""
    sections, current = {}, None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Z][a-z ]*:", line):
            current = sections.setdefault(line, [])
        elif not line.strip():
            current = None
        elif current is not None:
            current.append(line)
    return sections


class Options(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="e2e-options-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def test_help_and_version_answer_without_a_terminal(self):
        version = os.environ.get("PROJECT_VERSION", "")
        self.assertTrue(version, "PROJECT_VERSION is not set")
        cases = [
            (["--version"], "creature-editor %s\n" % version),
            (["--help"], None),
            (["-h"], None),
            # The first of them answers; what follows is not looked at.
            (["--help", "--bogus", "a", "b"], None),
            (["--version", "--help"], "creature-editor %s\n" % version),
            (["some/file", "--help"], None),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                r = run_plain(args, self.dir)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, b"")
                out = r.stdout.decode()
                if want is not None:
                    self.assertEqual(out, want)
                else:
                    self.assertTrue(out.startswith(USAGE), out)
                    sections = help_sections(out)
                    self.assertIn("Keys:", sections)
                    self.assertIn("Files:", sections)
                    self.assertTrue(all(len(line) <= 79 for line in out.splitlines()),
                                    "a line wider than a terminal")
        self.assertEqual(os.listdir(self.dir), [])

    def test_help_names_every_key_and_file(self):
        out = run_plain(["--help"], self.dir).stdout.decode()
        sections = help_sections(out)
        keys = " ".join(line[:24] for line in sections["Keys:"])
        for key in ["Up", "PageUp", "Home", "Enter", "Esc", "0-9", "Backspace Delete",
                    "/", "n N", "?", "c", "u", "Ctrl-R",
                    "s S Ctrl-S", "q Q Ctrl-Q", "Ctrl-Z",
                    "Ctrl-L", "Ctrl-G"]:
            self.assertRegex(keys, r"(^| )%s( |$)" % re.escape(key))
        files = " ".join(sections["Files:"])
        for name in ("creature.txt", "creature.new", "creature.new~"):
            self.assertRegex(files, r"(^| )%s( |$)" % re.escape(name))

    def test_wrong_command_lines_get_one_line_the_hint_and_status_2(self):
        cases = [
            (["-x"], "unknown option '-x'"),
            (["--frobnicate"], "unknown option '--frobnicate'"),
            (["--versio"], "unknown option '--versio'"),
            (["--help=all"], "unknown option '--help=all'"),
            (["-hx"], "unknown option '-hx'"),
            (["creature.txt", "-x"], "unknown option '-x'"),
            (["-x", "--help"], "unknown option '-x'"),
            (["-"], "standard input cannot be edited"),
            ([""], "empty file name"),
            (["a", "b"], "one FILE at most ('b' is a second one)"),
            (["--", "a", "--help"], "one FILE at most ('--help' is a second one)"),
            # What the user typed is quoted escaped, never raw to the terminal.
            ([b"-\x1b[2J"], "unknown option '-\\x1b[2J'"),
            ([b"a", b"b\n\xff"], "one FILE at most ('b\\n\\xff' is a second one)"),
        ]
        for args, why in cases:
            with self.subTest(args=args):
                r = run_plain(args, self.dir)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                err = r.stderr.decode()
                self.assertTrue(err.startswith("creature-editor: " + why), err)
                self.assertTrue(err.endswith("\n" + USAGE_HINT), err)
                self.assertEqual(err.count("\n"), 2, err)
        self.assertEqual(os.listdir(self.dir), [])

    def test_after_double_dash_a_dash_name_is_a_file(self):
        # It is read as a file, so its message names it.
        cases = [
            (["--", "--help"], "Can't open --help. Aborting.\n\n"),
            (["--", "-"], "Can't open -. Aborting.\n\n"),
            (["./-x"], "Can't open ./-x. Aborting.\n\n"),
            ([b"./x\x1b]0;t\x07\xff"], "Can't open ./x\\x1b]0;t\\x07\\xff. Aborting.\n\n"),
        ]
        for args, err in cases:
            with self.subTest(args=args):
                r = run_plain(args, self.dir)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode(), err)
                self.assertEqual(r.stdout, b"")


class FileArgument(EditorTest):
    def setUp(self):
        super().setUp()
        os.mkdir(self.dir.file("sub"))
        os.rename(self.dir.file("creature.txt"), self.dir.file("sub/creature.txt"))

    def test_file_in_another_directory_is_saved_beside_it(self):
        ed = self.editor(argv=[editor_bin(), "sub/creature.txt"])
        ed.open_creature(0)
        new = ed.append_digit(2, "4")
        ed.key("s")
        saved = wait_new_bytes(self.dir.file("sub/creature.new"), None)
        ed.wait_text("Saved sub/creature.new: 1 change")
        self.assertOnlyChanged(saved, {5: new})
        self.assertEqual(self.dir.listing(), ["sub"])
        self.assertEqual(sorted(os.listdir(self.dir.file("sub"))), ["creature.new", "creature.txt"])
        self.assertEqual(self.dir.read("sub/creature.txt"), self.dir.original)

        # A save that fails names the file as given.
        os.remove(self.dir.file("sub/creature.new"))
        os.mkdir(self.dir.file("sub/creature.new"))
        ed.key("s")
        screen = ed.wait_text("Save failed")
        self.assertIn("Can't write sub/creature.new: " + os.strerror(errno.EISDIR), screen)
        ed.key("Escape")
        ed.wait_screen(lambda s: "Save failed" not in s)
        self.assertEqual(ed.quit(), 0)

    def test_messages_name_the_file_as_given(self):
        self.dir.write("sub/short.txt", b"a\t1\r\nb\t2\r\nc\t3\r\n")
        ed = self.editor(argv=[editor_bin(), "./sub/../sub/short.txt"], start=False)
        ed.start()
        ed.wait_text("./sub/../sub/short.txt holds 3 numbers; values past them are not in the file")
        self.assertEqual(ed.title(), ROOT_TITLE)
        ed.key("Escape")
        ed.wait_screen(lambda s: "Short file" not in s)
        self.assertEqual(ed.quit(), 0)

        # A name holding an escape sequence is shown escaped on the screen.
        os.mkdir(self.dir.file("s\x1b[2Jb"))
        self.dir.write("s\x1b[2Jb/short.txt", b"a\t1\nb\t2\n")
        ed = self.editor(argv=[editor_bin(), "s\x1b[2Jb/short.txt"])
        ed.wait_text("s\\x1b[2Jb/short.txt holds 2 numbers")
        ed.key("Escape")
        ed.wait_screen(lambda s: "Short file" not in s)
        ed.key("s")
        ed.wait_text("Saved s\\x1b[2Jb/creature.new: 0 changes")
        self.assertEqual(ed.quit(), 0)

        cases = [
            ("../x/creature.txt", "Can't open ../x/creature.txt. Aborting.\n\n"),
            ("sub", "Can't read sub: not a regular file\n"),
        ]
        self.dir.write("sub/bad.txt", b"a\t1\nb\t99999999999\n")
        cases.append(("sub/bad.txt", "sub/bad.txt:2: number out of range\n"))
        for arg, err in cases:
            with self.subTest(arg=arg):
                ed = Editor(self.dir, argv=[editor_bin(), arg])
                self.addCleanup(ed.close)
                ed.start()
                self.assertEqual(ed.wait_exit(timeout=STEP_TIMEOUT * 3), 1)
                self.assertEqual(ed.stderr(), err)
                self.assertEqual(ed.stty_after(), ed.stty_before())
                ed.close()

    def test_editing_creature_new_goes_on_from_an_earlier_session(self):
        # An earlier session's save, with one edit, is now the file edited.
        numbers = split_numbers(self.dir.original)[1]
        earlier = self.dir.original.replace(b"\t%d" % numbers[5], b"\t%d" % (numbers[5] + 1), 1)
        self.assertEqual(set(changed_numbers(self.dir.original, earlier)), {5})
        self.dir.write("sub/creature.new", earlier)

        ed = self.editor(argv=[editor_bin(), "sub/creature.new"])
        ed.open_creature(0)
        self.assertEqual(ed.number_at(17, 2), numbers[5] + 1)
        ed.key("Down")
        second = ed.append_digit(3, "7")
        ed.key("s")
        saved = wait_new_bytes(self.dir.file("sub/creature.new"), earlier)
        self.assertOnlyChanged(saved, {5: numbers[5] + 1, 8: second})
        # The file it went on from was not this run's: it is kept.
        self.assertEqual(self.dir.read("sub/creature.new~"), earlier)
        self.assertEqual(sorted(os.listdir(self.dir.file("sub"))),
                         ["creature.new", "creature.new~", "creature.txt"])
        self.assertEqual(ed.quit(), 0)


if __name__ == "__main__":
    unittest.main()
