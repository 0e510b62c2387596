"""pel in pyte, the second terminal emulator, which shares no code with
tmux (tools/soaking/pyte_terminal.py): a session there is held after each
step against the headless machine's screen for the same keys, as a tmux
pane is, so that one emulator's leniency cannot hide a fault."""

import sys
import time
from pathlib import Path

from harness.checks import Failure
from harness.headless import differences

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools"))
try:
    import pyte  # noqa: F401
except ImportError:
    # pyte is Debian's python3-pyte, installed for the system's python3; a
    # python3 installed apart from it looks there too.
    sys.path.append("/usr/lib/python3/dist-packages")
from soaking.pyte_terminal import PyteTerminal  # noqa: E402


class PyteSession:
    """pel in pyte, on a terminal of type xterm-256color in a UTF-8 locale,
    and the keys typed so far. `stdin`, when given, is a file in `cwd` that
    pel reads as its standard input."""

    count = 0  # the sessions started, each with a folder of its own

    def __init__(self, suite, args, cwd, columns=80, rows=25, stdin=None):
        self.suite, self.args, self.cwd = suite, [str(a) for a in args], cwd
        self.columns, self.rows = columns, rows
        self.stdin = stdin
        self.keys = []
        argv = [str(suite.pel), *self.args]
        if stdin is not None:
            argv = ["sh", "-c", 'file=$1; shift; exec "$@" <"$file"', "sh", str(stdin), *argv]
        PyteSession.count += 1
        out = suite.folder(f"pyte-{PyteSession.count}")
        session = {"size": (columns, rows), "term": "xterm-256color", "locale": "C.UTF-8"}
        self.terminal = PyteTerminal(out, argv, session, cwd)

    def press(self, *keys):
        self.keys += keys
        self.terminal.send(list(keys))

    def want(self):
        return self.suite.headless(self.columns, self.rows, self.keys, self.args, self.cwd, self.stdin)

    def expect(self, what, timeout=20):
        """pyte shows the headless screen of the keys so far; gives it."""
        want = self.want()
        deadline = time.monotonic() + timeout
        while True:
            found = differences(want, self.terminal.screen(437))
            if not found:
                return want
            if time.monotonic() > deadline:
                raise Failure(f"{what}: pyte differs from the headless screen after {self.keys}:\n"
                              + "\n".join(found))
            time.sleep(0.05)

    def expect_end(self, what, timeout=20):
        """pel has ended in pyte with the headless program's status."""
        want = self.want()
        deadline = time.monotonic() + timeout
        while self.terminal.status() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        status = self.terminal.status()
        if not want.state.startswith("ended") or status != int(want.state.split()[1]):
            raise Failure(f"{what}: pel in pyte ended with {status}, the headless program {want.state}")
        self.terminal.close()
