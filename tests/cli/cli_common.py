"""What the command-line tests share: the tool under test, our sample, the
paths they name and how long a run may take."""

import os

TIMEOUT = 120  # generous: a loaded machine with two cores
HEALTH = "creature-variables/basic-stats-for-wizard/health"
ATTACK = "creature-variables/basic-stats-for-wizard/usual-attack"
# The line after a usage error's one line, in place of the whole usage.
USAGE_HINT = "Try 'creature-tool --help' for more information.\n"


def tool_bin():
    """creature-tool as built, by an absolute path: the tests run it from
    directories of their own."""
    path = os.environ.get("TOOL_BIN")
    if not path:
        raise RuntimeError("TOOL_BIN is not set")
    return os.path.abspath(path)


def sample_path():
    return os.path.join(os.environ["REPO_DIR"], "examples", "creature.txt")


def sample_bytes():
    with open(sample_path(), "rb") as f:
        return f.read()
