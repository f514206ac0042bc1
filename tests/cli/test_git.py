"""creature-tool with real git in a scratch repository: git-setup, the merge
driver in `git merge`, and named values in `git diff` and `git log -p`."""

import os
import re
import shutil
import subprocess
import tempfile
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_common import ATTACK, HEALTH, TIMEOUT, sample_bytes, tool_bin  # noqa: E402

STRENGTH = "creature-variables/basic-stats-for-wizard/strength"
HEAL = "creature-variables/basic-stats-for-wizard/heal-requirment"  # on the line after the health
ADVICE = "Commit .gitattributes and .gitignore; every clone runs creature-tool git-setup once.\n"
PATCH_HEAD = "; the patch that takes THEIRS' side:"


def untidy(data):
    """The sample with some numbers in the forms users' files hold: leading
    zeros, a lone '-', '-0'."""
    forms = iter([b"007", b"-", b"-0", b"0000", b"012"])
    def odd(m):
        return m.group(1) + next(forms, m.group(2)) + m.group(3)
    # Numbers far from the values the tests change (the Wizard's first ones).
    head, tail = data[:20000], data[20000:]
    return head + re.sub(rb"(\t)(\d+)(\r\n)", odd, tail, count=5)


class GitRepo(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tool-git-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        # Nothing of the user's own git set-up: a home of its own.
        self.env = dict(os.environ, HOME=self.dir, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="t",
                        GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
                        GIT_COMMITTER_EMAIL="t@example.org", LC_ALL="C")
        self.new_repo("repo")

    def new_repo(self, name):
        self.repo = os.path.join(self.dir, name)
        os.mkdir(self.repo)
        self.git("init", "-q", "-b", "main")

    def run_in(self, args, status=0):
        r = subprocess.run(args, cwd=self.repo, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=TIMEOUT)
        if status is not None:
            self.assertEqual(r.returncode, status, (args, r.stdout.decode(errors="replace"),
                                                    r.stderr.decode(errors="replace")))
        return r

    def git(self, *args, status=0):
        return self.run_in(["git", *args], status)

    def tool(self, *args, status=0):
        return self.run_in([tool_bin(), *args], status)

    def path(self, name):
        return os.path.join(self.repo, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def edit(self, name, *settings):
        """Sets values of the file in the work tree, as a modder does: the
        tool writes creature.new beside it, which replaces the file."""
        self.tool("-f", name, "set", *settings)
        os.replace(os.path.join(os.path.dirname(self.path(name)), "creature.new"), self.path(name))

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def expected(self, data, *settings):
        """data with the settings made by the tool, outside the repository."""
        scratch = tempfile.mkdtemp(dir=self.dir)
        with open(os.path.join(scratch, "creature.txt"), "wb") as f:
            f.write(data)
        subprocess.run([tool_bin(), "-f", os.path.join(scratch, "creature.txt"), "set", *settings],
                       check=True, timeout=TIMEOUT)
        with open(os.path.join(scratch, "creature.new"), "rb") as f:
            return f.read()

    def backups(self):
        """The files ending in '~' in the work tree."""
        return [os.path.join(d, n) for d, subdirs, names in os.walk(self.repo)
                if ".git" not in d.split(os.sep) for n in names if n.endswith("~")]

    def branches(self, name, base, ours, theirs, setup=True):
        """base committed on main, theirs on branch 'side', ours on main."""
        if setup:
            self.tool("git-setup")
        self.write(name, base)
        self.commit("base")
        self.git("checkout", "-q", "-b", "side")
        self.edit(name, *theirs)
        self.commit("theirs")
        self.git("checkout", "-q", "main")
        self.edit(name, *ours)
        self.commit("ours")


class GitSetup(GitRepo):
    def test_gitignore_of_the_users_own_gets_only_the_lines_it_lacks(self):
        self.write(".gitignore", b"build/\n  creature.new  \ncreature.txt~")  # no line end at its end
        self.tool("git-setup")
        self.tool("git-setup")
        self.assertEqual(self.read(".gitignore"), b"build/\n  creature.new  \ncreature.txt~\n"
                         b"creature.new~\ncreature.new.unsaved\ncreature.new.unsaved~\n")

    def test_check_names_what_a_clone_lacks_and_passes_after_git_setup(self):
        # The attributes come with the clone, committed; the driver lives in
        # each clone's own configuration, so a fresh clone lacks it.
        self.tool("git-setup")
        self.write("creature.txt", sample_bytes())
        self.commit("tuning")
        clone = os.path.join(self.dir, "clone")
        self.git("clone", "-q", self.repo, clone)
        self.repo = clone
        out = self.tool("git-setup", "--check", status=1).stdout.decode()
        for lacking in ("the merge driver (git merges creature.txt as text, without a word)",
                        "the diff's text conversion", "the merge tool for git mergetool"):
            self.assertIn("missing: %s; mend: creature-tool git-setup\n" % lacking, out)
        self.assertNotIn(".gitattributes", out, "the clone has the committed attributes")
        self.tool("git-setup")
        self.assertEqual(self.tool("git-setup", "--check").stdout.decode(),
                         "ok: a test merge in a scratch repository merged creature.txt by value\n")
        # A driver that runs but does not merge by value fails the test merge.
        self.git("config", "merge.creature.driver", "true")
        out = self.tool("git-setup", "--check", status=1).stdout.decode()
        self.assertIn("missing: a merge by value (the test merge did not merge by value)", out)
        # A driver git cannot find on PATH.
        self.git("config", "merge.creature.driver", "no-such-program merge %O %A %B -o %A")
        out = self.tool("git-setup", "--check", status=1).stdout.decode()
        self.assertIn("missing: no-such-program, which the driver runs, as git finds it on PATH", out)

    def test_a_merge_tool_of_the_users_own_is_kept(self):
        self.git("config", "merge.tool", "vimdiff")
        out = self.tool("git-setup").stdout.decode()
        self.assertIn("merge.tool = vimdiff (already set)\n", out)
        self.assertEqual(self.git("config", "merge.tool").stdout, b"vimdiff\n")

    def test_adopt_in_a_work_tree_leaves_no_backup_and_outside_one_keeps_it(self):
        for inside in (True, False):
            with self.subTest(inside=inside):
                if not inside:
                    self.repo = tempfile.mkdtemp(dir=self.dir)
                    self.env["GIT_CEILING_DIRECTORIES"] = self.dir
                self.write("creature.txt", sample_bytes())
                self.tool("set", HEALTH + "=640")
                r = self.tool("adopt")
                self.assertFalse(os.path.exists(self.path("creature.new")))
                self.assertEqual(self.tool("-f", "creature.txt", "get", HEALTH).stdout, b"640\n")
                self.assertEqual(os.path.exists(self.path("creature.txt~")), not inside, r.stdout)
                # Nothing to adopt: refused, creature.txt as it was.
                self.tool("adopt", status=6)

    def test_run_twice_sets_each_thing_once(self):
        first = self.tool("git-setup").stdout.decode()
        program = tool_bin()
        editor = os.path.join(os.path.dirname(program), "creature-editor")
        self.assertEqual(first, "merge.creature.name = creature files merged value by value\n"
                                f"merge.creature.driver = {program} merge --name %P %O %A %B -o %A\n"
                                f"diff.creature.textconv = {program} list --all -f\n"
                                ".gitattributes: creature.txt merge=creature diff=creature\n"
                                f"mergetool.creature.cmd = {editor} --merge \"$BASE\" \"$LOCAL\" \"$REMOTE\""
                                " -o \"$MERGED\"\n"
                                "mergetool.creature.trustExitCode = true\n"
                                "merge.tool = creature\n"
                                ".gitignore: creature.new creature.new~ creature.new.unsaved"
                                " creature.new.unsaved~ creature.txt~\n" + ADVICE)
        second = self.tool("git-setup").stdout.decode()
        self.assertEqual(second, "".join(line + " (already set)\n" for line in first.splitlines()[:-1]) + ADVICE)
        # A second run adds no line to .gitignore.
        self.assertEqual(self.read(".gitignore"),
                         b"creature.new\ncreature.new~\ncreature.new.unsaved\ncreature.new.unsaved~\ncreature.txt~\n")
        for key in ("merge.creature.name", "merge.creature.driver", "diff.creature.textconv"):
            self.assertEqual(len(self.git("config", "--get-all", key).stdout.splitlines()), 1, key)
        self.assertEqual(self.read(".gitattributes"), b"creature.txt merge=creature diff=creature\n")

    def test_from_a_subdirectory_with_attributes_of_its_own(self):
        # A .gitattributes without a last line end, and an older driver.
        self.write(".gitattributes", b"*.png binary")
        self.git("config", "merge.creature.driver", "old-tool merge %O %A %B")
        os.mkdir(self.path("mods"))
        r = subprocess.run([tool_bin(), "git-setup"], cwd=self.path("mods"), env=self.env, capture_output=True,
                           timeout=TIMEOUT)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"(was old-tool merge %O %A %B)\n", r.stdout)
        self.assertEqual(self.read(".gitattributes"), b"*.png binary\ncreature.txt merge=creature diff=creature\n")
        self.assertFalse(os.path.exists(self.path("mods/.gitattributes")))
        attrs = self.git("check-attr", "merge", "diff", "--", "mods/creature.txt").stdout.decode()
        self.assertEqual(attrs, "mods/creature.txt: merge: creature\nmods/creature.txt: diff: creature\n")

    def test_keys_holding_several_values_are_left_with_one(self):
        program = tool_bin()
        driver, textconv = f"{program} merge --name %P %O %A %B -o %A", f"{program} list --all -f"
        # Two older drivers; an older textconv, then this one, the value git --get reads.
        for key, value in (("merge.creature.driver", "old-tool merge %O %A %B"),
                           ("merge.creature.driver", "other-tool %O %A %B"),
                           ("diff.creature.textconv", "old-tool list"),
                           ("diff.creature.textconv", textconv)):
            self.git("config", "--add", key, value)
        out = self.tool("git-setup").stdout.decode()
        self.assertIn(f"merge.creature.driver = {driver} (was old-tool merge %O %A %B, other-tool %O %A %B)\n", out)
        for key, value in (("merge.creature.driver", driver), ("diff.creature.textconv", textconv)):
            self.assertEqual(self.git("config", "--get-all", key).stdout.decode(), value + "\n", key)

    def test_a_tool_in_a_directory_of_a_quote_and_a_space(self):
        # git runs the driver and the textconv through sh -c.
        odd = os.path.join(self.dir, "it's here")
        os.mkdir(odd)
        program = os.path.join(odd, "creature-tool")
        shutil.copy2(tool_bin(), program)
        self.run_in([program, "git-setup"])
        for key in ("merge.creature.driver", "diff.creature.textconv"):
            value = self.git("config", "--get", key).stdout.decode().rstrip("\n")
            words = self.run_in(["sh", "-c", 'printf "%s\\n" ' + value]).stdout.decode().splitlines()
            self.assertEqual(words[0], program, key)
        base = sample_bytes()
        ours, theirs = [f"{HEALTH}=650"], [f"{ATTACK}=Melee", f"{HEAL}=90"]
        self.branches("creature.txt", base, ours, theirs, setup=False)
        self.git("merge", "-q", "--no-edit", "side")
        self.assertEqual(self.read("creature.txt"), self.expected(base, *ours, *theirs))
        diff = self.git("diff", "HEAD~1", "HEAD").stdout.decode()
        self.assertIn(f"+{HEAL} = 90\n", diff)

    def test_a_repository_whose_path_holds_line_ends(self):
        # The repository is the one below: git's answer is read whole, and
        # only its last line end is not the path's.
        for name in ("a\nb", "ends in a line end\n"):
            with self.subTest(name=name):
                self.new_repo(name)
                r = self.tool("git-setup")
                self.assertIn(b"\n.gitattributes: creature.txt merge=creature diff=creature\n", r.stdout)
                self.assertEqual(self.read(".gitattributes"), b"creature.txt merge=creature diff=creature\n")
                self.assertEqual(self.git("config", "--local", "--get", "merge.creature.name").stdout,
                                 b"creature files merged value by value\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["a\nb", "ends in a line end\n", "repo"])
        self.assertFalse(os.path.exists(os.path.join(self.dir, ".gitattributes")))

    def test_a_gitattributes_that_is_no_regular_file_is_refused(self):
        outside = os.path.join(self.dir, "outside-attributes")
        with open(outside, "wb") as f:
            f.write(b"*.png binary\n")
        cases = [
            ("a link out of the work tree", lambda p: os.symlink(outside, p),
             "a symbolic link, which git may not follow; make it a regular file"),
            ("a dangling link", lambda p: os.symlink("nowhere", p),
             "a symbolic link, which git may not follow; make it a regular file"),
            ("a directory", os.mkdir, "not a regular file"),
        ]
        for what, make, why in cases:
            with self.subTest(what):
                self.new_repo("repo-" + what.replace(" ", "-"))
                make(self.path(".gitattributes"))
                r = self.tool("git-setup", status=7)
                attrs = os.path.join(self.repo, ".gitattributes")
                self.assertEqual(r.stderr.decode(), "creature-tool: git-setup: Can't use %s: %s\n" % (attrs, why))
                self.assertEqual(sorted(os.listdir(self.repo)), [".git", ".gitattributes"])
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"*.png binary\n")

    def test_outside_a_repository(self):
        outside = tempfile.mkdtemp(dir=self.dir)
        env = dict(self.env, GIT_CEILING_DIRECTORIES=self.dir)
        r = subprocess.run([tool_bin(), "git-setup"], cwd=outside, env=env, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(r.returncode, 7)
        self.assertTrue(r.stderr.startswith(b"creature-tool: git-setup: fatal: not a git repository"), r.stderr)
        self.assertEqual(os.listdir(outside), [])


class GitMerge(GitRepo):
    def merge_stops(self, name):
        """git merge of 'side' stopped by a conflict in name: what it printed."""
        r = self.git("merge", "--no-edit", "side", status=1)
        self.assertIn(b"UU " + name.encode(), self.git("status", "--porcelain").stdout)
        return (r.stdout + r.stderr).decode()

    COMMENT = b"; made by scripts/make-sample (seed 4711); every value is invented\r\n"

    def text_branches(self, name, base, ours, theirs):
        """base committed on main, theirs on 'side', ours on main: whole files."""
        self.tool("git-setup")
        for branch, data in (("base", base), ("side", theirs), ("main", ours)):
            if branch == "side":
                self.git("checkout", "-q", "-b", "side")
            elif branch == "main":
                self.git("checkout", "-q", "main")
            self.write(name, data)
            self.commit(branch)

    def test_an_older_driver_registration_is_updated(self):
        program = tool_bin()
        self.git("config", "merge.creature.driver", f"{program} merge %O %A %B -o %A")
        out = self.tool("git-setup").stdout.decode()
        self.assertIn(f"merge.creature.driver = {program} merge --name %P %O %A %B -o %A "
                      f"(was {program} merge %O %A %B -o %A)\n", out)

    def test_a_comment_on_one_branch_and_values_on_the_other_merge_cleanly(self):
        base = sample_bytes()
        self.assertIn(self.COMMENT, base)
        commented = base.replace(self.COMMENT, b"; made by scripts/make-sample, tuned by us 2027\r\n")
        for name in ("creature.txt", "mods/creature.txt"):
            with self.subTest(name):
                self.new_repo("repo-" + name.replace("/", "-"))
                self.text_branches(name, base, commented, self.expected(base, f"{HEALTH}=650", f"{ATTACK}=Melee"))
                r = self.git("merge", "-q", "--no-edit", "side")
                self.assertEqual(self.read(name), self.expected(commented, f"{HEALTH}=650", f"{ATTACK}=Melee"))
                self.assertEqual(self.git("status", "--porcelain").stdout, b"", r.stderr)
                self.assertEqual(self.backups(), [])

    def test_one_comment_rewritten_on_both_branches_conflicts_by_path_and_line(self):
        name = "mods/creature.txt"
        base = sample_bytes()
        ours = self.expected(base.replace(self.COMMENT, b"; ours\r\n"), f"{STRENGTH}=9")
        theirs = self.expected(base.replace(self.COMMENT, b"; theirs\r\n"), f"{HEALTH}=650")
        self.text_branches(name, base, ours, theirs)
        output = self.merge_stops(name)
        self.assertIn(f"creature-tool: {name}:2: both sides changed this text; OURS' kept\n", output)
        self.assertIn("creature-tool: 1 text conflict\n", output)
        self.assertNotIn(".merge_file", output)
        # Ours' text there, the clean values of both.
        self.assertEqual(self.read(name), self.expected(ours, f"{HEALTH}=650"))

    def test_a_line_with_numbers_added_on_one_branch(self):
        # At the end, after every value the pages show: its numbers are
        # THEIRS', and the count of the file's numbers grows by two.
        base = sample_bytes()
        theirs = base + b"extra_pair\t7\t-8\r\n"
        ours = self.expected(base, f"{HEALTH}=650")
        self.text_branches("creature.txt", base, ours, theirs)
        r = self.git("merge", "-q", "--no-edit", "side")
        self.assertEqual(self.read("creature.txt"), ours + b"extra_pair\t7\t-8\r\n")
        self.assertIn(b"creature.txt holds 5146 numbers, BASE 5144", r.stderr)

    def test_the_stages_of_a_conflicted_merge_merge_through_pipes(self):
        # Without the driver git's merge of lines conflicts; the three
        # stages, read through process substitution, merge by value.
        base = untidy(sample_bytes())
        self.branches("creature.txt", base, [f"{HEALTH}=650"], [f"{HEAL}=90"], setup=False)
        self.git("merge", "-q", "--no-edit", "side", status=1)
        tool = tool_bin().replace("'", "'\\''")
        self.run_in(["bash", "-c", f"'{tool}' merge <(git show :1:creature.txt) <(git show :2:creature.txt) "
                                   "<(git show :3:creature.txt) -o merged.txt"])
        self.assertEqual(self.read("merged.txt"), self.expected(base, f"{HEALTH}=650", f"{HEAL}=90"))

    def test_different_values_merge_cleanly_keeping_every_other_byte(self):
        base = untidy(sample_bytes())
        ours, theirs = [f"{HEALTH}=650"], [f"{ATTACK}=Melee", f"{HEAL}=90"]
        # A merge of lines conflicts on the neighbouring numbers.
        self.branches("creature.txt", base, ours, theirs, setup=False)
        self.git("merge", "-q", "--no-edit", "side", status=1)
        self.new_repo("tuned")
        self.branches("creature.txt", base, ours, theirs)
        r = self.git("merge", "-q", "--no-edit", "side")
        self.assertEqual(self.read("creature.txt"), self.expected(base, *ours, *theirs))
        self.assertEqual(self.git("status", "--porcelain").stdout, b"", r.stderr)
        self.assertEqual(self.backups(), [])

    def test_the_same_change_on_both_sides_is_clean(self):
        base = sample_bytes()
        self.branches("creature.txt", base, [f"{HEALTH}=650"], [f"{HEALTH}=650", f"{STRENGTH}=9"])
        self.git("merge", "-q", "--no-edit", "side")
        self.assertEqual(self.read("creature.txt"), self.expected(base, f"{HEALTH}=650", f"{STRENGTH}=9"))
        self.assertEqual(self.backups(), [])

    def test_a_conflict_stops_the_merge_with_ours_and_the_patch_gives_theirs(self):
        # In a subdirectory: git runs the driver at the top of the work tree.
        name = "mods/creature.txt"
        base = untidy(sample_bytes())
        self.branches(name, base, [f"{HEALTH}=650", f"{STRENGTH}=9"], [f"{HEALTH}=700", f"{ATTACK}=Melee"])
        output = self.merge_stops(name)
        self.assertIn(f"{HEALTH}: 500 -> 650 | 700\n", output)
        self.assertIn("creature-tool: 1 conflict\n", output)
        self.assertIn("CONFLICT", output)
        # Ours at the conflict, the clean changes of both.
        self.assertEqual(self.read(name), self.expected(base, f"{HEALTH}=650", f"{STRENGTH}=9", f"{ATTACK}=Melee"))
        self.assertEqual(self.backups(), [])

        patch = output.split(PATCH_HEAD + "\n", 1)[1].split("creature-tool:", 1)[0]
        self.assertEqual(patch, f"{HEALTH}: 650 -> 700\n")
        self.write("theirs.txt", patch.encode())
        self.tool("-f", name, "apply", "theirs.txt")
        self.assertEqual(self.read("mods/creature.new"),
                         self.expected(base, f"{HEALTH}=700", f"{STRENGTH}=9", f"{ATTACK}=Melee"))


class GitDiff(GitRepo):
    def test_diff_and_log_show_named_values(self):
        self.tool("git-setup")
        self.write("creature.txt", sample_bytes())
        self.commit("base")
        self.edit("creature.txt", f"{HEALTH}=650", "#0=7")
        diff = self.git("diff").stdout.decode()
        self.assertIn(f"-{HEALTH} = 500\n+{HEALTH} = 650\n", diff)
        self.assertIn("\n-#0 = 1000\n+#0 = 7\n", diff)
        self.assertIn(f" {STRENGTH} = 6\n", diff)  # context lines are named too
        self.commit("tougher wizards")
        log = self.git("log", "-p", "-1").stdout.decode()
        self.assertIn("tougher wizards", log)
        self.assertIn(f"-{HEALTH} = 500\n+{HEALTH} = 650\n", log)
        self.assertNotIn("\t500", log)


if __name__ == "__main__":
    unittest.main()
