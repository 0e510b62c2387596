"""pel in a pseudo-terminal of its own whose output feeds pyte, a terminal
emulator written apart from tmux, so that one emulator's leniency cannot
hide a fault. pyte is taught what a terminal of these types does and it
lacks or does otherwise: one saved cursor, brought back where it was,
a cursor below or above the scroll region that moves past its edge,
scrolling by a count (SU, SD), repeating a character (REP), the
bright colours as colours of their own, and the rows and cells that
scrolling, inserting, deleting and erasing leave blank in the current
background, as xterm and tmux give them. The screen is read back as a
capture in the form tmux gives, so that both emulators' screens become
cells in the same way."""

import copy
import functools
import os
import subprocess

import pyte
from pyte import graphics
from pyte import modes as mo
from pyte.screens import StaticDefaultDict

from harness.cells import Screen, parse_capture
from harness.pseudo_terminal import PtyRun, set_window_size

ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
PALETTE = graphics.FG_BG_256[:16]


class _Screen(pyte.Screen):
    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.last_character = " "
        self.saved = None

    # pyte keeps saved cursors on a stack and brings one back inside the
    # scroll region; a terminal keeps one, and brings it back where it was.
    def save_cursor(self):
        self.saved = (copy.copy(self.cursor), self.g0_charset, self.g1_charset, self.charset,
                      mo.DECOM in self.mode, mo.DECAWM in self.mode)

    def restore_cursor(self):
        if self.saved is None:
            self.mode.discard(mo.DECOM)
            self.cursor_position()
            return
        cursor, self.g0_charset, self.g1_charset, self.charset, origin, wrap = self.saved
        for mode, on in ((mo.DECOM, origin), (mo.DECAWM, wrap)):
            if on:
                self.mode.add(mode)
            else:
                self.mode.discard(mode)
        self.cursor = copy.copy(cursor)
        self.ensure_hbounds()
        self.ensure_vbounds(use_margins=origin)

    def draw(self, data):
        super().draw(data)
        if data:
            self.last_character = data[-1]

    def repeat(self, count=None, **_):
        self.draw(self.last_character * max(count or 1, 1))

    def _blank_row(self):
        return StaticDefaultDict(self.default_char._replace(bg=self.cursor.attrs.bg))

    def _shift(self, top, bottom, count):
        """Rows top to bottom move up by `count` (down when negative); the
        rows they leave are blank in the current background."""
        rows = [self.buffer[y] for y in range(top, bottom + 1)]
        count = max(-len(rows), min(len(rows), count))
        blanks = [self._blank_row() for _ in range(abs(count))]
        rows = rows[count:] + blanks if count >= 0 else blanks + rows[:count]
        for y, row in zip(range(top, bottom + 1), rows):
            self.buffer[y] = row
        self.dirty.update(range(top, bottom + 1))

    def _region(self):
        margins = self.margins or pyte.screens.Margins(0, self.lines - 1)
        return margins.top, margins.bottom

    def scroll_up(self, count=None, **_):
        top, bottom = self._region()
        self._shift(top, bottom, count or 1)

    def scroll_down(self, count=None, **_):
        top, bottom = self._region()
        self._shift(top, bottom, -(count or 1))

    # pyte stops the cursor at the scroll region's edges wherever it is;
    # a terminal stops it there only when it starts inside the region,
    # and at the screen's edges when it starts above or below it.
    def cursor_up(self, count=None):
        top, _ = self._region()
        self.cursor.y = max(self.cursor.y - (count or 1), top if self.cursor.y >= top else 0)

    def cursor_down(self, count=None):
        _, bottom = self._region()
        self.cursor.y = min(self.cursor.y + (count or 1), bottom if self.cursor.y <= bottom else self.lines - 1)

    def index(self):
        top, bottom = self._region()
        if self.cursor.y == bottom:
            self._shift(top, bottom, 1)
        else:
            self.cursor_down()

    def reverse_index(self):
        top, bottom = self._region()
        if self.cursor.y == top:
            self._shift(top, bottom, -1)
        else:
            self.cursor_up()

    def insert_lines(self, count=None):
        top, bottom = self._region()
        if top <= self.cursor.y <= bottom:
            self._shift(self.cursor.y, bottom, -(count or 1))
            self.carriage_return()

    def delete_lines(self, count=None):
        top, bottom = self._region()
        if top <= self.cursor.y <= bottom:
            self._shift(self.cursor.y, bottom, count or 1)
            self.carriage_return()

    def _shift_cells(self, count):
        """The cells from the cursor to the end of its row move right by
        `count` (left when negative); those they leave are blank in the
        current background."""
        line, x = self.buffer[self.cursor.y], self.cursor.x
        cells = [line[c] for c in range(x, self.columns)]
        count = max(-len(cells), min(len(cells), count))
        blanks = [self._blank_row().default] * abs(count)
        cells = blanks + cells[:len(cells) - count] if count >= 0 else cells[-count:] + blanks
        for c, cell in zip(range(x, self.columns), cells):
            line[c] = cell
        self.dirty.add(self.cursor.y)

    def insert_characters(self, count=None):
        self._shift_cells(count or 1)

    def delete_characters(self, count=None):
        self._shift_cells(-(count or 1))

    def erase_in_display(self, how=0, *_, **__):
        # pyte erases only the cells of a row that were ever written.
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
        for y in rows:
            self.buffer[y] = StaticDefaultDict(self.cursor.attrs)
        self.dirty.update(rows)
        if how in (0, 1):
            self.erase_in_line(how)

    def resize(self, lines=None, columns=None):
        # pyte drops the rows above a smaller height from the top, as
        # xterm does, but within the scroll region, which a terminal
        # resets when its size changes.
        if (lines, columns) != (self.lines, self.columns):
            self.set_margins()
            super().resize(lines, columns)

    def select_graphic_rendition(self, *attrs, **kwargs):
        # pyte takes 90-97 and 100-107 for bold and the dark colour; they
        # are the bright colours, as 38;5;8-15 and 48;5;8-15 are.
        translated, at = [], 0
        while at < len(attrs):
            a = attrs[at]
            if a in (38, 48) and at + 2 < len(attrs) and attrs[at + 1] == 5:
                translated += attrs[at:at + 3]
                at += 3
                continue
            if 90 <= a <= 97:
                translated += [38, 5, a - 90 + 8]
            elif 100 <= a <= 107:
                translated += [48, 5, a - 100 + 8]
            else:
                translated.append(a)
            at += 1
        super().select_graphic_rendition(*translated)


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down", b="repeat")


def _colour(value, base, bright_base):
    """The SGR number of a pyte colour, or None for the default."""
    if value == "default":
        return None
    if value in ANSI_NAMES:
        return str(base + ANSI_NAMES.index(value))
    if value in PALETTE:
        index = PALETTE.index(value)
        return str(base + index) if index < 8 else str(bright_base + index - 8)
    return f"{base + 8};2;{int(value[:2], 16)};{int(value[2:4], 16)};{int(value[4:], 16)}"


def _sgr(cell):
    params = ["0"] + (["1"] if cell.bold else []) + (["7"] if cell.reverse else [])
    params += [p for p in (_colour(cell.fg, 30, 90), _colour(cell.bg, 40, 100)) if p]
    return "\x1b[" + ";".join(params) + "m"


@functools.cache
def key_strings(term):
    """The bytes each key sends on a terminal of that type: its terminfo
    string, or where terminfo has none, what xterm sends."""
    caps = {"Up": "kcuu1", "Down": "kcud1", "Left": "kcub1", "Right": "kcuf1", "Home": "khome", "End": "kend",
            "PPage": "kpp", "NPage": "knp", "BSpace": "kbs", **{f"F{n}": f"kf{n}" for n in range(1, 13)}}
    found = {"Enter": b"\r", "Tab": b"\t", "Space": b" ", "Escape": b"\x1b",
             **{f"C-{c}": bytes([ord(c) & 0x1F]) for c in "abcdefghijklmnopqrstuvwxyz\\]^_@"}}
    for key, cap in caps.items():
        for name in (term, "xterm-256color"):
            result = subprocess.run(["tput", "-T", name, cap], capture_output=True)
            if result.returncode == 0 and result.stdout:
                found[key] = result.stdout
                break
    return found


class PyteTerminal:
    """pel (`argv`) in a pseudo-terminal; `prefix` is a command that starts
    it in its turn, as its own process (after a wait, say)."""

    name = "pyte"
    # pel's bytes reach pyte as soon as it writes them.
    steady = 0.08

    def __init__(self, out, argv, session, cwd, prefix=()):
        columns, rows = session["size"]
        self.stderr_path = out / "stderr"
        runner = ["sh", "-c", 'ulimit -c 0; exec "$@" 2>"$0"', str(self.stderr_path), *prefix, *argv]
        self.run = PtyRun(runner, cwd, session["term"], columns, rows, session["locale"])
        self.keys = key_strings(session["term"])
        self.screen_ = _Screen(columns, rows)
        self.stream = _Stream(self.screen_)
        self.fed = 0
        self.shown = None  # (what it was read at, the screen)
        self.pid = self.run.process.pid
        self.tty = self.run.slave

    def _feed(self):
        data = self.run.output()
        self.stream.feed(data[self.fed:])
        self.fed = len(data)

    def output_size(self):
        return len(self.run.output())

    def send(self, items):
        data = b"".join(k[1:].encode() if k.startswith("=") else self.keys[k] for k in items)
        os.write(self.run.master, data)

    def send_bytes(self, data):
        os.write(self.run.master, bytes(data))

    def resize(self, columns, rows):
        self._feed()
        self.shown = None
        self.screen_.resize(rows, columns)
        set_window_size(self.run.slave, columns, rows)

    def screen(self, code_page, colours=True):
        """The screen read back; the same one while pel writes nothing."""
        self._feed()
        if self.shown and self.shown[0] == (self.fed, code_page, colours):
            return self.shown[1]
        s = self.screen_
        lines = []
        for y in range(s.lines):
            row, pen, text = s.buffer[y], None, []
            for x in range(s.columns):
                cell = row[x]
                if _sgr(cell) != pen:
                    pen = _sgr(cell)
                    text.append(pen)
                text.append(cell.data or " ")
            lines.append("".join(text))
        cells = parse_capture("\n".join(lines), s.columns, code_page, colours)
        # A cursor past the last column waits there to wrap, shown on it.
        cursor = (s.cursor.y, min(s.cursor.x, s.columns - 1), not s.cursor.hidden)
        self.shown = ((self.fed, code_page, colours), Screen(cells, cursor, code_page=code_page))
        return self.shown[1]

    def status(self):
        code = self.run.process.poll()
        if code is None:
            return None
        return 128 - code if code < 0 else code

    def standard_error(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""

    def shown_text(self):
        return "\n".join(self.screen_.display)

    def close(self):
        self.run.close()
