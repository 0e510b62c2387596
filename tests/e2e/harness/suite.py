"""A scenario's suite and its sessions: a work folder, the tmux server, the
headless tool, and the failures of its cases; a session is pel in a pane
with the keys typed so far, held after each step against the headless
screen of the same keys."""

import contextlib
import os
import shutil
import signal
import sys
import tempfile
import time
import traceback
from pathlib import Path

from harness.cells import ANSI, look
from harness.checks import Failure, wait_until
from harness.headless import beside, differences, headless_screen, pc_screen_size
from harness.tmux import PANE_STATE, Pane, Tmux


class Suite:
    def __init__(self):
        if len(sys.argv) < 2:
            sys.exit(f"usage: {sys.argv[0]} PATH-TO-PEL")
        self.pel = Path(sys.argv[1]).resolve()
        self.tool = Path(os.environ.get("PEL_HEADLESS_SCREEN", self.pel.parent / "pel_headless_screen"))
        if not self.tool.exists():
            sys.exit(f"{self.tool} is missing: build the target pel_headless_screen")
        self.work = Path(tempfile.mkdtemp(prefix="pel-e2e-"))
        # A home of its own, empty: terminfo reads ~/.terminfo before the
        # system's descriptions.
        (self.work / "home").mkdir()
        os.environ["HOME"] = str(self.work / "home")
        self.tmux = Tmux(self.work)
        self.failures = 0
        self.cleanups = []

    def __enter__(self):
        for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            signal.signal(s, self._stopped)
        return self

    @staticmethod
    def _stopped(number, _frame):
        raise SystemExit(128 + number)

    def __exit__(self, kind, value, trace):
        for cleanup in reversed(self.cleanups):
            with contextlib.suppress(Exception):
                cleanup()
        self.tmux.kill()
        shutil.rmtree(self.work, ignore_errors=True)
        if kind is None:
            print(f"{self.failures} failed" if self.failures else "all passed")
            sys.exit(1 if self.failures else 0)
        return False

    @contextlib.contextmanager
    def case(self, name):
        """One case; a failure is reported and the next case still runs."""
        try:
            yield
            print(f"ok   {name}")
        except Failure as failure:
            self.failures += 1
            print(f"FAIL {name}\n{failure}")
        except Exception:
            self.failures += 1
            print(f"FAIL {name}")
            traceback.print_exc(file=sys.stdout)
        sys.stdout.flush()

    def folder(self, name):
        path = self.work / name
        path.mkdir(parents=True, exist_ok=True)
        return path

    def headless(self, columns, rows, keys, args, cwd, stdin=None, prefix=(), options=(), code_page=437):
        """The screen the headless machine shows after the same session;
        `prefix` is a command that runs it (as another user, say)."""
        return headless_screen(self.tool, columns, rows, keys, args, cwd, stdin, prefix, options, code_page)

    def session(self, args, columns=80, rows=25, cwd=None, term="tmux-256color", stdin=None, prefix=(), code_page=437,
                form=ANSI, emulator="tmux", headless_options=()):
        """pel started in a new pane. The terminal type is the pane's own:
        it has no background colour erase, so every cell pel paints is a
        cell of its own, which the capture shows with its colours (tmux
        leaves erased cells out of a capture). `code_page` is the one the
        arguments or the prefix choose, `form` the form of colour they make
        pel send (cells.ANSI, DIRECT or INDEXED). With `emulator` "pyte",
        pel runs in the second emulator instead (pyte_session.py), on a
        terminal of the same type, its colours in the ANSI form.
        `headless_options` go to the headless tool (--redirected, say, for
        a prefix that pipes into pel)."""
        if emulator == "pyte":
            from harness.pyte_session import PyteSession
            session = PyteSession(self, args, columns, rows, cwd or self.work, term, stdin, prefix, code_page)
        else:
            session = Session(self, args, columns, rows, cwd or self.work, term, stdin, prefix, code_page, form)
        session.headless_options = list(headless_options)
        return session


class Session:
    """pel in a pane, and the keys typed so far, so that after each step the
    pane can be held against the headless screen of the same session."""

    def __init__(self, suite, args, columns, rows, cwd, term, stdin, prefix, code_page, form):
        self.suite = suite
        self.args = [os.fsdecode(a) for a in args]
        self.cwd, self.stdin, self.prefix = cwd, stdin, list(prefix)
        self.code_page = code_page
        self.keys = []
        self.shown = None  # the screen the pane was last found to show
        self.headless_options = []  # what the headless tool is given besides the session's own
        self.pane = Pane(suite.tmux, [*self.prefix, str(suite.pel), *self.args], columns, rows, cwd, term, stdin,
                         code_page, form)

    def press(self, *keys):
        self.keys += keys
        self.pane.send(*keys)

    def press_at_once(self, *keys):
        self.keys += keys
        self.pane.send_at_once(*keys)

    def want(self):
        """The headless screen of a session started at the pane's size now."""
        columns, rows = pc_screen_size(self.pane.columns, self.pane.rows)
        return self.suite.headless(columns, rows, self.keys, self.args, self.cwd, self.stdin, self.prefix,
                                   self.headless_options, self.code_page)

    def expect(self, what="", timeout=20, want=None):
        """The pane shows the headless screen of the keys so far; gives it."""
        want = want or self.want()
        if want.state.startswith("ended"):
            self.expect_end(what, want, timeout)
            return want
        if self.shown is not None and not differences(want, self.shown):
            # Keys that change nothing: pel is given time to have read them
            # all, so that a change they wrongly make is seen.
            time.sleep(0.3)
        self.shown = want

        def problems_now():
            got = self.pane.capture()
            return differences(want, got) + beside(want, got)
        if not wait_until(lambda: not problems_now(), timeout):
            problems = problems_now()
            if problems:
                raise Failure(f"{what}: the pane differs from the headless screen after {self.keys}:\n"
                              + "\n".join(problems))
        return want

    def expect_region(self, want, columns, rows, what, timeout=20):
        """The pane, now `columns` x `rows`, shows as much of the screen as
        fits, from its top left corner, and nothing beside it."""
        fits = (min(rows, want.rows), min(columns, want.columns))

        def same():
            got = self.pane.capture()
            beside = [got.cells[r][c] for r in range(got.rows) for c in range(got.columns)
                      if r >= fits[0] or c >= fits[1]]
            return ((got.columns, got.rows) == (columns, rows) and not differences(want, got, *fits, cursor=False)
                    and all(look(cell, self.code_page)[0] == 32 for cell in beside))
        if not wait_until(same, timeout):
            got = self.pane.capture()
            raise Failure(f"{what}: the {got.columns}x{got.rows} pane does not show the top left {fits[1]}x{fits[0]}"
                          " of the screen:\n" + "\n".join(differences(want, got, min(fits[0], got.rows),
                                                                      min(fits[1], got.columns), False)))

    def expect_end(self, what, want=None, timeout=20):
        """pel has ended as the headless program did: its status, the line
        settings as they were, the text it ended with left on the normal
        screen and the lines it wrote on standard error as it ended, nothing
        else of it, and the pane's state untouched."""
        want = want or self.want()
        if not wait_until(lambda: self.pane.status() is not None, timeout):
            raise Failure(f"{what}: pel has not ended; the pane shows:\n{self.pane.capture().dump()}")
        status = self.pane.status()
        problems = []
        if f"ended {status}" != want.state:
            problems.append(f"exit status {status}, the headless program {want.state}")
        if not self.pane.line_settings_kept():
            problems.append("the terminal's line settings changed")
        left = [want.text(r).rstrip() for r in range(want.rows) if want.text(r).strip()]
        # A note longer than the pane goes on in the rows below it.
        columns = self.pane.columns
        wrapped = [note[at:at + columns] for note in want.notes for at in range(0, max(len(note), 1), columns)]
        expected_lines = left + wrapped + ["pel ended"]
        ended_right = wait_until(lambda: self._lines_shown(len(expected_lines)) == expected_lines, 5)
        shown = self.pane.capture()
        if not ended_right:
            problems.append(f"the pane should show {expected_lines} and then nothing; it shows:\n{shown.dump()}")
        else:
            marker = shown.cells[len(left)]
            if any(fg is not None or bg is not None for _, fg, bg in marker):
                problems.append("the shell's next line is not in the terminal's own colours")
        state = self.pane.display(PANE_STATE)
        expected_state = f"before pel|0|1|0|0|0|0|0|0|0|0|1|0|{self.pane.rows - 1}"
        if state != expected_state:
            problems.append(f"pane state {state!r}, want {expected_state!r} (title, alternate screen, cursor, insert,"
                            " keypad, mouse, origin, wrap, scroll region)")
        if problems:
            raise Failure(f"{what}: " + "\n".join(problems))
        return want

    def _lines_shown(self, count):
        screen = self.pane.capture()
        lines = [screen.text(r).rstrip() for r in range(screen.rows)]
        if any(lines[count:]):
            return None
        return lines[:count]
