"""Shell completion as a user meets it: an interactive bash, zsh and fish in
tmux, with the completion scripts and programs that `cmake --install` put
into a scratch prefix, found where each shell looks for them (bash through
bash-completion, zsh through its fpath, fish through XDG_DATA_DIRS). Keys
are typed, the screen and the cursor read back, and the completed command
lines run. zsh and fish are skipped where they are not installed.

Environment (set by CTest): BUILD_DIR and REPO_DIR."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest
import uuid

BUILD_DIR = os.environ.get("BUILD_DIR", "")
REPO_DIR = os.environ.get("REPO_DIR", "")
WAIT = 30.0  # generous: a loaded machine with two cores
PROMPT = "$ "
WIZARD = "creature-variables/basic-stats-for-wizard/"
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"

PREFIX = None  # the scratch install, made once


def setUpModule():
    global PREFIX
    PREFIX = tempfile.mkdtemp(prefix="completion-prefix-")
    r = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", PREFIX],
                       capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise RuntimeError("cmake --install failed: " + r.stderr)


def tearDownModule():
    shutil.rmtree(PREFIX, ignore_errors=True)


def tool(*args, cwd):
    return subprocess.run([os.path.join(PREFIX, "bin", "creature-tool"), *args], cwd=cwd,
                          capture_output=True, text=True, timeout=120)


def editor_options():
    """The options the editor's --help lists, but "--", which ends them."""
    r = subprocess.run([os.path.join(PREFIX, "bin", "creature-editor"), "--help"],
                       capture_output=True, text=True, timeout=120)
    rows = r.stdout.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0].split("\n")
    names = []
    for row in rows:
        for w in row.strip().split("  ", 1)[0].split():
            w = w.rstrip(",")
            if w.startswith("-") and w != "--":
                names.append(w)
    return names


class Shell:
    """An interactive shell in a tmux pane of its own server, started with
    an empty environment but for what it is given."""

    def __init__(self, argv, home, env):
        self.socket = "completion-%d-%s" % (os.getpid(), uuid.uuid4().hex[:10])
        self.home = home
        conf = os.path.join(home, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -sg escape-time 0\nset -g history-limit 0\n")
        self.conf = conf
        command = " ".join(shlex.quote(a) for a in
                           ["env", "-i"] + ["%s=%s" % kv for kv in sorted(env.items())] + argv)
        self.tmux("new-session", "-d", "-x", "200", "-y", "50", "-c", home, command)

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-L", self.socket, "-f", self.conf, *args],
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True, timeout=30)

    def send(self, *keys):
        self.tmux("send-keys", "--", *keys)

    def type(self, text):
        self.tmux("send-keys", "-l", "--", text)

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def cursor(self):
        x, y = self.tmux("display", "-p", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def command_line(self):
        """The text after the last prompt on the screen, and whether the
        cursor stands right after it."""
        rows = self.screen().split("\n")
        for y in range(len(rows) - 1, -1, -1):
            # tmux leaves out the blanks at the end of a row.
            if (rows[y] + " ").startswith(PROMPT):
                text = rows[y][len(PROMPT):].rstrip()
                return text, self.cursor() == (len(PROMPT) + len(text), y)
        return None, False

    def wait(self, predicate, what):
        deadline = time.monotonic() + WAIT
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("%s not reached in %ss; screen:\n%s" % (what, WAIT, screen))
            time.sleep(0.02)

    def wait_line(self, text, space_after=False):
        """Waits until the command line reads text, the cursor right after it
        (or after one space: what a shell adds after a whole word)."""
        def reached(_):
            line, at_end = self.command_line()
            if line != text:
                return False
            x, _ = self.cursor()
            return x == len(PROMPT) + len(text) + (1 if space_after else 0)
        self.wait(reached, "command line %r%s" % (text, " and a space" if space_after else ""))

    def wait_prompt(self):
        self.wait_line("")

    def clear(self):
        self.send("C-u")
        self.type("clear")
        self.send("Enter")
        self.wait(lambda s: (s.split("\n")[0] + " ").startswith(PROMPT), "a cleared screen")
        self.wait_line("")


class ShellTests:
    """The same keys typed in each shell. A subclass says how its shell starts
    and how it lists the choices of an ambiguous Tab."""

    shell = None
    # Tabs that show the list of an ambiguous word (bash: the second).
    list_tabs = ("Tab",)

    def setUp(self):
        if not shutil.which(self.shell):
            self.skipTest(self.shell + " is not installed")
        self.home = tempfile.mkdtemp(prefix="completion-%s-" % self.shell)
        self.addCleanup(shutil.rmtree, self.home, True)
        shutil.copy(os.path.join(REPO_DIR, "examples", "creature.txt"), self.home)
        os.mkdir(os.path.join(self.home, "sub"))
        r = tool("set", WIZARD + "health=777", "-o", "sub/creature.txt", cwd=self.home)
        self.assertEqual(r.returncode, 0, r.stderr)
        env = {"HOME": self.home, "TERM": "xterm", "LANG": "C.UTF-8",
               "PATH": os.path.join(PREFIX, "bin") + ":/usr/bin:/bin",
               "XDG_DATA_DIRS": os.path.join(PREFIX, "share") + ":/usr/share",
               "XDG_CONFIG_HOME": os.path.join(self.home, ".config")}
        self.sh = Shell(self.start(env), self.home, env)
        self.addCleanup(self.sh.close)
        self.sh.wait_prompt()

    def value(self, path, name="creature.new"):
        r = tool("-f", name, "get", path, cwd=self.home)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.strip()

    def test_a_path_completes_one_segment_at_a_time_and_runs(self):
        sh = self.sh
        sh.type("creature-tool get creature-var")
        sh.send("Tab")
        sh.wait_line("creature-tool get creature-variables/")
        sh.type("basic-stats-for-wiz")
        sh.send("Tab")
        sh.wait_line("creature-tool get " + WIZARD)
        sh.type("healt")
        sh.send("Tab")
        sh.wait_line("creature-tool get %shealth" % WIZARD, space_after=True)
        sh.send("Enter")
        sh.wait(lambda s: "\n500\n" in s, "the value printed")

    def test_set_offers_the_values_of_a_yes_no(self):
        sh = self.sh
        sh.type("creature-tool set %sflyin" % WIZARD)
        sh.send("Tab")
        sh.wait_line("creature-tool set %sflying=" % WIZARD)
        sh.send(*self.list_tabs)
        below = lambda s: s.split("flying=", 1)[1].split("\n", 1)[1]
        sh.wait(lambda s: "flying=" in s and self.offers(below(s), "yes") and self.offers(below(s), "no"),
                "yes and no listed")
        sh.clear()
        sh.type("creature-tool set %sflying=n" % WIZARD)
        sh.send("Tab")
        sh.wait_line("creature-tool set %sflying=no" % WIZARD, space_after=True)
        sh.send("Enter")
        sh.wait_prompt()
        self.assertEqual(self.value(WIZARD + "flying"), "no")

    def test_a_label_with_a_blank_is_quoted(self):
        sh = self.sh
        job = "creature-variables/daily-life-for-wizard/primary-job"
        sh.type("creature-tool set %s=Kin" % job)
        sh.send("Tab")
        sh.wait_line("creature-tool set %s=Kinky\\ torture" % job, space_after=True)
        sh.send("Enter")
        sh.wait_prompt()
        self.assertEqual(self.value(job), "Kinky torture")

    def test_file_arguments_complete_to_files(self):
        sh = self.sh
        for command in ("creature-tool -f ", "creature-tool --file=", "creature-tool diff creature.txt ",
                        "creature-editor "):
            with self.subTest(command=command):
                sh.type(command + "su")
                sh.send("Tab")
                sh.wait_line(command + "sub/")
                sh.type("cr")
                sh.send("Tab")
                sh.wait_line(command + "sub/creature.txt", space_after=True)
                sh.clear()
        sh.type("creature-editor --he")
        sh.send("Tab")
        sh.wait_line("creature-editor --help", space_after=True)

    def test_the_editor_offers_every_option_its_help_lists(self):
        sh = self.sh
        options = editor_options()
        self.assertIn("--compare", options)
        sh.type("creature-editor -")
        sh.send(*self.list_tabs)
        sh.wait(lambda s: all(self.offers(self.below(s, "creature-editor -"), o) for o in options),
                "every option of --help listed: %s" % options)
        sh.clear()
        sh.type("creature-editor --comp")
        sh.send("Tab")
        sh.wait_line("creature-editor --compare", space_after=True)
        # Its OTHER and the FILE after it are file names.
        sh.type("su")
        sh.send("Tab")
        sh.wait_line("creature-editor --compare sub/")
        sh.type("cr")
        sh.send("Tab")
        sh.wait_line("creature-editor --compare sub/creature.txt", space_after=True)
        sh.type("cr")
        sh.send("Tab")
        sh.wait_line("creature-editor --compare sub/creature.txt creature.txt", space_after=True)

    def test_set_offers_the_current_value_first(self):
        sh = self.sh
        # A number: its value alone, inserted.
        sh.type("creature-tool set %shealth=" % WIZARD)
        sh.send("Tab")
        sh.wait_line("creature-tool set %shealth=500" % WIZARD, space_after=True)
        sh.clear()
        # A choice holding Ranged: it comes before the other labels, sorted
        # or not.
        sh.type("creature-tool set %susual-attack=" % WIZARD)
        sh.send(*self.list_tabs)
        labels = ["Ranged", "None", "Melee"]
        sh.wait(lambda s: self.listed_order(self.below(s, "usual-attack="), labels) == labels,
                "Ranged, then None and Melee")

    @staticmethod
    def below(screen, typed):
        """The screen below the command line that holds typed."""
        return screen.split(typed, 1)[1].split("\n", 1)[1] if typed in screen else ""

    @classmethod
    def listed_order(cls, listing, words):
        """The words, as they stand in a listing read row by row."""
        found = []
        for row in listing.split("\n"):
            for item in row.replace("(", " ").split():
                for w in words:
                    if w not in found and cls.offers(item, w):
                        found.append(w)
        return found

    @staticmethod
    def offers(listing, word):
        """Whether a listing of choices shows word as one of them."""
        return any(item == word or item.endswith("=" + word) or item.endswith("…" + word)
                   for row in listing.split("\n") for item in row.replace("(", " ").split())


class Bash(ShellTests, unittest.TestCase):
    shell = "bash"
    list_tabs = ("Tab", "Tab")
    printed = False

    def start(self, env):
        rc = os.path.join(self.home, ".bashrc")
        completions = os.path.join(PREFIX, "share", "bash-completion", "completions")
        with open(rc, "w") as f:
            f.write("PS1='%s'\n" % PROMPT)
            if self.printed:
                f.write('eval "$(creature-tool completion bash)"\n')
            else:
                # bash-completion loads a command's file when it is first
                # completed; without it, the installed files are read as they are.
                f.write("if [ -r %s ]; then . %s; else . %s/creature-tool; . %s/creature-editor; fi\n"
                        % ((shlex.quote(BASH_COMPLETION),) * 2 + (shlex.quote(completions),) * 2))
        return ["bash", "--noprofile", "--rcfile", rc, "-i"]


class Zsh(ShellTests, unittest.TestCase):
    shell = "zsh"
    printed = False

    def start(self, env):
        with open(os.path.join(self.home, ".zshrc"), "w") as f:
            if not self.printed:
                f.write("fpath=(%s $fpath)\n" % shlex.quote(
                    os.path.join(PREFIX, "share", "zsh", "vendor-completions")))
            f.write("autoload -U compinit && compinit -u -d %s\n"
                    % shlex.quote(os.path.join(self.home, ".zcompdump")))
            if self.printed:
                f.write("source <(creature-tool completion zsh)\n")
            f.write("PROMPT='%s'\n" % PROMPT)
        env["ZDOTDIR"] = self.home
        return ["zsh", "-i"]

    def test_paths_are_listed_with_their_values(self):
        sh = self.sh
        sh.type("creature-tool -f sub/creature.txt get %shea" % WIZARD)
        sh.send("Tab")
        sh.wait(lambda s: any(r.split() == ["health", "--", "777"] for r in s.split("\n")),
                "health -- 777 (the value of the file of -f)")

    def test_each_value_has_a_row_of_its_own(self):
        # The flags of a page: several share "yes" or "no", and each stands
        # on its own row with its value, not folded onto another's.
        page = "creature-variables/annoyance-levels-for-wizard/behaviour-when-angry/"
        r = tool("__complete", "zsh", "get", page, cwd=self.home)
        rows = [line.split("\t") for line in r.stdout.splitlines()[1:]]
        values = [v for _, v in rows]
        self.assertTrue(any(values.count(v) > 1 for v in values), rows)
        sh = self.sh
        sh.type("creature-tool get " + page)
        sh.send("Tab")
        sh.wait(lambda s: all(any(row.split() == [name, "--", value] for row in s.split("\n"))
                              for name, value in rows),
                "each of %s on a row of its own with its value" % rows)


class Fish(ShellTests, unittest.TestCase):
    shell = "fish"
    printed = False

    def start(self, env):
        conf = os.path.join(self.home, ".config", "fish")
        os.makedirs(conf)
        with open(os.path.join(conf, "config.fish"), "w") as f:
            f.write("set -g fish_greeting ''\n"
                    "set -g fish_autosuggestion_enabled 0\n"
                    "function fish_prompt; printf '%s'; end\n" % PROMPT)
            if self.printed:
                f.write("creature-tool completion fish | source\n")
        if self.printed:
            env["XDG_DATA_DIRS"] = "/usr/share"
        return ["fish", "-i"]

    def test_paths_are_listed_with_their_values(self):
        sh = self.sh
        sh.type("creature-tool -f sub/creature.txt get %shea" % WIZARD)
        sh.send("Tab")
        sh.wait(lambda s: "health  (777)" in s, "health (777), the value of the file of -f")


# The same with the script `creature-tool completion SHELL` prints, read at
# the shell's start as the manual page says, and nothing installed for it.
class BashPrinted(Bash):
    printed = True


class ZshPrinted(Zsh):
    printed = True


class FishPrinted(Fish):
    printed = True


if __name__ == "__main__":
    if not (BUILD_DIR and REPO_DIR):
        raise SystemExit("BUILD_DIR and REPO_DIR must be set")
    unittest.main(verbosity=2)
