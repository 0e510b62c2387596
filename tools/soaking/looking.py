"""What the terminal should show after each step of a session, and the
holding of its screen against it.

The screen to see is the headless machine's for the same session: the same
arguments, the same keys, and the new sizes at the same places among them
(pel_headless_screen's --size). It is then shown as the terminal can show
it: a terminal of eight colours has bright foregrounds as bold and no bright
backgrounds, one without colours has reverse video where a cell's
background is not black and bold where its foreground is bright; outside a
UTF-8 locale every byte that is not ASCII shows as an ASCII stand-in, the
same one for the same byte wherever it is."""

import functools
import subprocess
import time

from harness.cells import Screen, glyphs, look
from harness.headless import beside, differences, headless_screen, pc_screen_size
from soaking.plans import told_to_headless

ERASED = "erased"  # the background of a cell that tmux's capture leaves out


@functools.cache
def has(term, cap):
    """Whether the terminal type has that capability."""
    result = subprocess.run(["tput", "-T", term, cap], capture_output=True)
    return result.returncode == 0


@functools.cache
def colour_depth(term):
    """16, 8 or 0: the colours pel shows on a terminal of that type."""
    def number(cap):
        result = subprocess.run(["tput", "-T", term, cap], capture_output=True, text=True)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip().lstrip("-").isdigit() else -1
    colours, pairs = number("colors"), number("pairs")
    if colours >= 16 and pairs > 255:
        return 16
    if colours >= 8 and pairs > 63:
        return 8
    return 0


def _in_eight_colours(cell):
    byte, fg, bg = cell
    ink, paper, bright = fg & 7, bg & 7, fg & 8
    if ink == 0 and bright and paper == 0:
        ink, bright = 7, 0  # dark grey on black: bold black may not show at all
    return byte, ink | bright, paper


def _without_colours(cell):
    byte, fg, bg = cell
    shade = "reverse" if bg != 0 else None
    return (32, None, shade) if fg == bg else (byte, "bold" if fg & 8 else None, shade)


class Expectation:
    """The keys and sizes of a session so far, and the screen they give."""

    def __init__(self, tool, session, args, cwd):
        self.tool, self.args, self.cwd = tool, args, cwd
        self.size = pc_screen_size(*session["size"])
        self.code_page = session["code_page"] or 437
        self.depth = colour_depth(session["term"])
        # A terminal that cannot hide its cursor shows it wherever pel
        # left it.
        self.cursor_hides = has(session["term"], "civis")
        # tmux leaves erased cells out of a capture, whatever their
        # background; on a terminal that erases in the current background,
        # an erased cell may be any blank.
        self.erased_may_be_blank = has(session["term"], "bce")
        self.utf8 = session["locale"].endswith("UTF-8")
        self.items = []
        self.stand_ins = {}  # byte: the ASCII character seen for it, outside UTF-8
        # A growing document: its bytes at the start, and where the
        # headless machine's copies of it are made, one for each look, since
        # the pieces change it.
        self.start_bytes = None
        self.copies = None

    def add(self, step, command=None):
        """The step, told to the headless machine; a piece of a growing
        document as the `command` that brings it."""
        kind, what = step
        if kind == "keys":
            self.items += what
        elif kind == "piece":
            self.items += ["--then", command]
        else:
            columns, rows = pc_screen_size(*what)
            self.items += ["--size", f"{columns}x{rows}"]

    def told(self, step):
        """Whether the headless machine can be told this step."""
        kind, what = step
        ascii_only = self.utf8 or kind != "keys" or all(k.isascii() for k in what if k.startswith("="))
        return told_to_headless(step) and ascii_only

    def folder(self):
        """Where the headless machine runs: the session's folder, or for a
        growing document a new copy of it as it started."""
        if self.start_bytes is None:
            return self.cwd
        copy = self.copies / str(len(list(self.copies.iterdir())))
        copy.mkdir()
        (copy / "doc.txt").write_bytes(self.start_bytes)
        return copy

    def want(self):
        return headless_screen(self.tool, *self.size, self.items, self.args, self.folder(), code_page=self.code_page)

    def closing(self, name_keys):
        """The lines pel may write on standard error as it ends, and its
        status: those of the headless machine's session that leaves the
        document at once (Esc for a notice, Esc for pel), after `name_keys`
        typed at the prompt when pel asks for the name. Whether the
        document opens decides both."""
        keys = list(name_keys) + ["Escape"] * 3
        want = headless_screen(self.tool, *self.size, keys, self.args, self.folder(), code_page=self.code_page)
        return want.notes, int(want.state.split()[1])

    def shown(self, want, got):
        """`want` as this terminal can show it; outside UTF-8, the stand-ins
        not yet seen are taken from `got`."""
        shown_glyphs = glyphs(self.code_page)
        rows = []
        for r, row in enumerate(want.cells):
            cells = []
            for c, cell in enumerate(row):
                if self.depth == 8:
                    cell = _in_eight_colours(cell)
                elif self.depth == 0:
                    cell = _without_colours(cell)
                byte = cell[0]
                glyph = shown_glyphs[byte]
                if not self.utf8 and not (glyph.isascii() and glyph.isprintable()):
                    if byte not in self.stand_ins and r < got.rows and c < got.columns:
                        seen = got.cells[r][c][0]
                        if seen is not None and 32 <= seen < 127:
                            self.stand_ins[byte] = seen
                    cell = (self.stand_ins.get(byte), *cell[1:])
                cells.append(cell)
            rows.append(cells)
        return Screen(rows, want.cursor, want.state, want.code_page)

    def problems(self, want, got):
        """What differs, as lines to print; the stand-ins seen are kept only
        when nothing does."""
        kept = dict(self.stand_ins)
        shown = self.shown(want, got)
        got = Screen([list(row) for row in got.cells], got.cursor, got.state, got.code_page)
        for r in range(got.rows):
            for c in range(got.columns):
                if got.cells[r][c][2] == ERASED:
                    inside = r < shown.rows and c < shown.columns
                    blank = inside and look(shown.cells[r][c], self.code_page)[0] == 32
                    got.cells[r][c] = shown.cells[r][c] if blank and self.erased_may_be_blank else (32, None, None)
        row, column, visible = shown.cursor
        cursor = self.cursor_hides or (visible and row < got.rows and column < got.columns)
        found = differences(shown, got, cursor=cursor) + beside(shown, got)
        if found:
            self.stand_ins = kept
        return found


def hold(terminal, expectation, want, patience=3.0, limit=15.0):
    """Waits until the terminal's screen has not changed for the terminal's
    `steady` seconds, then holds it against `want`; a screen that differs is
    looked at again until it has been steady for `patience` seconds, since
    a busy machine can hold up a terminal's reading for a second. Gives the
    differences (none when the screen is right) and the screen."""
    colours = expectation.depth != 0
    steady = terminal.steady
    start = time.monotonic()
    last, since = None, start
    while True:
        got = terminal.screen(expectation.code_page, colours)
        now = time.monotonic()
        seen = (got.cells, got.cursor)
        if seen != last:
            last, since = seen, now
        elif now - since >= steady or now - start >= limit:
            found = expectation.problems(want, got)
            if not found or now - since >= patience or now - start >= limit:
                return found, got
        time.sleep(0.03)
