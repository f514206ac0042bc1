"""Installing: `cmake --install` into a scratch prefix, and the Debian
package of scripts/package unpacked into a scratch root. Both hold the
programs, whose installed copies run; the manual pages, which man reads
without a warning and which agree with --help; the shell completion
scripts, each where its shell finds it; the README and the sample.

    test_install.py prefix    the install rules of this build
    test_install.py package   scripts/package (a Release build of its own)

Environment (set by CTest): BUILD_DIR, REPO_DIR and PROJECT_VERSION."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = os.environ.get("BUILD_DIR", "")
REPO_DIR = os.environ.get("REPO_DIR", "")
VERSION = os.environ.get("PROJECT_VERSION", "")

# Installed documents and their sources in the tree.
DOCS = {"share/doc/creature-editor/README.md": "README.md",
        "share/doc/creature-editor/examples/creature.txt": "examples/creature.txt"}
# The completion scripts, where each shell looks for them on Debian: bash
# through bash-completion by the command's name, zsh and fish in their
# vendors' directories.
COMPLETIONS = {}
for _p in ("creature-tool", "creature-editor"):
    COMPLETIONS["share/bash-completion/completions/" + _p] = "completion/%s.bash" % _p
    COMPLETIONS["share/zsh/vendor-completions/_" + _p] = "completion/_" + _p
    COMPLETIONS["share/fish/vendor_completions.d/%s.fish" % _p] = "completion/%s.fish" % _p


def programs():
    return ["creature-editor", "creature-tool"]


def expected_files(man_suffix=""):
    files = []
    for p in programs():
        files += ["bin/" + p, "share/man/man1/%s.1%s" % (p, man_suffix)]
    return sorted(files + list(DOCS) + list(COMPLETIONS))


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)


def files_under(root):
    found = []
    for d, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(d, n), root) for n in names]
    return sorted(found)


# -- manual pages and --help -----------------------------------------------------

def man_warnings(page):
    """What `man --warnings -l` says on standard error about page."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat")
    r = run(["man", "--warnings", "-l", page], env=env)
    return r.returncode, r.stderr, r.stdout


def man_tags(source, section):
    """The tags of the .TP paragraphs of a section of a manual page, as
    plain text ('.B Ctrl\\-R' -> 'Ctrl-R', '.BR \\-h ", " \\-\\-help' ->
    '-h, --help')."""
    lines = source.splitlines()
    tags, inside = [], False
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            inside = line[4:].strip('"') == section
        elif inside and line.startswith(".TP") and i + 1 < len(lines):
            tag = re.sub(r"\\f[BIRP]", "", lines[i + 1]).replace("\\-", "-")
            tag = tag.replace("\\c", "").replace("\\&", "")
            words = shlex.split(tag)
            if words and words[0].startswith("."):
                words = words[1:]
            tags.append("".join(words) if len(words) > 1 and words[0].startswith("-") and "," in tag
                        else " ".join(words))
    return tags


def help_section(text, heading):
    """The lines of the section of --help under heading ("Keys:")."""
    out, inside = [], False
    for line in text.splitlines():
        if line == heading:
            inside = True
        elif inside and not line.strip():
            break
        elif inside:
            out.append(line)
    return out


class ManualPages(unittest.TestCase):
    """The manual pages as the source tree holds them."""

    def page(self, name):
        with open(os.path.join(REPO_DIR, "doc", name + ".1")) as f:
            return f.read()

    def test_man_reads_them_without_a_warning(self):
        for name in ("creature-editor", "creature-tool"):
            with self.subTest(name):
                status, err, out = man_warnings(os.path.join(REPO_DIR, "doc", name + ".1"))
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "")
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "EXAMPLES"):
                    self.assertRegex(out, r"(?m)^%s$" % section)
                self.assertRegex(out, r"(?m)^%s$" % ("KEYS" if name == "creature-editor" else "COMMANDS"))

    def test_editor_page_agrees_with_its_help(self):
        r = run([os.path.join(BUILD_DIR, "creature-editor"), "--help"])
        self.assertEqual(r.returncode, 0)
        page = self.page("creature-editor")
        # Every key of --help, in the same order, and no other.
        keys = [line[:24].strip() for line in help_section(r.stdout, "Keys:") if line[2] != " "]
        self.assertEqual(man_tags(page, "KEYS"), keys)
        files = [line.split()[0] for line in help_section(r.stdout, "Files:") if line[2] != " "]
        man_files = man_tags(page, "FILES")
        self.assertEqual([f for f in man_files if f in files], files)
        options = [re.split(r"\s{2,}", line.strip())[0] for line in help_section(r.stdout, "Options:") if line[2] != " "]
        self.assertEqual(man_tags(page, "OPTIONS"), options)
        statuses = re.findall(r"\b(\d) ", r.stdout.split("Exit status:")[1])
        self.assertEqual(man_tags(page, "EXIT STATUS"), sorted(set(statuses)))

    def test_readme_agrees_with_the_editors_help(self):
        r = run([os.path.join(BUILD_DIR, "creature-editor"), "--help"])
        self.assertEqual(r.returncode, 0)
        with open(os.path.join(REPO_DIR, "README.md")) as f:
            readme = f.read()
        # The README writes "Up, Down" and "0–9, -" where --help has "Up Down", "0-9 -".
        keys = [line[:24].strip() for line in help_section(r.stdout, "Keys:") if line[2] != " "]
        readme_keys = [k.replace(", ", " ").replace("–", "-")
                       for k in readme_table(readme, "| Key | Action |")]
        self.assertEqual(readme_keys, keys)
        options = [re.split(r"\s{2,}", line.strip())[0] for line in help_section(r.stdout, "Options:") if line[2] != " "]
        self.assertEqual(readme_table(readme, "| Option | Action |"), options)
        for usage in r.stdout.split("\n\n")[0].splitlines():
            usage = usage.removeprefix("Usage:").strip()
            self.assertTrue("\n    %s\n" % usage in readme, "README has no line '    %s'" % usage)
        files = [line.split()[0] for line in help_section(r.stdout, "Files:") if line[2] != " "]
        readme_files = re.findall(r"(?m)^- `([^`]+)`",
                                  readme.split("\n## Files\n")[1].split("\n## ")[0])
        self.assertEqual(readme_files, files)

    def test_tool_page_agrees_with_its_help(self):
        r = run([os.path.join(BUILD_DIR, "creature-tool"), "--help"])
        self.assertEqual(r.returncode, 0)
        page = self.page("creature-tool")
        commands = [line.split()[0] for line in help_section(r.stdout, "Commands:") if line[2] != " "]
        self.assertEqual(sorted(t.split()[0] for t in man_tags(page, "COMMANDS")), sorted(commands))
        options = set(re.findall(r"(?m)^\s+(-\w|--[\w-]+)(?:, (--[\w-]+))?", "\n".join(
            help_section(r.stdout, "Options:"))))
        man_options = " ".join(man_tags(page, "OPTIONS"))
        for short, long in options:
            for name in filter(None, (short, long)):
                self.assertRegex(man_options, r"(^|[ ,])%s([ ,]|$)" % re.escape(name))
        statuses = re.findall(r"\b(\d) ", r.stdout.split("Exit status:")[1])
        self.assertEqual(man_tags(page, "EXIT STATUS"), sorted(set(statuses)))


def readme_table(readme, header):
    """The first column of the README's table under header, as plain text."""
    rows = readme.split("\n" + header + "\n")[1].split("\n\n")[0].splitlines()[1:]
    return [row.split("|")[1].strip().replace("`", "") for row in rows]


# -- installing ----------------------------------------------------------------

class Installed:
    """Checks on an installed tree whose programs lie in ROOT/bin."""

    def check_programs_run(self, root):
        for p in programs():
            with self.subTest(program=p):
                # From an empty directory, with no terminal: --version needs neither.
                with tempfile.TemporaryDirectory() as empty:
                    r = run([os.path.join(root, "bin", p), "--version"], cwd=empty,
                            stdin=subprocess.DEVNULL)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertEqual(r.stdout, "%s %s\n" % (p, VERSION))

    def check_docs(self, root):
        for installed, source in list(DOCS.items()) + list(COMPLETIONS.items()):
            with open(os.path.join(REPO_DIR, source), "rb") as f:
                want = f.read()
            with open(os.path.join(root, installed), "rb") as f:
                self.assertEqual(f.read(), want, installed)


class Prefix(unittest.TestCase, Installed):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="install-prefix-")
        self.addCleanup(shutil.rmtree, self.prefix, ignore_errors=True)

    def test_install_into_a_scratch_prefix(self):
        r = run(["cmake", "--install", BUILD_DIR, "--prefix", self.prefix])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(files_under(self.prefix), expected_files())
        for p in programs():
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", p), os.X_OK), p)
            page = os.path.join(self.prefix, "share/man/man1/%s.1" % p)
            status, err, _ = man_warnings(page)
            self.assertEqual((status, err), (0, ""), page)
        self.check_programs_run(self.prefix)
        self.check_docs(self.prefix)

    def test_destdir_stages_below_the_prefix(self):
        r = run(["cmake", "--install", BUILD_DIR, "--prefix", "/usr"],
                env=dict(os.environ, DESTDIR=self.prefix))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(files_under(os.path.join(self.prefix, "usr")), expected_files())


class Package(unittest.TestCase, Installed):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="install-package-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)

    def test_package_contents_and_unpacked_run(self):
        out = os.path.join(self.scratch, "out")
        r = run([os.path.join(REPO_DIR, "scripts", "package"),
                 "--build-dir", os.path.join(self.scratch, "build"), "--out", out])
        self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-3000:])
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        deb = os.path.join(out, "creature-editor_%s_%s.deb" % (VERSION, arch))
        self.assertEqual(r.stdout.splitlines()[-1], deb)
        self.assertEqual(os.listdir(out), [os.path.basename(deb)])

        info = run(["dpkg-deb", "-I", deb])
        self.assertEqual(info.returncode, 0, info.stderr)
        fields = dict(re.findall(r"(?m)^ ([A-Z][\w-]*): (.*)$", info.stdout))
        self.assertEqual(fields["Package"], "creature-editor")
        self.assertEqual(fields["Version"], VERSION)
        self.assertEqual(fields["Architecture"], arch)
        self.assertEqual(fields["Section"], "utils")
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        self.assertIn("creature.txt", fields["Description"])
        depends = fields.get("Depends")

        contents = run(["dpkg-deb", "-c", deb])
        self.assertEqual(contents.returncode, 0, contents.stderr)
        entries = {}
        for line in contents.stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            entries[path] = (mode, owner)
        files = sorted(p[len("./usr/"):] for p, (mode, _) in entries.items() if not mode.startswith("d"))
        self.assertEqual(files, expected_files(man_suffix=".gz"))
        self.assertTrue(all(owner == "root/root" for _, owner in entries.values()))
        for path in COMPLETIONS:
            self.assertEqual(entries["./usr/" + path][0], "-rw-r--r--", path)
        for p in programs():
            self.assertEqual(entries["./usr/bin/" + p][0], "-rwxr-xr-x")

        # Unpacked into a scratch root: no package database or system file
        # is touched, and the programs run from there.
        root = os.path.join(self.scratch, "root")
        r = run(["dpkg-deb", "-x", deb, root])
        self.assertEqual(r.returncode, 0, r.stderr)
        usr = os.path.join(root, "usr")
        self.check_programs_run(usr)
        self.check_docs(usr)
        for p in programs():
            page = os.path.join(usr, "share/man/man1/%s.1.gz" % p)
            status, err, out_text = man_warnings(page)
            self.assertEqual((status, err), (0, ""), page)
            self.assertIn(p, out_text)
            with open(os.path.join(REPO_DIR, "doc", p + ".1"), "rb") as f:
                self.assertEqual(run(["gzip", "-dc", page]).stdout.encode(), f.read())
        # scripts/package links S-Lang and the C++ runtime in: what is left
        # is libc's own (the C library, its maths, the dynamic loader), or
        # nothing where a program is linked fully statically. The package
        # depends on libc alone, and only where a program needs it.
        dynamic = False
        for p in programs():
            dump = run(["objdump", "-p", os.path.join(usr, "bin", p)])
            self.assertEqual(dump.returncode, 0, dump.stderr)
            needed = re.findall(r"NEEDED\s+(\S+)", dump.stdout)
            for lib in needed:
                self.assertRegex(lib, r"^(libc|libm|ld-linux[\w.-]*|ld64)\.so\.\d+$", p)
            dynamic = dynamic or bool(needed)
        if dynamic:
            self.assertRegex(depends or "", r"^libc6 \(>= [\d.]+\)$")
        else:
            self.assertIsNone(depends)


if __name__ == "__main__":
    if not (BUILD_DIR and REPO_DIR and VERSION):
        sys.exit("BUILD_DIR, REPO_DIR and PROJECT_VERSION must be set")
    which = sys.argv.pop(1) if len(sys.argv) > 1 else ""
    suites = {"prefix": [ManualPages, Prefix], "package": [Package]}
    if which not in suites:
        sys.exit("usage: test_install.py prefix|package")
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in suites[which])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
