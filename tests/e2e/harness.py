"""Drive a program in a detached tmux pane: send keys, read the screen back,
wait for screen states, collect the exit status, stderr and tty modes.

Each Pane runs on a private tmux server (its own -L socket) so tests never
touch the user's tmux or each other. The program runs under a small shell
wrapper that records, in the pane's private directory:

    pid          the program's process id
    stderr       its standard error
    status       its exit status (128 + N when killed by signal N)
    stty.before  `stty -a` of the pane before the program started
    stty.after   `stty -a` of the pane after it ended

The pane stays open after the program ends, so the last screen and the
terminal state it left can still be read.

    with Pane([EDITOR_BIN], cwd=workdir, term="xterm") as p:
        p.wait_text("Gravomir creatures.txt editor")
        p.send("Down", "Enter")
        assert p.wait_exit() == 0
"""

import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

DEFAULT_TIMEOUT = 5.0
POLL = 0.02


def editor_bin():
    """Path of the editor binary (EDITOR_BIN, set by CTest)."""
    path = os.environ.get("EDITOR_BIN")
    if not path:
        raise RuntimeError("EDITOR_BIN is not set")
    return path


def keyprobe_bin():
    """Path of the key probe: KEYPROBE_BIN, else beside the editor binary."""
    path = os.environ.get("KEYPROBE_BIN")
    if path:
        return path
    return os.path.join(os.path.dirname(editor_bin()), "keyprobe")


def repo_dir():
    """The source tree (REPO_DIR, set by CTest)."""
    path = os.environ.get("REPO_DIR")
    if not path:
        raise RuntimeError("REPO_DIR is not set")
    return path


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=POLL):
    """Call predicate until it returns a true value; return that value, or
    None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def process_alive(pid):
    """True while pid exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return fields[0] != "Z"


def cpu_seconds(pid):
    """User + system CPU time used so far by pid, or None if it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def stty_modes(text):
    """The set of flag words of `stty -a` output ("icanon", "-echo", ...)."""
    words = set()
    for line in text.splitlines():
        for part in line.replace(";", " ").split():
            if "=" not in part:
                words.add(part)
    return words


class Pane:
    """One program in one detached tmux pane of its own server.

    argv:        the program and its arguments.
    width/height: pane size.
    term:        TERM inside the pane; None leaves TERM unset.
    cwd:         working directory of the program (default: a fresh
                 temporary directory, removed at close).
    env:         extra environment variables for the program.
    stdin:       None for the terminal, or a shell redirection such as
                 "</dev/null" or "0<&-".
    ignore_hup:  start the program with SIGHUP ignored, as nohup does.
    """

    def __init__(self, argv, width=80, height=25, term="tmux-256color",
                 cwd=None, env=None, stdin=None, ignore_hup=False):
        self.argv = list(argv)
        self.width = width
        self.height = height
        self.term = term
        self.env = dict(env or {})
        self.stdin = stdin
        self.ignore_hup = ignore_hup
        self.socket = f"e2e-{os.getpid()}-{uuid.uuid4().hex[:12]}"
        self.dir = tempfile.mkdtemp(prefix="e2e-pane-")
        self._own_cwd = cwd is None
        self.cwd = cwd if cwd is not None else os.path.join(self.dir, "work")
        if self._own_cwd:
            os.mkdir(self.cwd)
        self.target = "main"
        self._started = False
        self._socket_path = None

    # -- life cycle -------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _tmux_env(self):
        env = dict(os.environ)
        env.pop("TMUX", None)
        env.setdefault("LANG", "C.UTF-8")
        return env

    def tmux(self, *args, check=True):
        """Run one tmux command on this pane's server; return its stdout."""
        result = subprocess.run(
            ["tmux", "-L", self.socket, "-f", self._conf] + list(args),
            capture_output=True, text=True, env=self._tmux_env(), timeout=10)
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def _path(self, name):
        return os.path.join(self.dir, name)

    def _script(self):
        q = shlex.quote
        lines = ["#!/bin/sh"]
        if self.term is None:
            lines.append("unset TERM")
        else:
            lines.append(f"export TERM={q(self.term)}")
        for key, value in self.env.items():
            lines.append(f"export {key}={q(value)}")
        # A SIGINT from the terminal reaches the whole foreground group: the
        # wrapper must survive it to record the status (a caught signal is
        # reset to the default in the program).
        lines.append("trap : INT")
        if self.ignore_hup:
            lines.append("trap '' HUP")
        lines.append(f"echo $$ > {q(self._path('shell_pid'))}")
        lines.append(f"cd {q(self.cwd)} || exit 99")
        lines.append(f"stty -a > {q(self._path('stty.before'))} 2>&1")
        program = " ".join(q(a) for a in self.argv)
        redirect = self.stdin or ""
        lines.append(
            f"sh -c 'echo $$ > \"$0\"; exec \"$@\"' {q(self._path('pid'))} "
            f"{program} {redirect} 2> {q(self._path('stderr'))}")
        lines.append("rc=$?")
        lines.append(f"stty -a > {q(self._path('stty.after'))} 2>&1")
        status = self._path("status")
        lines.append(f"echo $rc > {q(status)}.tmp && mv {q(status)}.tmp {q(status)}")
        # Keep the pane alive: a dead pane reports the cursor as hidden, and
        # tests look at the terminal state the program left.
        lines.append("trap - INT HUP")
        lines.append("exec sleep 3600")
        return "\n".join(lines) + "\n"

    def start(self):
        self._conf = self._path("tmux.conf")
        with open(self._conf, "w") as f:
            f.write("set -g remain-on-exit on\n"
                    "set -g status off\n"
                    "set -g history-limit 0\n"
                    "set -sg escape-time 0\n")
        script = self._path("run.sh")
        with open(script, "w") as f:
            f.write(self._script())
        self.tmux("new-session", "-d", "-s", self.target,
                  "-x", str(self.width), "-y", str(self.height),
                  "sh " + shlex.quote(script))
        self._started = True
        self._socket_path = self.tmux("display", "-p", "#{socket_path}").strip()

    def close(self):
        """Kill the server and anything the pane left running; remove the
        server's socket and the private directory (with the default working
        directory)."""
        self.kill_session()
        for name in ("pid", "shell_pid"):
            pid = (self._read(name) or "").strip()
            if not pid.isdigit():
                continue
            pid = int(pid)
            if wait_until(lambda: not process_alive(pid), timeout=1.0) is None:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def kill_session(self):
        """End the pane as closing its window would: the program's terminal
        hangs up."""
        if self._started:
            self.tmux("kill-server", check=False)
            self._started = False
        if self._socket_path:
            # tmux leaves the socket file of a killed server behind.
            try:
                os.unlink(self._socket_path)
            except FileNotFoundError:
                pass
            self._socket_path = None

    # -- input -------------------------------------------------------------

    def send(self, *keys):
        """tmux key names ("Up", "C-g", "Escape", "BSpace") or text."""
        self.tmux("send-keys", "-t", self.target, "--", *keys)

    def send_text(self, text):
        """Text sent byte for byte, no key names."""
        self.tmux("send-keys", "-t", self.target, "-l", "--", text)

    def send_bytes(self, data):
        """Raw bytes written to the pane's terminal as one write."""
        self.tmux("send-keys", "-t", self.target, "-H",
                  *[f"{b:02x}" for b in data])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.target,
                  "-x", str(width), "-y", str(height))

    # -- output ------------------------------------------------------------

    def capture(self, attrs=False):
        """The pane's text, one line per row; with attrs, also the escape
        sequences of colours and attributes."""
        args = ["capture-pane", "-p", "-t", self.target]
        if attrs:
            args.append("-e")
        return self.tmux(*args)

    def lines(self):
        """The rows of the screen, padded to the pane's height."""
        rows = self.capture().split("\n")
        if rows and rows[-1] == "":
            rows.pop()
        return rows + [""] * (self.height - len(rows))

    def cursor(self):
        """(x, y) of the terminal cursor."""
        x, y = self.tmux("display", "-p", "-t", self.target,
                         "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def tty_modes(self):
        """`stty -a` of the pane's terminal, read from outside while the
        program runs."""
        tty = self.pane_flag("pane_tty")
        return subprocess.run(["stty", "-a", "-F", tty], capture_output=True,
                              text=True, timeout=10).stdout

    def pane_flag(self, name):
        """A tmux format variable of the pane, e.g. "alternate_on"."""
        return self.tmux("display", "-p", "-t", self.target,
                         "#{" + name + "}").strip()

    def wait_screen(self, predicate, timeout=DEFAULT_TIMEOUT):
        """Wait until predicate(screen text) holds; return the screen, or
        raise AssertionError with the last screen."""
        last = [""]

        def check():
            last[0] = self.capture()
            return predicate(last[0])

        if wait_until(check, timeout) is None:
            raise AssertionError(
                f"screen state not reached in {timeout}s; screen:\n{last[0]}")
        return last[0]

    def wait_text(self, text, timeout=DEFAULT_TIMEOUT):
        return self.wait_screen(lambda s: text in s, timeout)

    # -- the program's end -------------------------------------------------

    def _read(self, name):
        try:
            with open(self._path(name), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def pid(self, timeout=DEFAULT_TIMEOUT):
        """The program's process id, once it has started."""
        text = wait_until(lambda: (self._read("pid") or "").strip(), timeout)
        if text is None:
            raise AssertionError("program did not start")
        return int(text)

    def status(self):
        """Exit status, or None while the program runs."""
        text = self._read("status")
        return int(text) if text and text.strip() else None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Wait for the program to end; return its exit status."""
        if wait_until(lambda: self.status() is not None, timeout) is None:
            raise AssertionError(
                f"program still running after {timeout}s; screen:\n"
                f"{self.capture() if self._started else ''}")
        return self.status()

    def stderr(self):
        return self._read("stderr") or ""

    def stty_before(self):
        return self._read("stty.before") or ""

    def stty_after(self):
        return self._read("stty.after") or ""


class KeyProbe(Pane):
    """The key probe in a pane: every code get_key returns is one line of
    its log; 'q' ends it."""

    def __init__(self, typed_ahead=False, **kwargs):
        self.log = None
        # typed_ahead: the probe's first get_key waits until keys are pending.
        options = ["--typed-ahead"] if typed_ahead else []
        super().__init__([keyprobe_bin(), *options, "LOG"], **kwargs)
        self.log = self._path("codes")
        self.argv[-1] = self.log

    def entries(self):
        """The logged lines, split into words."""
        text = self._read("codes") or ""
        return [line.split() for line in text.splitlines() if line]

    def codes(self):
        return [int(words[0]) for words in self.entries()]

    def wait_codes(self, count, timeout=DEFAULT_TIMEOUT):
        """Wait until at least count codes are logged; return all of them
        (fewer if the timeout passed)."""
        wait_until(lambda: len(self.codes()) >= count, timeout)
        return self.codes()

    def wait_ready(self, timeout=DEFAULT_TIMEOUT):
        """Wait until the probe holds the terminal (its log exists): keys
        sent from then on are read."""
        if wait_until(lambda: os.path.exists(self.log), timeout) is None:
            raise AssertionError("key probe did not start; stderr: "
                                 + self.stderr() + "\nscreen:\n" + self.capture())
