"""The end-to-end harness: pel on a real terminal, read back as PC cells.

A scenario starts build/pel in a tmux pane of a given size (a private tmux
server, killed at the end whatever happens), types keys and lines, and reads
the pane with `capture-pane -p -e`. The pane's characters become code page
437 bytes again and its colours PC attributes, so that a scenario compares
whole screens, colours included, with the screen the headless machine draws
for the same session (the tool pel_headless_screen next to pel): a DOS user
and a terminal user must see the same cells.

For what tmux would hide, a scenario can also run pel in a pseudo-terminal
of its own and look at every byte pel writes, or at the terminal's line
settings before and after.

Python's standard library only. Run a scenario as
    python3 tests/e2e/<scenario>.py PATH-TO-PEL
"""

import contextlib
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import traceback
from pathlib import Path

# ---------------------------------------------------------------------------
# Glyphs: the PC's picture of each byte, written out here on its own (the
# IBM PC's glyphs for the control bytes, Python's code page 437 for the
# upper half), so that a wrong glyph in pel's table shows as a wrong cell.

_LOW_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
               "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def _glyph(byte):
    if byte < 32:
        return _LOW_GLYPHS[byte]
    if byte == 127:
        return "\u2302"
    if byte == 255:
        return " "  # the PC's no-break space is a blank on the screen
    return bytes([byte]).decode("cp437")


GLYPHS = [_glyph(b) for b in range(256)]
BYTE_OF_GLYPH = {g: b for b, g in enumerate(GLYPHS) if g != " "}
BYTE_OF_GLYPH[" "] = 32
BLANK_BYTES = {0, 32, 255}


# ---------------------------------------------------------------------------
# Colours. ANSI numbers red 1 and blue 4, the PC red 4 and blue 1.


def pc_colour(ansi):
    """The PC colour (0-15) of an ANSI colour index (0-15)."""
    base = ansi & 7
    return (base & 2) | ((base & 1) << 2) | ((base >> 2) & 1) | (ansi & 8)


class _Pen:
    """The SGR state while a captured row is read: ANSI indexes or None."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = False
        self.reverse = False
        self.odd = None  # a colour form that the PC cannot have come from

    def apply(self, params):
        parts = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(parts):
            p = parts[i]
            if p == 0:
                self.reset()
            elif p == 1:
                self.bold = True
            elif p == 22:
                self.bold = False
            elif p == 7:
                self.reverse = True
            elif p == 27:
                self.reverse = False
            elif 30 <= p <= 37:
                self.fg = p - 30
            elif 90 <= p <= 97:
                self.fg = p - 90 + 8
            elif p == 39:
                self.fg = None
            elif 40 <= p <= 47:
                self.bg = p - 40
            elif 100 <= p <= 107:
                self.bg = p - 100 + 8
            elif p == 49:
                self.bg = None
            elif p in (38, 48):
                if i + 2 < len(parts) and parts[i + 1] == 5 and parts[i + 2] < 16:
                    if p == 38:
                        self.fg = parts[i + 2]
                    else:
                        self.bg = parts[i + 2]
                    i += 2
                else:
                    self.odd = params
                    i = len(parts)
            i += 1

    def colours(self):
        """The PC foreground and background, None where the terminal's default."""
        fg = None if self.fg is None else pc_colour(self.fg | (8 if self.bold else 0))
        bg = None if self.bg is None else pc_colour(self.bg)
        if self.odd is not None:
            fg, bg = f"foreground of {self.odd!r}", f"background of {self.odd!r}"
        return (bg, fg) if self.reverse else (fg, bg)


# ---------------------------------------------------------------------------
# Screens. A cell is (byte, foreground, background); byte None is a
# character that no PC byte shows as.


class Screen:
    def __init__(self, cells, cursor, state=None):
        self.cells = cells  # rows of cells
        self.cursor = cursor  # (row, column, visible)
        self.state = state  # what the headless program was doing

    @property
    def rows(self):
        return len(self.cells)

    @property
    def columns(self):
        return len(self.cells[0]) if self.cells else 0

    def text(self, row):
        return "".join("\ufffd" if b is None else GLYPHS[b] for b, _, _ in self.cells[row])

    def attribute(self, row, column):
        """The PC attribute of a cell; None where the terminal's own colours are."""
        _, fg, bg = self.cells[row][column]
        return (bg << 4) | fg if isinstance(fg, int) and isinstance(bg, int) else None

    def dump(self):
        return "\n".join(f"{r:2} |{self.text(r)}|" for r in range(self.rows))


def look(cell):
    """What the user sees of a cell: a blank or a glyph the same colour as
    its background shows nothing but the background."""
    byte, fg, bg = cell
    if byte in BLANK_BYTES or (fg == bg and fg is not None):
        return (32, None, bg)
    return cell


def parse_capture(text, columns):
    """The rows of `capture-pane -p -e -N` as cells."""
    pen = _Pen()
    rows = []
    for line in text.split("\n"):
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;:]*m|\x1b[^\[])", line):
            if piece.startswith("\x1b["):
                pen.apply(piece[2:-1])
            elif piece.startswith("\x1b"):
                pen.odd = repr(piece)
            else:
                fg, bg = pen.colours()
                cells.extend((BYTE_OF_GLYPH.get(ch), fg, bg) for ch in piece)
        cells = cells[:columns]
        cells += [(32, None, None)] * (columns - len(cells))
        rows.append(cells)
    return rows


def parse_headless(output):
    lines = output.splitlines()
    _, rows, columns = lines[0].split()
    _, row, column, visible = lines[1].split()
    cells = []
    for line in lines[2:2 + int(rows)]:
        words = [int(w, 16) for w in line.split()]
        cells.append([(w & 0xFF, (w >> 8) & 0x0F, w >> 12) for w in words])
    assert all(len(r) == int(columns) for r in cells), "headless rows of unequal length"
    return Screen(cells, (int(row), int(column), visible == "1"), lines[2 + int(rows)])


def differences(want, got, rows=None, columns=None, cursor=True):
    """What differs between two screens, as lines to print; only the top
    left `rows` x `columns` when given."""
    rows = min(want.rows, got.rows) if rows is None else rows
    columns = min(want.columns, got.columns) if columns is None else columns
    found = []
    if rows > want.rows or rows > got.rows or columns > want.columns or columns > got.columns:
        found.append(f"sizes: want {want.rows}x{want.columns}, got {got.rows}x{got.columns}")
        return found
    for r in range(rows):
        wrong = [c for c in range(columns) if look(want.cells[r][c]) != look(got.cells[r][c])]
        if wrong:
            c = wrong[0]
            found.append(f"row {r} ({len(wrong)} cells, first at column {c}: want {look(want.cells[r][c])},"
                         f" got {look(got.cells[r][c])})")
            found.append(f"  want |{want.text(r)[:columns]}|")
            found.append(f"  got  |{got.text(r)[:columns]}|")
    # A cursor beyond the edge of the terminal cannot be shown.
    shown = want.cursor[2] and want.cursor[0] < got.rows and want.cursor[1] < got.columns
    if cursor and shown != got.cursor[2]:
        found.append(f"cursor shown: want {shown}, got {got.cursor[2]}")
    elif cursor and shown and want.cursor[:2] != got.cursor[:2]:
        found.append(f"cursor at: want {want.cursor[:2]}, got {got.cursor[:2]}")
    return found


class Failure(AssertionError):
    pass


def wait_until(probe, timeout, interval=0.03):
    """Calls probe() until it gives something true; gives the last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(interval)


# ---------------------------------------------------------------------------
# tmux

_RUNNER = r"""
# Runs one command as a user's shell would: the line settings noted before
# and after, the exit status kept, and a line written when it has ended.
out=$1
work=${out%/*}
# Should the harness be killed outright, its tmux server and its work folder
# go with it.
harness=$(<"$work/harness-pid")
socket=${TMUX%%,*} server=${TMUX#*,} server=${server%%,*}
(
    while kill -0 "$harness"; do sleep 1; done
    if [[ -S $socket ]]; then
        rm -f "$socket"
        kill "$server"
    fi
    rm -rf "$work"
) >/dev/null 2>&1 </dev/null &
mapfile -d '' -t command <"$out/command"
export TERM=$(<"$out/term")
printf '\e]2;%s\e\\' "before pel"
stty -g >"$out/stty-before"
if [[ -e $out/stdin ]]; then
    "${command[@]}" <"$(<"$out/stdin")"
else
    "${command[@]}"
fi
echo $? >"$out/status.tmp"
stty -g >"$out/stty-after"
mv "$out/status.tmp" "$out/status"
echo "pel ended"
exec sleep 3600
"""

# The state of the pane that a program could leave changed.
PANE_STATE = ("#{pane_title}|#{alternate_on}|#{cursor_flag}|#{insert_flag}|#{keypad_cursor_flag}|#{keypad_flag}|"
              "#{mouse_any_flag}|#{mouse_button_flag}|#{mouse_standard_flag}|#{mouse_all_flag}|#{origin_flag}|"
              "#{wrap_flag}|#{scroll_region_upper}|#{scroll_region_lower}")


class Tmux:
    """One private tmux server for the whole scenario."""

    def __init__(self, work):
        self.socket = f"pel-e2e-{os.getpid()}"
        self.work = work
        self.count = 0
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("TMUX", None)
        (work / "run.sh").write_text(_RUNNER)
        (work / "harness-pid").write_text(str(os.getpid()))

    def run(self, *args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args], env=self.env,
                                capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure(f"tmux {' '.join(args)}: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def kill(self):
        """Ends the server and removes its socket, which tmux leaves behind."""
        if self.count:
            path = self.run("display-message", "-p", "#{socket_path}", check=False).decode().strip()
            subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True, timeout=30)
            if path:
                with contextlib.suppress(OSError):
                    os.unlink(path)


class Pane:
    """A program running in a tmux pane through the runner."""

    def __init__(self, tmux, argv, columns, rows, cwd, term, stdin=None):
        tmux.count += 1
        self.tmux = tmux
        self.name = f"s{tmux.count}"
        self.out = tmux.work / self.name
        self.out.mkdir()
        self.columns, self.rows = columns, rows
        (self.out / "command").write_bytes(b"".join(os.fsencode(a) + b"\0" for a in argv))
        (self.out / "term").write_text(term)
        if stdin is not None:
            (self.out / "stdin").write_text(str(stdin))
        command = f"bash --norc --noprofile {shlex.quote(str(tmux.work / 'run.sh'))} {shlex.quote(str(self.out))}"
        tmux.run("new-session", "-d", "-s", self.name, "-x", str(columns), "-y", str(rows), "-c", str(cwd), command)

    def display(self, formats):
        return self.tmux.run("display-message", "-p", "-t", self.name, formats).decode().rstrip("\n")

    def capture(self):
        size, cursor = self.display("#{pane_width} #{pane_height}|#{cursor_y} #{cursor_x} #{cursor_flag}").split("|")
        columns, rows = map(int, size.split())
        text = self.tmux.run("capture-pane", "-p", "-e", "-N", "-t", self.name).decode("utf-8", errors="replace")
        cells = parse_capture(text, columns)[:rows]
        cells += [[(32, None, None)] * columns for _ in range(rows - len(cells))]
        row, column, shown = map(int, cursor.split())
        return Screen(cells, (row, column, shown == 1))

    def send(self, *keys):
        """Keys by their tmux names, or "=" and text typed as it is. Esc is
        followed by a pause, so that it is not read as Alt with what follows."""
        for key in keys:
            if key.startswith("="):
                self.tmux.run("send-keys", "-t", self.name, "-l", key[1:])
            else:
                self.tmux.run("send-keys", "-t", self.name, key)
            if key == "Escape":
                time.sleep(0.1)

    def resize(self, columns, rows):
        self.tmux.run("resize-window", "-t", self.name, "-x", str(columns), "-y", str(rows))

    def status(self):
        path = self.out / "status"
        return int(path.read_text()) if path.exists() else None

    def line_settings_kept(self):
        return (self.out / "stty-before").read_text() == (self.out / "stty-after").read_text()


# ---------------------------------------------------------------------------
# The suite: a work folder, the tmux server, the headless tool, and the
# failures of its cases.


class Suite:
    def __init__(self):
        if len(sys.argv) < 2:
            sys.exit(f"usage: {sys.argv[0]} PATH-TO-PEL")
        self.pel = Path(sys.argv[1]).resolve()
        self.tool = Path(os.environ.get("PEL_HEADLESS_SCREEN", self.pel.parent / "pel_headless_screen"))
        if not self.tool.exists():
            sys.exit(f"{self.tool} is missing: build the target pel_headless_screen")
        self.work = Path(tempfile.mkdtemp(prefix="pel-e2e-"))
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

    def headless(self, columns, rows, keys, args, cwd, stdin=None, prefix=(), options=()):
        """The screen the headless machine shows after the same session;
        `prefix` is a command that runs it (as another user, say)."""
        options = [*options, *(["--redirected"] if stdin else [])]
        command = [*prefix, str(self.tool), str(columns), str(rows), *options, *keys, "--", *args]
        with open(stdin or os.devnull, "rb") as source:
            result = subprocess.run(command, cwd=cwd, stdin=source, capture_output=True, timeout=300)
        if result.returncode != 0:
            raise Failure(f"pel_headless_screen: {result.stderr.decode(errors='replace')}")
        return parse_headless(result.stdout.decode())

    def session(self, args, columns=80, rows=25, cwd=None, term="tmux-256color", stdin=None, prefix=()):
        """pel started in a new pane. The terminal type is the pane's own:
        it has no background colour erase, so every cell pel paints is a
        cell of its own, which the capture shows with its colours (tmux
        leaves erased cells out of a capture)."""
        return Session(self, args, columns, rows, cwd or self.work, term, stdin, prefix)


class Session:
    """pel in a pane, and the keys typed so far, so that after each step the
    pane can be held against the headless screen of the same session."""

    def __init__(self, suite, args, columns, rows, cwd, term, stdin, prefix):
        self.suite = suite
        self.args = [os.fsdecode(a) for a in args]
        self.columns, self.rows, self.cwd, self.stdin, self.prefix = columns, rows, cwd, stdin, list(prefix)
        self.keys = []
        self.shown = None  # the screen the pane was last found to show
        self.pane = Pane(suite.tmux, [*self.prefix, str(suite.pel), *self.args], columns, rows, cwd, term, stdin)

    def press(self, *keys):
        self.keys += keys
        self.pane.send(*keys)

    def want(self):
        return self.suite.headless(self.columns, self.rows, self.keys, self.args, self.cwd, self.stdin, self.prefix)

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
        if not wait_until(lambda: not differences(want, self.pane.capture()), timeout):
            problems = differences(want, self.pane.capture())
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
                    and all(look(cell)[0] == 32 for cell in beside))
        if not wait_until(same, timeout):
            got = self.pane.capture()
            raise Failure(f"{what}: the {got.columns}x{got.rows} pane does not show the top left {fits[1]}x{fits[0]}"
                          " of the screen:\n" + "\n".join(differences(want, got, min(fits[0], got.rows),
                                                                      min(fits[1], got.columns), False)))

    def expect_end(self, what, want=None, timeout=20):
        """pel has ended as the headless program did: its status, the line
        settings as they were, the text it ended with left on the normal
        screen and nothing else of it, and the pane's state untouched."""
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
        expected_lines = left + ["pel ended"]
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


# ---------------------------------------------------------------------------
# Pseudo-terminals of the scenario's own: every byte pel writes, and the
# line settings it leaves.


def set_window_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class PtyRun:
    """pel with a new pseudo-terminal as its controlling terminal."""

    def __init__(self, argv, cwd, term="xterm-256color", columns=80, rows=25, locale="C.UTF-8"):
        self.master, self.slave = os.openpty()
        set_window_size(self.slave, columns, rows)
        self.settings_before = termios.tcgetattr(self.slave)
        env = dict(os.environ, TERM=term, LANG=locale, LC_ALL=locale)
        # setsid makes the terminal on its standard input the controlling one.
        self.process = subprocess.Popen(["setsid", "-c", *argv], cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.reading = True
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while self.reading:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def output(self):
        with self.lock:
            return bytes(self.data)

    def wait_for(self, needle, timeout=20):
        if not wait_until(lambda: needle in self.output(), timeout):
            raise Failure(f"pel never wrote {needle!r}; it wrote {self.output()[-400:]!r}")

    def quiet(self, period=0.3, timeout=20):
        """Waits until pel has written nothing for `period` seconds."""
        last = [len(self.output()), time.monotonic()]

        def still():
            now = len(self.output())
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= period
        wait_until(still, timeout)

    def type(self, data):
        """Typed bytes, and a pause longer than an Esc key's wait for more."""
        os.write(self.master, data)
        time.sleep(0.05)

    def wait(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def settings_now(self):
        return termios.tcgetattr(self.slave)

    def hang_up(self):
        """The terminal closes, as when its window is closed."""
        self.reading = False
        self.reader.join()
        os.close(self.master)
        self.master = None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.reading = False
        self.reader.join()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        self.master = self.slave = None


# ---------------------------------------------------------------------------
# Control sequences in pel's output.


def control_items(data):
    """Everything in terminal output that is not plain text: (kind, bytes)."""
    items = []
    i, n = 0, len(data)
    while i < n:
        b = data[i]
        if b == 0x1B:
            j = i + 1
            if j < n and data[j] == ord("["):
                j += 1
                while j < n and 0x20 <= data[j] <= 0x3F:
                    j += 1
                kind = "csi"
                j += 1
            elif j < n and data[j] in b"]PX^_":
                kind = "string"
                while j < n and data[j] != 0x07 and data[j:j + 2] != b"\x1b\\":
                    j += 1
                j += 1 if j < n and data[j] == 0x07 else 2
            else:
                while j < n and 0x20 <= data[j] <= 0x2F:
                    j += 1
                kind = "esc"
                j += 1
            items.append((kind, bytes(data[i:j])))
            i = j
        elif b < 0x20 or b == 0x7F:
            items.append(("c0", bytes([b])))
            i += 1
        elif b < 0x80:
            i += 1
        else:
            length = 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF else 4 if 0xF0 <= b <= 0xF4 else 0
            piece = bytes(data[i:i + length]) if length else bytes([b])
            try:
                character = piece.decode("utf-8") if length else None
            except UnicodeDecodeError:
                character = None
            if character is None:
                items.append(("not utf-8", piece[:1]))
                i += 1
            else:
                if 0x80 <= ord(character) <= 0x9F:
                    items.append(("c1", piece))
                i += length
    return items


# Capabilities pel has no business sending: the bell, the status line and
# title, the terminal's answers, resets and initialisation strings, the
# printer, and the keys (those are what the terminal sends).
_NOT_PELS = {"bel", "flash", "tsl", "fsl", "dsl", "u6", "u7", "u8", "u9", "rs1", "rs2", "rs3", "is1", "is2", "is3",
             "iprog", "mc0", "mc4", "mc5", "mc5p", "pfkey", "pfloc", "pfx", "pln", "rf", "if", "initc", "initp",
             "oc"}


def _print_allowed(term):
    """Prints, as hex, each control item that the terminal description of
    `term` can make pel send, with the parameters a screen of up to 132 x
    50 needs. Run in a process of its own: curses takes one description."""
    import curses
    import itertools
    curses.setupterm(term, sys.stdout.fileno())
    listing = subprocess.run(["infocmp", "-1", term], capture_output=True, text=True, check=True).stdout
    names = [m.group(1) for m in re.finditer(r"^\t([A-Za-z0-9_]+)=", listing, re.M)]
    allowed = set()
    for name in names:
        if name in _NOT_PELS or name.startswith("k"):
            continue
        value = curses.tigetstr(name)
        if not value:
            continue
        count = max((int(d) for d in re.findall(rb"%p([1-9])", value)), default=0)
        if count == 0:
            arguments = [()]
        elif name == "sgr":
            arguments = itertools.product((0, 1), repeat=9)
        elif name == "rep":
            arguments = [(ord("A"), times) for times in range(301)]  # the character, then how often
        elif count == 1:
            arguments = [(p,) for p in range(301)]
        elif count == 2:
            arguments = itertools.product(range(0, 141), repeat=2)
        else:
            continue
        for args in arguments:
            args = tuple(args) + (0,) * (9 - len(args))
            expanded = re.sub(rb"\$<[0-9.*/]+>", b"", curses.tparm(value, *args))
            allowed.update(item for _, item in control_items(expanded))
    for item in sorted(allowed):
        print(item.hex())


def allowed_items(term):
    result = subprocess.run([sys.executable, __file__, "--allowed", term], capture_output=True, text=True,
                            check=True, timeout=120)
    return {bytes.fromhex(line) for line in result.stdout.split()}


def unsafe_items(data, allowed):
    """The control items of pel's output that pel did not choose: any BEL,
    string sequence (OSC, DCS, ...), C1 control, byte that is not UTF-8, or a
    sequence that no capability of the terminal gives."""
    found = []
    for kind, item in control_items(data):
        if kind in ("string", "c1", "not utf-8") or item == b"\x07":
            found.append((kind, item))
        elif kind == "c0" and item in b"\r\n\b\t":
            continue
        elif item not in allowed:
            found.append((kind, item))
    return found


if __name__ == "__main__" and len(sys.argv) == 3 and sys.argv[1] == "--allowed":
    _print_allowed(sys.argv[2])
