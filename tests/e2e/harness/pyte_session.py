"""The second emulator: pel in a pseudo-terminal of its own whose bytes feed
pyte (tools/soaking/pyte_terminal.py, the soak's), so that what tmux is
lenient about cannot hide a fault. A session here is held against the
headless screen after each step as a tmux session is; at the end, its
exit status and what it wrote on standard error are the headless
program's."""

import os
import sys
import time
from pathlib import Path

from harness.checks import Failure, wait_until
from harness.headless import beside, differences, pc_screen_size

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools"))
try:
    import pyte  # noqa: F401
except ImportError:
    # pyte is Debian's python3-pyte, installed for the system's python3; a
    # python3 installed apart from it looks there too.
    sys.path.append("/usr/lib/python3/dist-packages")
from soaking.pyte_terminal import PyteTerminal  # noqa: E402


class PyteSession:
    """pel in pyte, and the keys typed so far."""

    def __init__(self, suite, args, columns, rows, cwd, term, stdin, prefix, code_page):
        self.suite = suite
        self.args = [os.fsdecode(a) for a in args]
        self.cwd, self.stdin, self.prefix = cwd, stdin, list(prefix)
        self.columns, self.rows = columns, rows
        self.code_page = code_page
        self.keys = []
        self.headless_options = []  # what the headless tool is given besides the session's own
        suite.tmux.count += 1
        out = suite.work / f"pyte{suite.tmux.count}"
        out.mkdir()
        # The terminal is standard input as pel starts; a file in its place
        # is given by a shell between the two.
        redirect = ["sh", "-c", 'exec "$@" <"$0"', str(stdin)] if stdin is not None else []
        argv = [*redirect, *self.prefix, str(suite.pel), *self.args]
        self.terminal = PyteTerminal(out, argv, {"size": (columns, rows), "term": term, "locale": "C.UTF-8"}, cwd)
        suite.cleanups.append(self.terminal.close)

    def press(self, *keys):
        self.keys += keys
        for key in keys:
            self.terminal.send([key])
            if key == "Escape":
                time.sleep(0.1)  # so that Esc is not read as Alt with what follows

    def want(self):
        columns, rows = pc_screen_size(self.columns, self.rows)
        return self.suite.headless(columns, rows, self.keys, self.args, self.cwd, self.stdin, self.prefix,
                                   self.headless_options, self.code_page)

    def expect(self, what="", timeout=20, want=None):
        """pyte shows the headless screen of the keys so far; gives it."""
        want = want or self.want()
        if want.state.startswith("ended"):
            return self.expect_end(what, want, timeout)

        def problems_now():
            got = self.terminal.screen(self.code_page)
            return differences(want, got) + beside(want, got)
        if not wait_until(lambda: not problems_now(), timeout):
            problems = problems_now()
            if problems:
                raise Failure(f"{what}: pyte differs from the headless screen after {self.keys}:\n"
                              + "\n".join(problems))
        return want

    def expect_end(self, what, want=None, timeout=20):
        """pel has ended with the headless program's status, and wrote on
        standard error what it wrote, nothing else."""
        want = want or self.want()
        if not wait_until(lambda: self.terminal.status() is not None, timeout):
            raise Failure(f"{what}: pel has not ended in pyte; it shows:\n{self.terminal.shown_text()}")
        problems = []
        if f"ended {self.terminal.status()}" != want.state:
            problems.append(f"exit status {self.terminal.status()}, the headless program {want.state}")
        written = self.terminal.standard_error().splitlines()
        if written != want.notes:
            problems.append(f"standard error {written}, the headless program's {want.notes}")
        if problems:
            raise Failure(f"{what} (pyte): " + "\n".join(problems))
        return want
